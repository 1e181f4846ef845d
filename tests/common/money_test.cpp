/*
 * Checks money arithmetic and number formatting. Free functions round and format doubles, while
 * Money holds a whole count of fen, so its sums are exact and can be compared directly. Both sides
 * round halves away from zero, judged on the decimal value and not on its binary form. The last
 * tests cover the limits of the 64-bit count, where Money throws and does not wrap.
 */
#include "common/money.h"
#include "storage/errors.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One input with its expected text at two and at three decimals, so a value such as 1.0005 can
// round down as money and up as a price.
struct RoundCase {
    double value;
    const char* money;  // formatMoney
    const char* price;  // formatPrice
};

// Values whose binary form lies just below the half: printf-style rounding gets them wrong.
const RoundCase kRoundCases[] = {
    {0.125, "0.13", "0.125"},
    {-0.125, "-0.13", "-0.125"},
    {2.675, "2.68", "2.675"},
    {1.005, "1.01", "1.005"},
    {-1.005, "-1.01", "-1.005"},
    {1.0005, "1.00", "1.001"},
    {0.1 + 0.2, "0.30", "0.300"},
    {99.995, "100.00", "99.995"},
    {-99.995, "-100.00", "-99.995"},
    {0.004999, "0.00", "0.005"},
    {0.0, "0.00", "0.000"},
    {-0.0, "0.00", "0.000"},
    {-0.001, "0.00", "-0.001"},
    {-0.004, "0.00", "-0.004"},
    {12345678901234.5, "12345678901234.50", "12345678901234.500"},
    {1e16, "10000000000000000.00", "10000000000000000.000"},
    {1234567.125, "1234567.13", "1234567.125"},
};

}  // namespace

TEST(MoneyRounding, FormatsRoundHalvesOfTheDecimalAwayFromZero) {
    for (const auto& c : kRoundCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatMoney(c.value), QString::fromLatin1(c.money));
        EXPECT_EQ(formatPrice(c.value), QString::fromLatin1(c.price));
        // Converting to Money must round exactly as formatting does, or a stored amount and a
        // displayed one could differ by a fen.
        EXPECT_EQ(Money::fromDouble(c.value).toString(), QString::fromLatin1(c.money));
    }
}

TEST(MoneyRounding, RoundedDoublesAreTheNearestToTheRoundedDecimal) {
    EXPECT_EQ(roundMoney(0.125), 0.13);
    EXPECT_EQ(roundMoney(-0.125), -0.13);
    EXPECT_EQ(roundMoney(2.675), 2.68);
    EXPECT_EQ(roundMoney(1.005), 1.01);
    EXPECT_EQ(roundMoney(0.1 + 0.2), 0.3);
    EXPECT_EQ(roundPrice(1.0005), 1.001);
    // The fourth decimal is 4, so the value drops to 2.000; the nines after it must not be rounded
    // up first, which would carry on into 2.001.
    EXPECT_EQ(roundPrice(2.0004999), 2.0);
    EXPECT_EQ(roundTo(2.5, 0), 3.0);
    EXPECT_EQ(roundTo(-2.5, 0), -3.0);
    EXPECT_EQ(roundTo(123456.789, 1), 123456.8);
    // The double product may lie just beside 346.275, so the half has to be recognised in decimal:
    // 85.5 x 1.35 = 115.425, times 3 = 346.275, which rounds to 346.28.
    EXPECT_EQ(roundMoney(85.5 * 1.35 * 3), 346.28);  // 346.275 in decimal
    // A rounded zero is a plain zero, so no "-0" can leak into other formatting.
    EXPECT_FALSE(std::signbit(roundMoney(-0.001)));
    // Rounding passes NaN through, whereas Money::fromDouble throws on it.
    EXPECT_TRUE(std::isnan(roundMoney(std::nan(""))));
}

TEST(MoneyRounding, FormatNumberGivesTheShortestText) {
    // The text keeps at most 15 significant digits, drops trailing zeros and never uses an
    // exponent. That hides the binary tail of 0.1 + 0.2, and it turns 1234567890123456789 into
    // 123456789012346 followed by four zeros.
    const std::pair<double, const char*> cases[] = {
        {85.5, "85.5"},      {90, "90"},          {0.1 + 0.2, "0.3"}, {-2.5, "-2.5"},
        {100, "100"},        {-0.0, "0"},         {1e-7, "0.0000001"}, {0.000123, "0.000123"},
        {1e20, "100000000000000000000"},          {1234567890123456789.0, "1234567890123460000"},
        {2.675, "2.675"},    {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), QString::fromLatin1(text)) << value;
    // Infinity has no decimal text, so the result is empty.
    EXPECT_TRUE(formatNumber(std::numeric_limits<double>::infinity()).isEmpty());
}

TEST(MoneyValue, ParseAcceptsDecimalTextAndRoundsExtraDecimals) {
    // The expected values are in fen: 0.125 is 12.5 fen and becomes 13. The last entry is the
    // largest 64-bit count exactly, and it would lose digits if parsing went through a double.
    const std::pair<const char*, qint64> accepted[] = {
        {"12", 1200},     {"12.5", 1250}, {"-3.05", -305}, {" 7.10 ", 710}, {"+4", 400},
        {".5", 50},       {"7.", 700},    {"0.125", 13},   {"-0.125", -13}, {"1.005", 101},
        {"0.004", 0},     {"-0.004", 0},  {"000123.450", 12345},
        {"92233720368547758.07", std::numeric_limits<qint64>::max()},
    };
    for (const auto& [text, fen] : accepted) {
        const auto m = Money::parse(QString::fromLatin1(text));
        // ASSERT stops the test here, because the next line reads through the optional.
        ASSERT_TRUE(m.has_value()) << text;
        EXPECT_EQ(m->fen(), fen) << text;
    }
    // The amount ending in .08 is one fen above the largest count and must be refused, not
    // wrapped.
    const char* rejected[] = {"", " ", ".", "-", "+", "-.", "1.2.3", "abc", "12a", "1,234.50",
                              "1e3", "--1", "1 2", "92233720368547758.08", "99999999999999999999"};
    for (const char* text : rejected) EXPECT_FALSE(Money::parse(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_FALSE(Money::parse(QStringLiteral("１２")).has_value());  // full-width digits
}

TEST(MoneyValue, ArithmeticIsExactInFen) {
    Money total;
    // Each 0.1 becomes 10 fen before it is added, so ten of them make exactly 100; a sum of
    // doubles would drift.
    for (int i = 0; i < 10; ++i) total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money::fromFen(100));
    EXPECT_EQ((Money::fromDouble(0.1) + Money::fromDouble(0.2)).toString(), QStringLiteral("0.30"));
    EXPECT_EQ((Money::fromFen(5) - Money::fromFen(130)).toString(), QStringLiteral("-1.25"));
    Money m = Money::fromFen(1000);
    m -= Money::fromFen(1);
    EXPECT_EQ(m.fen(), 999);
    EXPECT_LT(Money::fromFen(-1), Money());
    EXPECT_GT(Money::fromFen(1), Money());
    // The whole part is zero and carries no sign, so the minus has to be written separately.
    EXPECT_EQ(Money::fromFen(-5).toString(), QStringLiteral("-0.05"));
    // The smallest count has no positive counterpart in 64 bits, so formatting cannot simply
    // negate it first.
    EXPECT_EQ(Money::fromFen(std::numeric_limits<qint64>::min()).toString(),
              QStringLiteral("-92233720368547758.08"));
    EXPECT_DOUBLE_EQ(Money::fromFen(268).toDouble(), 2.68);
}

TEST(MoneyValue, TimesRoundsTheExactDecimalProduct) {
    // The expected fen come from the exact decimal product, rounded once: 85.5 x 1.35 = 115.425,
    // or 11542.5 fen, gives 11543. A negative amount or factor mirrors the positive result, and
    // very small products become zero.
    struct Case {
        double amount, factor;
        qint64 fen;
    } cases[] = {
        {85.5, 1.35, 11543},      // 115.425
        {1.05, 1.5, 158},         // 1.575: the double product is 1.5750000000000002 or below
        {33.33, 0.5, 1667},       // 16.665
        {-33.33, 0.5, -1667},
        {33.33, -0.5, -1667},
        {10, 1.005, 1005},        // 10.05 exactly
        {0.01, 0.4, 0},
        {0.01, -0.4, 0},
        {1234.56, 0, 0},
        {100, 1e-20, 0},
        {1, 1e10, 1000000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.amount).times(c.factor).fen(), c.fen) << c.amount << " x " << c.factor;
}

TEST(MoneyValue, OutOfRangeThrows) {
    // The limit applies to fen, not to the amount: 1e17 would need 1e19 fen, above the maximum of
    // about 9.22e18, while 9.2e16 at the end needs 9.2e18 and still fits.
    EXPECT_THROW(Money::fromDouble(1e17), AppError);
    EXPECT_THROW(Money::fromDouble(std::nan("")), AppError);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), AppError);
    const Money max = Money::fromFen(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + Money::fromFen(1), AppError);
    EXPECT_THROW(Money::fromFen(std::numeric_limits<qint64>::min()) - Money::fromFen(1), AppError);
    // Negating the smallest count would give one more than the maximum, so unary minus needs its
    // own range check.
    EXPECT_THROW(-Money::fromFen(std::numeric_limits<qint64>::min()), AppError);
    EXPECT_THROW(max.times(2), AppError);
    EXPECT_THROW(Money::fromFen(1).times(1e300), AppError);
    EXPECT_NO_THROW(Money::fromDouble(9.2e16));
}
