#include "reports/field_text.h"

#include "ui/dataset_model.h"

namespace report {

bool isNumericKind(FieldKind kind) {
    return kind == FieldKind::Money || kind == FieldKind::Price || kind == FieldKind::Number ||
           kind == FieldKind::Integer;
}

QString fieldText(const QVariant& value, FieldKind kind) {
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
    case FieldKind::Bool:  // a grid shows a tick; paper shows the word
        return value.toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    case FieldKind::Date: {
        // A date column holding a date with time prints its date part.
        const QString text = value.toString();
        return text.size() > 10 && text.at(10) == QLatin1Char(' ') ? text.left(10) : text;
    }
    default:
        return ui::displayText(value, kind);
    }
}

}  // namespace report
