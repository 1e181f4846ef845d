#pragma once
// Money exact to the fen, and the one place where amounts and prices are rounded and formatted.
//
// Rounding rule: a double is first read as the decimal it stands for at 15 significant digits
// (so 2.675 is 2.675, not 2.67499999...), and that decimal is rounded with halves away from
// zero: 0.125 -> 0.13, -0.125 -> -0.13, 2.675 -> 2.68, 1.005 -> 1.01.
//
// Error policy: Money holds a qint64 count of fen. Making a Money from a value that is not a
// finite number or does not fit (beyond about 9.2e16 yuan), and arithmetic that overflows,
// throw AppError("金额超出范围！"). parse() returns nullopt instead of throwing.
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

class Money {
public:
    Money() = default;

    static Money fromFen(qint64 fen);
    static Money fromDouble(double value);
    // Accepts optional surrounding whitespace, an optional sign, digits with at most one
    // decimal point and any number of decimals ("12", "12.5", "-3.05", ".5", "7."); more than
    // two decimals are rounded half away from zero. Rejects empty text, ".", "1.2.3", "abc",
    // thousands separators ("1,234.50") and exponents.
    static std::optional<Money> parse(const QString& text);

    qint64 fen() const { return fen_; }
    double toDouble() const;
    QString toString() const;  // "0.00", "-1.25", "1234.50"
    bool isZero() const { return fen_ == 0; }

    // The exact decimal product of this amount and factor (factor read at 15 significant
    // digits), rounded to the fen.
    Money times(double factor) const;

    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);
    auto operator<=>(const Money&) const = default;

private:
    explicit Money(qint64 fen) : fen_(fen) {}
    qint64 fen_ = 0;
};

// v rounded to 2 (money) or 3 (unit price) decimals by the rule above. A value that is not a
// finite number is returned unchanged.
double roundMoney(double v);
double roundPrice(double v);
double roundTo(double v, int decimals);  // decimals 0 to 15

QString formatMoney(double v);   // "0.00" after roundMoney; never "-0.00"
QString formatPrice(double v);   // "0.000" after roundPrice
QString formatFixed(double v, int decimals);
// The shortest text of v at 15 significant digits without trailing zeros or exponent:
// 85.5 -> "85.5", 90 -> "90", 0.1 + 0.2 -> "0.3". Not a finite number -> empty text.
QString formatNumber(double v);
