#pragma once
// Values of the generation window's working tables read back as numbers.
#include "common/decimal_text.h"

#include <QVariant>

#include <cmath>
#include <optional>

namespace working_values {

// A stored number, 0 for a missing or null value.
inline double numberOrZero(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

// A working value read back as a number: an empty cell counts 0; text must be a decimal.
inline std::optional<double> workingNumber(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0.0;
    const int type = v.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) return 0.0;
    return parseDecimalText(text);
}

}  // namespace working_values
