// Amounts in Chinese financial numerals.
#include "common/money_words.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Both fields hold UTF-8 text, and the test decodes them with fromUtf8 since the words are not
// ASCII.
struct WordsCase {
    const char* amount;
    const char* words;
};

// Each table row runs as a test of its own, so one wrong reading doesn't hide the rows after it.
class MoneyWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(MoneyWordsTest, ReadsTheAmount) {
    const WordsCase& c = GetParam();
    const std::optional<Money> m = Money::parse(QString::fromUtf8(c.amount));
    // A fatal check, because dereferencing the empty optional in the next line would be undefined
    // behaviour.
    ASSERT_TRUE(m.has_value()) << c.amount;
    EXPECT_EQ(moneyInWords(*m), QString::fromUtf8(c.words)) << c.amount;
}

// A leading ten drops its 壹 (15 is 拾伍), but after a higher digit it stays (110 is 壹佰壹拾). A run of
// skipped places gives one 零, as in 1001. 整 closes amounts without jiao and fen; 1.05 needs 零 for
// its missing jiao, while 0.05 is just 伍分. 3.456 reads as 3.46, so the third decimal is rounded,
// not cut.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyWordsTest,
    ::testing::Values(
        // Whole yuan.
        WordsCase{"0", "零元整"}, WordsCase{"1", "壹元整"}, WordsCase{"10", "拾元整"},
        WordsCase{"15", "拾伍元整"}, WordsCase{"20", "贰拾元整"}, WordsCase{"100", "壹佰元整"},
        WordsCase{"105", "壹佰零伍元整"}, WordsCase{"110", "壹佰壹拾元整"},
        WordsCase{"1001", "壹仟零壹元整"}, WordsCase{"1010", "壹仟零壹拾元整"},
        WordsCase{"1050", "壹仟零伍拾元整"}, WordsCase{"1100", "壹仟壹佰元整"},
        WordsCase{"9999", "玖仟玖佰玖拾玖元整"},
        // The 万 group.
        WordsCase{"10000", "壹万元整"}, WordsCase{"10500", "壹万零伍佰元整"},
        WordsCase{"11000", "壹万壹仟元整"}, WordsCase{"150000", "拾伍万元整"},
        WordsCase{"1000000", "壹佰万元整"}, WordsCase{"10001000", "壹仟万壹仟元整"},
        WordsCase{"12345678", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元整"},
        // The 亿 group: "零" stands for an empty 万 group only before a last group of 1000 or more.
        WordsCase{"100000000", "壹亿元整"}, WordsCase{"110000000", "壹亿壹仟万元整"},
        WordsCase{"100001000", "壹亿零壹仟元整"}, WordsCase{"100000500", "壹亿零伍佰元整"},
        WordsCase{"100050000", "壹亿零伍万元整"}, WordsCase{"1000000000", "拾亿元整"},
        WordsCase{"123456789012", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元整"},
        // Jiao and fen.
        WordsCase{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"}, WordsCase{"12.5", "拾贰元伍角"},
        WordsCase{"1.05", "壹元零伍分"}, WordsCase{"0.05", "伍分"}, WordsCase{"0.5", "伍角"},
        WordsCase{"0.56", "伍角陆分"}, WordsCase{"10.00", "拾元整"}, WordsCase{"3.456", "叁元肆角陆分"},
        WordsCase{"1000000.07", "壹佰万元零柒分"}, WordsCase{"100.10", "壹佰元壹角"},
        // Negative amounts.
        WordsCase{"-20", "负贰拾元整"}, WordsCase{"-0.05", "负伍分"},
        WordsCase{"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"}));

TEST(MoneyWords, TheLargestCountsHaveAReading) {
    // Beyond what an office writes by hand; the point is that nothing overflows.
    const QString most = moneyInWords(Money::fromFen(std::numeric_limits<qint64>::max()));
    // The magnitude of the minimum, 9223372036854775808, is one more than qint64 can hold, so a
    // plain sign change would overflow.
    const QString least = moneyInWords(Money::fromFen(std::numeric_limits<qint64>::min()));
    EXPECT_TRUE(most.endsWith(QStringLiteral("柒分"))) << most.toStdString();
    // The two magnitudes end in 07 and 08 fen, so the readings differ only in the sign and the
    // last digit.
    EXPECT_EQ(least, QStringLiteral("负") + moneyInWords(Money::fromFen(std::numeric_limits<qint64>::max()))
                                                .replace(QStringLiteral("柒分"), QStringLiteral("捌分")));
}

}  // namespace
