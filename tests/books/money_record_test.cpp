// The money record as the books read it back.
#include "books/money_record.h"
#include "common/audit_log.h"
#include "common/current_operator.h"
#include "estate/lookup_lists.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Writes three entries under two operators and reads them back in three ways: by operator name, by
// operation and as a whole. The operator is not passed to recordAudit but taken from the current
// operator, which is shared state, so the test switches it before writing and restores it
// afterwards.
TEST(MoneyRecord, NamesEveryOperatorOnceAndReadsOneOperationWithItsAmounts) {
    TestDatabase db;
    const QStringList office = lookup_lists::operatorNames(db.conn());
    ASSERT_FALSE(office.isEmpty());
    const QString before = currentOperator();
    // Rows by an operator of the office and by one deleted since, who still stands in the record.
    setCurrentOperator(office.first());
    // The two sums are the amount before and after: a deposit rises from zero to 100.10, while a
    // waiver lowers the late fee.
    recordAudit(db.conn(), {audit_op::kDeposit, QStringLiteral("90-0101"), QStringLiteral("PZ2405060001"), Money(),
                            *Money::parse(QStringLiteral("100.10")), {}});
    setCurrentOperator(QStringLiteral("已离职"));
    recordAudit(db.conn(), {audit_op::kLateFeeWaiver, QStringLiteral("90-0101"), QStringLiteral("SF2405060001"),
                            *Money::parse(QStringLiteral("0.90")), *Money::parse(QStringLiteral("0.50")), {}});
    recordAudit(db.conn(), {audit_op::kLateFeeWaiver, QStringLiteral("90-0102"), QStringLiteral("SF2405060002"),
                            *Money::parse(QStringLiteral("0.30")), Money(), {}});
    setCurrentOperator(before);

    // The result joins the office's operators with those found only in the record. 已离职 wrote two
    // entries but is named once. Both lists are sorted, so order is not tested.
    QStringList named = money_record::operatorsOnRecord(db.conn());
    named.sort();
    QStringList expected = office + QStringList{QStringLiteral("已离职")};
    expected.sort();
    EXPECT_EQ(named, expected);

    std::vector<money_record::Entry> waived = money_record::ofOperation(db.conn(), audit_op::kLateFeeWaiver);
    std::sort(waived.begin(), waived.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    ASSERT_EQ(waived.size(), 2u);
    EXPECT_EQ(waived[0].number, QStringLiteral("SF2405060001"));
    // The waived sum is before minus after: 0.90 − 0.50 is 0.40.
    EXPECT_EQ((waived[0].before - waived[0].after).toString(), QStringLiteral("0.40"));
    EXPECT_EQ(waived[1].number, QStringLiteral("SF2405060002"));
    EXPECT_EQ((waived[1].before - waived[1].after).toString(), QStringLiteral("0.30"));

    const std::vector<money_record::Entry> all = money_record::all(db.conn());
    // Counts from the end, so entries already in the record would not disturb the check.
    ASSERT_GE(all.size(), 3u);
    // In the order written: the deposit comes before the two waivers.
    EXPECT_EQ(all[all.size() - 3].operation, audit_op::kDeposit);
    EXPECT_EQ(all[all.size() - 3].after.toString(), QStringLiteral("100.10"));
    EXPECT_EQ(all.back().number, QStringLiteral("SF2405060002"));
}

}  // namespace
