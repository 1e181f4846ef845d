#pragma once
// Reading a number typed into a box (meter readings, unit prices): optional surrounding
// whitespace, an optional sign, digits with at most one decimal point and at least one digit
// ("12", "12.5", ".5", "7.", "-3.05"). Anything else ("", ".", "1.2.3", "1e3", "1,000") is not
// a number, and the caller refuses it before anything is written.
#include <QString>
#include <optional>

std::optional<double> parseDecimalText(const QString& text);
