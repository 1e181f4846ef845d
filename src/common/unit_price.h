#pragma once
// A unit price, exact to the thousandth of a yuan (prices keep three decimals where money keeps
// two). Made from a double by the rounding rule of money.h (the decimal the double stands for
// at 15 significant digits, halves away from zero); a value that is not a finite number or
// beyond about 9.2e12 yuan throws AppError("单价超出范围！").
#include "common/money.h"

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

class UnitPrice {
public:
    UnitPrice() = default;
    static UnitPrice fromDouble(double value);
    // A price typed into a box, read as parseDecimalText() reads a number (more than three
    // decimals rounded as above); nullopt when the text is not a number. A number out of range
    // throws as fromDouble() does.
    static std::optional<UnitPrice> parse(const QString& text);

    qint64 thousandths() const { return thousandths_; }
    double toDouble() const;
    QString toString() const;  // "1.200"

    // The exact amount of `quantity` units at this price, rounded to the fen (halves away from
    // zero); quantity is read at 15 significant digits.
    Money times(double quantity) const;

    auto operator<=>(const UnitPrice&) const = default;

private:
    explicit UnitPrice(qint64 thousandths) : thousandths_(thousandths) {}
    qint64 thousandths_ = 0;
};
