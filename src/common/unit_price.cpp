#include "common/unit_price.h"

#include "storage/errors.h"

#include <cmath>

UnitPrice UnitPrice::fromDouble(double value) {
    const double rounded = roundPrice(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e12) throw AppError(QStringLiteral("单价超出范围！"));
    return UnitPrice(std::llround(rounded * 1000));
}

double UnitPrice::toDouble() const { return roundPrice(double(thousandths_) / 1000.0); }

QString UnitPrice::toString() const { return formatPrice(toDouble()); }

Money UnitPrice::times(double quantity) const {
    // The price counted in tenths of a fen times a tenth of the quantity is the amount in fen.
    return Money::fromFen(thousandths_).times(quantity / 10);
}
