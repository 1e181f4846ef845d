#include "common/unit_price.h"
#include "storage/errors.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(UnitPrice, KeepsThreeDecimalsRoundedHalfAwayFromZero) {
    const struct {
        double value;
        qint64 thousandths;
        const char* text;
    } cases[] = {
        {1.2, 1200, "1.200"},       {2.675, 2675, "2.675"},     {1.0005, 1001, "1.001"},
        {-1.0005, -1001, "-1.001"}, {0.0004999, 0, "0.000"},    {0.1 + 0.2, 300, "0.300"},
        {99.9995, 100000, "100.000"}, {-0.0004, 0, "0.000"},
    };
    for (const auto& c : cases) {
        const UnitPrice p = UnitPrice::fromDouble(c.value);
        EXPECT_EQ(p.thousandths(), c.thousandths) << c.value;
        EXPECT_EQ(p.toString(), QString::fromLatin1(c.text)) << c.value;
        EXPECT_DOUBLE_EQ(p.toDouble(), std::stod(c.text)) << c.value;
    }
    EXPECT_THROW(UnitPrice::fromDouble(std::nan("")), AppError);
    EXPECT_THROW(UnitPrice::fromDouble(1e13), AppError);
}

// The amount of a quantity at the price is the exact decimal product rounded to the fen once:
// rounding first to the thousandth and then to the fen would turn 4.45 fen into 5.
// A price typed into a box: read once, rounded as a price, refused when it is not a number.
TEST(UnitPrice, ParsesTypedTextOrRefusesIt) {
    const struct {
        const char* text;
        bool number;
        qint64 thousandths;
    } cases[] = {
        {"1.5", true, 1500},   {" 120.1255 ", true, 120126}, {"-2.5", true, -2500}, {".5", true, 500},
        {"7.", true, 7000},    {"0.0004", true, 0},          {"2.6755", true, 2676}, {"-1.0005", true, -1001},
        {"", false, 0},        {".", false, 0},              {"1.2.3", false, 0},    {"1e3", false, 0},
        {"1,000", false, 0},   {"abc", false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<UnitPrice> p = UnitPrice::parse(QString::fromLatin1(c.text));
        if (!c.number) {
            EXPECT_FALSE(p.has_value()) << c.text;
        } else {
            ASSERT_TRUE(p.has_value()) << c.text;
            EXPECT_EQ(p->thousandths(), c.thousandths) << c.text;
        }
    }
    EXPECT_THROW(UnitPrice::parse(QStringLiteral("99999999999999")), AppError);
}

TEST(UnitPrice, TimesRoundsTheExactProductToTheFen) {
    const struct {
        double price, quantity;
        qint64 fen;
    } cases[] = {
        {1.35, 85.5, 11543},     // 115.425
        {0.445, 0.1, 4},         // 0.0445
        {0.445, -0.1, -4},
        {2.675, 1, 268},
        {1.005, 1, 101},
        {10.5, 268.38, 281799},  // 89.46 units over 3 months
        {10.5, 268.368, 281786}, // the unrounded area 89.456 over 3 months
        {2.8, -2.5, -700},
        {0.5, 1.25, 63},         // 0.625
        {0.5, -1.25, -63},
        {0.001, 4.9, 0},         // 0.0049
        {0.001, 5, 1},           // 0.005
        {0, 1234.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitPrice::fromDouble(c.price).times(c.quantity).fen(), c.fen) << c.price << " x " << c.quantity;
}

}  // namespace
