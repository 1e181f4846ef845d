/*
 * Does money arithmetic in whole fen and rounds doubles the way their decimal text reads. A double
 * becomes a Decimal of 15 significant digits, roundedUnits() rounds that digit string half away
 * from zero, and the result turns into fen, a double or text. Money throws when a result does not
 * fit, except in parse(), which returns nullopt. roundTo() first tries quickRound(), which works
 * in plain doubles and gives up wherever the two ways could differ.
 */
#include "common/money.h"

#include "storage/errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

[[noreturn]] void throwOutOfRange() { throw AppError(QStringLiteral("金额超出范围！")); }

// A non-negative decimal: mantissa (digits, leading zeros allowed) times 10^exp10.
struct Decimal {
    // The sign is kept apart so that rounding works on the magnitude and treats both signs alike.
    bool negative = false;
    std::string mantissa;
    int exp10 = 0;
};

// The decimal a finite double stands for at 15 significant digits.
Decimal decimalOf(double v) {
    char buf[64];
    // Fourteen digits after the point make 15 in all, which hides binary noise: 1.005 is stored
    // slightly below its value but gives "1.00500000000000e+00".
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string text(buf, res.ptr);  // "d.ddddddddddddddde+XX"
    const auto e = text.find('e');
    Decimal d;
    d.negative = std::signbit(v);
    d.mantissa = text.substr(0, 1) + text.substr(2, e - 2);
    // The mantissa is read as a whole number, so its 14 fraction digits come off the exponent:
    // 1.005 is 100500000000000 times 10^-14.
    d.exp10 = std::stoi(text.substr(e + 1)) - 14;
    return d;
}

std::string stripLeadingZeros(const std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// Adds one to a string of decimal digits.
std::string incremented(std::string digits) {
    // Carries from the right: "199" becomes "200", and "999" runs off the front and becomes
    // "1000".
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// |d| times 10^decimals, rounded half away from zero to a whole number, as digits without
// leading zeros ("0" for zero).
std::string roundedUnits(const Decimal& d, int decimals) {
    // For 1.005 and two decimals, shift is -14 + 2 = -12. Twelve of the 15 digits are dropped,
    // "100" is kept, and the first dropped digit, 5, raises it to "101".
    const long shift = long(d.exp10) + decimals;
    const auto& m = d.mantissa;
    if (shift >= 0) return stripLeadingZeros(m + std::string(size_t(shift), '0'));
    const auto dropped = size_t(-shift);
    // More dropped places than digits means less than a tenth of a unit, which cannot round up.
    // With equally many, the first digit decides: 0.5 units become 1.
    if (dropped > m.size()) return "0";
    std::string kept = dropped == m.size() ? std::string("0") : m.substr(0, m.size() - dropped);
    if (m[m.size() - dropped] >= '5') kept = incremented(kept);
    return stripLeadingZeros(kept);
}

// Relies on stripLeadingZeros(), which reduces any run of zeros to a single "0".
bool isZeroDigits(const std::string& digits) { return digits == "0"; }

qint64 toFen(bool negative, const std::string& units) {
    // The largest qint64 has 19 digits; from_chars() then refuses the 19-digit values above it.
    if (units.size() > 19) throwOutOfRange();
    qint64 magnitude = 0;
    auto res = std::from_chars(units.data(), units.data() + units.size(), magnitude);
    if (res.ec != std::errc()) throwOutOfRange();
    return negative ? -magnitude : magnitude;
}

// Written by hand for 128-bit products; the do loop gives "0" for zero.
std::string digitsOf(unsigned __int128 v) {
    std::string out;
    do {
        out.insert(out.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return out;
}

// Inserts the decimal point into rounded units: ("12345", 2) -> "123.45", ("5", 3) -> "0.005".
std::string withDecimalPoint(std::string units, int decimals) {
    if (decimals <= 0) return units;
    // Pads to one digit more than the decimals, so that a digit stands before the point.
    if (units.size() <= size_t(decimals)) units.insert(0, size_t(decimals) + 1 - units.size(), '0');
    units.insert(units.size() - size_t(decimals), 1, '.');
    return units;
}

QString fenText(qint64 fen) {
    const bool negative = fen < 0;
    // Negating as unsigned also works for the smallest qint64, whose magnitude no qint64 can hold.
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(fen) : static_cast<unsigned long long>(fen);
    std::string text = withDecimalPoint(digitsOf(magnitude), 2);
    return QString::fromLatin1((negative ? "-" : "") + text);
}

}  // namespace

Money Money::fromFen(qint64 fen) { return Money(fen); }

Money Money::fromDouble(double value) {
    if (!std::isfinite(value)) throwOutOfRange();
    const Decimal d = decimalOf(value);
    return Money(toFen(d.negative, roundedUnits(d, 2)));
}

// Works on the typed digits without passing through a double. Further decimals are rounded, not
// refused: "1.005" becomes mantissa 1005 with exponent -3, then 101 fen. "7." and ".5" pass; a
// lone sign or point has no digit and fails.
std::optional<Money> Money::parse(const QString& text) {
    const QString t = text.trimmed();
    Decimal d;
    bool seenPoint = false;
    int fractionDigits = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == 0 && (c == u'-' || c == u'+')) {
            d.negative = c == u'-';
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            d.mantissa.push_back(char(c.unicode()));
            if (seenPoint) ++fractionDigits;
        } else {
            return std::nullopt;
        }
    }
    if (d.mantissa.empty()) return std::nullopt;
    d.exp10 = -fractionDigits;
    const std::string units = roundedUnits(d, 2);
    if (units.size() > 19) return std::nullopt;
    qint64 magnitude = 0;
    if (std::from_chars(units.data(), units.data() + units.size(), magnitude).ec != std::errc())
        return std::nullopt;
    return Money(d.negative ? -magnitude : magnitude);
}

double Money::toDouble() const { return double(fen_) / 100.0; }

QString Money::toString() const { return fenText(fen_); }

Money Money::times(double factor) const {
    if (!std::isfinite(factor)) throwOutOfRange();
    // The factor is taken at 15 digits, the product is exact, and rounding happens once at the
    // end. 1050 fen times 0.15 is 157.5 fen, which becomes 158.
    const Decimal f = decimalOf(factor);
    const bool negative = (fen_ < 0) != f.negative;
    const unsigned __int128 fenMagnitude =
        fen_ < 0 ? 0ull - static_cast<unsigned long long>(fen_) : static_cast<unsigned long long>(fen_);
    unsigned long long factorDigits = 0;
    std::from_chars(f.mantissa.data(), f.mantissa.data() + f.mantissa.size(), factorDigits);
    Decimal product;
    product.mantissa = digitsOf(fenMagnitude * factorDigits);  // < 2^64 * 10^15, fits
    product.exp10 = f.exp10;
    const std::string units = roundedUnits(product, 0);
    if (isZeroDigits(units)) return Money(0);
    return Money(toFen(negative, units));
}

Money Money::operator-() const {
    // The smallest qint64 has no positive counterpart.
    if (fen_ == std::numeric_limits<qint64>::min()) throwOutOfRange();
    return Money(-fen_);
}

Money Money::operator+(Money other) const {
    qint64 sum = 0;
    // Signed overflow is undefined in C++, so the builtin detects it instead of a check on the sum
    // afterwards.
    if (__builtin_add_overflow(fen_, other.fen_, &sum)) throwOutOfRange();
    return Money(sum);
}

Money Money::operator-(Money other) const {
    qint64 difference = 0;
    if (__builtin_sub_overflow(fen_, other.fen_, &difference)) throwOutOfRange();
    return Money(difference);
}

// The sum is complete before the assignment, so a throw leaves the left side unchanged.
Money& Money::operator+=(Money other) { return *this = *this + other; }
Money& Money::operator-=(Money other) { return *this = *this - other; }

namespace {

// v × 10^decimals rounded half away from zero, without the decimal text where the result is
// certain: reading v at 15 significant digits moves v by less than 5e-15 of itself, which for a
// product below 1e8 is less than 1e-6, so a product more than 1e-6 away from a half rounds the
// same either way. nullopt: too large or too near a half, the decimal text decides.
std::optional<double> quickRound(double v, int decimals) {
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals < 0 || decimals > 8) return std::nullopt;
    const double scaled = v * kPowers[decimals];
    // Written as a negation so that NaN would be turned away too.
    if (!(std::fabs(scaled) < 1e8)) return std::nullopt;
    const double whole = std::trunc(scaled);
    // 1.005 times 100 comes out just below 100.5 and would round down to 100. It is this close to
    // a half, so the decimal text decides and gives 1.01.
    if (std::fabs(std::fabs(scaled - whole) - 0.5) <= 1e-6) return std::nullopt;
    const double units = std::round(scaled);  // halves away from zero; no half gets here
    // Returns plain 0.0, because a small negative value would otherwise leave -0.0.
    return units == 0 ? 0.0 : units / kPowers[decimals];
}

}  // namespace

double roundTo(double v, int decimals) {
    // Infinity and NaN have no digits to round and pass through unchanged.
    if (!std::isfinite(v)) return v;
    if (const std::optional<double> quick = quickRound(v, decimals)) return *quick;
    const Decimal d = decimalOf(v);
    const std::string units = roundedUnits(d, decimals);
    if (isZeroDigits(units)) return 0.0;
    // Reading "101e-2" back as text gives the double nearest to 1.01, with no error from a
    // separate division.
    const std::string text = (d.negative ? "-" : "") + units + "e" + std::to_string(-decimals);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

double roundMoney(double v) { return roundTo(v, 2); }
double roundPrice(double v) { return roundTo(v, 3); }

QString formatFixed(double v, int decimals) {
    if (!std::isfinite(v)) return {};
    const Decimal d = decimalOf(v);
    const std::string units = roundedUnits(d, decimals);
    // The sign is dropped when nothing remains after rounding: -0.004 with two decimals is "0.00".
    const bool negative = d.negative && !isZeroDigits(units);
    const QString text = QString::fromLatin1(withDecimalPoint(units, decimals));
    return negative ? QLatin1Char('-') + text : text;
}

QString formatMoney(double v) { return formatFixed(v, 2); }
QString formatPrice(double v) { return formatFixed(v, 3); }

// Writes the 15 digits without trailing zeros and without an exponent. For 12.5, m is "125" and
// lead is 1, so the point goes after two digits. For 1500, m is "15" and lead is 3, so two zeros
// follow. For 0.05, lead is -2, so one zero stands between the point and the 5.
QString formatNumber(double v) {
    if (!std::isfinite(v)) return {};
    Decimal d = decimalOf(v);
    std::string m = d.mantissa;
    const auto last = m.find_last_not_of('0');
    if (last == std::string::npos) return QStringLiteral("0");
    m.erase(last + 1);
    // Uses the full mantissa's length, since m has already lost its trailing zeros.
    const long lead = long(d.exp10) + long(d.mantissa.size()) - 1;  // power of ten of the first digit
    std::string text;
    if (lead >= long(m.size()) - 1)
        text = m + std::string(size_t(lead - (long(m.size()) - 1)), '0');
    else if (lead >= 0)
        text = m.substr(0, size_t(lead) + 1) + "." + m.substr(size_t(lead) + 1);
    else
        text = "0." + std::string(size_t(-lead - 1), '0') + m;
    return QString::fromLatin1((d.negative ? "-" : "") + text);
}
