#include "common/unit_price.h"

#include "common/decimal_text.h"
#include "storage/errors.h"

#include <cmath>

UnitPrice UnitPrice::fromDouble(double value) {
    const double rounded = roundPrice(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e12) throw AppError(QStringLiteral("单价超出范围！"));
    return UnitPrice(std::llround(rounded * 1000));
}

std::optional<UnitPrice> UnitPrice::parse(const QString& text) {
    const std::optional<double> v = parseDecimalText(text);
    if (!v) return std::nullopt;
    return fromDouble(*v);
}

double UnitPrice::toDouble() const { return roundPrice(double(thousandths_) / 1000.0); }

QString UnitPrice::toString() const { return formatPrice(toDouble()); }

Money UnitPrice::times(double quantity) const {
    // Where the amount is certain without the decimal text (below a million yuan and more than
    // a millionth of a fen away from a half: reading the quantity at 15 significant digits moves
    // it by less than that), it is rounded at once.
    const double fen = double(thousandths_) * quantity / 10;
    if (std::fabs(fen) < 1e8 && std::fabs(std::fabs(fen - std::trunc(fen)) - 0.5) > 1e-6)
        return Money::fromFen(qint64(std::round(fen)));
    // The price counted in tenths of a fen times a tenth of the quantity is the amount in fen.
    return Money::fromFen(thousandths_).times(quantity / 10);
}
