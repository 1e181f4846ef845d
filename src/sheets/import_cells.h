#pragma once
// Reading the cells of an imported list as the values they show. Each reader returns the value,
// or nullopt with the reason the row is refused in *why; title names the column in the reason.
//
// Forgiving where a spreadsheet shows a plain value: dates written as text with a time
// ("2024-03-01 10:00") or in Chinese ("2024年3月1日"), amounts with thousands separators or a
// currency sign ("300,000.50", "￥300000.50"). Strict where the cell cannot hold what was meant:
// a number too long to be exact in a text column has lost digits; a text over
// kMaxImportTextChars characters, a negative or absurd area or amount are no values.
#include "common/money.h"

#include <QDate>
#include <QString>

#include <optional>

struct XlsCell;

constexpr int kMaxImportTextChars = 255;
constexpr double kMaxImportArea = 1'000'000.0;               // square metres
constexpr qint64 kMaxImportAmountFen = 99'999'999'999'999LL;  // 999,999,999,999.99 yuan

// A text column; an empty cell is the empty text.
std::optional<QString> importText(const XlsCell& cell, const QString& title, QString* why);
// An area: a number from 0 to kMaxImportArea; an empty cell 0.
std::optional<double> importArea(const XlsCell& cell, const QString& title, QString* why);
// An amount to the fen, not negative; an empty cell 0.
std::optional<double> importAmount(const XlsCell& cell, const QString& title, QString* why);
// A date as "yyyy-MM-dd"; an empty cell today.
std::optional<QString> importDate(const XlsCell& cell, const QString& title, QString* why);

// The text forms on their own.
std::optional<QDate> parseImportDate(const QString& text);
std::optional<Money> parseImportAmount(const QString& text);  // sign, separators, currency sign
std::optional<double> parseImportNumber(const QString& text);  // sign, separators
