/*
 * Trims the text, lets the regular expression decide its shape, then converts; ok still refuses
 * digits too large for a double.
 */
#include "common/decimal_text.h"

#include <QRegularExpression>

std::optional<double> parseDecimalText(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}
