// Numbers typed into reading and price boxes.
#include "common/decimal_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(DecimalText, AcceptsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        // No value means the text must be refused, which keeps a typed zero apart from a failure.
        std::optional<double> value;
    };
    // Outer spaces are dropped and one side of the point may be empty, but at least one digit is
    // needed; exponents, group commas, hex and named values are refused.
    const Case cases[] = {
        {"12", 12.0},     {" 12.5 ", 12.5}, {".5", 0.5},         {"7.", 7.0},          {"-3.05", -3.05},
        {"+4", 4.0},      {"0", 0.0},       {"", std::nullopt},  {".", std::nullopt},  {"-", std::nullopt},
        {"1.2.3", std::nullopt}, {"1e3", std::nullopt}, {"1,000", std::nullopt}, {"abc", std::nullopt},
        {"inf", std::nullopt},   {"nan", std::nullopt}, {"0x10", std::nullopt},  {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDecimalText(QString::fromUtf8(c.text)), c.value);
    }
}

}  // namespace
