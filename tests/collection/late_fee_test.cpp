// Late fees (滞纳金): worked out exact to the fen, off without a rule, charged with the receipt as
// a fee row of their own, waivable with a reason, and on record.
#include "collection/collected_queries.h"
#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "collection/fee_collection.h"
#include "collection/receipts.h"
#include "collection/late_fee_totals.h"
#include "estate/late_fee_rules.h"
#include "reports/report_form.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/late_fee.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <tuple>

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result without a check, so it takes only well-formed amounts; the tests
// pass it fixed texts and nothing computed.
Money yuan(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

// One row of the table below. Amounts and dates stay texts so that a case reads as it would on a
// bill; the test body parses them. The rule is given as rate per mille, grace days and cap in
// percent, so {0.5, 5, 100} is 0.5‰ a day after five free days, capped at the whole fee.
struct LateCase {
    // Becomes part of the generated test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* fee;
    const char* deadline;  // "" : none
    const char* paid;
    LateFeeRule rule;
    const char* expected;
};

class LateFeeAmounts : public ::testing::TestWithParam<LateCase> {};

// An empty deadline text parses to an invalid QDate, which is how the case without a deadline
// reaches lateFeeFor; the result must then be zero.
TEST_P(LateFeeAmounts, ExactToTheFen) {
    const LateCase& c = GetParam();
    EXPECT_EQ(lateFeeFor(yuan(c.fee), QDate::fromString(QString::fromUtf8(c.deadline), QStringLiteral("yyyy-MM-dd")),
                         QDate::fromString(QString::fromUtf8(c.paid), QStringLiteral("yyyy-MM-dd")), c.rule),
              yuan(c.expected));
}

// The expected value is fee × rate × (days late − grace days), rounded to the fen, then held to
// the cap. 88.80 × 0.3‰ × 31 days = 0.82584 gives 0.83; 30.05 × 0.5‰ × 1 = 0.015025 gives 0.02,
// while 2.70 gives 0.00135 and so nothing. From 2024-03-31 to 2024-07-09 is 100 days: at 5‰ that
// makes 50.00, cut to 10.00 by a 10 percent cap, and at 20‰ it makes 200.00, cut to the fee
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateFeeAmounts,
    ::testing::Values(LateCase{"ten_days", "100.00", "2024-03-31", "2024-04-10", {0.5, 0, 100}, "0.50"},
                      LateCase{"grace_days_cost_nothing", "100.00", "2024-03-31", "2024-04-10", {0.5, 5, 100}, "0.25"},
                      LateCase{"within_grace", "100.00", "2024-03-31", "2024-04-05", {0.5, 5, 100}, "0.00"},
                      LateCase{"paid_on_the_deadline", "100.00", "2024-03-31", "2024-03-31", {0.5, 0, 100}, "0.00"},
                      LateCase{"paid_early", "100.00", "2024-03-31", "2024-03-01", {0.5, 0, 100}, "0.00"},
                      LateCase{"half_a_fen_rounds_up", "1.00", "2024-03-31", "2024-04-01", {5, 0, 100}, "0.01"},
                      LateCase{"below_half_a_fen", "2.70", "2024-03-31", "2024-04-01", {0.5, 0, 100}, "0.00"},
                      LateCase{"decimal_not_binary", "30.05", "2024-03-31", "2024-04-01", {0.5, 0, 100}, "0.02"},
                      LateCase{"odd_rate_over_a_month", "88.80", "2024-02-29", "2024-03-31", {0.3, 0, 100}, "0.83"},
                      LateCase{"capped_at_a_share", "100.00", "2024-03-31", "2024-07-09", {5, 0, 10}, "10.00"},
                      LateCase{"never_above_the_fee", "100.00", "2024-03-31", "2024-07-09", {20, 0, 100}, "100.00"},
                      LateCase{"cap_out_of_range_is_the_fee", "100.00", "2024-03-31", "2024-07-09", {20, 0, 250}, "100.00"},
                      LateCase{"a_credit_costs_nothing", "-5.00", "2024-03-31", "2024-04-30", {5, 0, 100}, "0.00"},
                      LateCase{"no_deadline", "100.00", "", "2024-04-30", {5, 0, 100}, "0.00"},
                      LateCase{"no_rate", "100.00", "2024-03-31", "2024-04-30", {0, 0, 100}, "0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the whole path on one house with three unpaid fees: a rule is saved, the house loaded, the
// late fee worked out, perhaps waived or discounted, and paid; the tests then read the stored
// rows, the bill and the reports. Today and the operator are fixed outside the database, so SetUp
// sets them and TearDown clears them.
class LateFeeCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The amounts expected below hang on this day: the two fees due on 2024-02-29 are 15 days
        // late, and the one due on 2024-03-31 is not late at all.
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        data.house("01-101").owner("张三").balance(Money());
        // 15 days late on the 15th.
        for (auto [item, amount, deadline] : {std::tuple{"物业费", "120.00", "2024-02-29"}, std::tuple{"水费", "30.05", "2024-02-29"},
                                              std::tuple{"物业费", "88.80", "2024-03-31"}})  // the last not yet due
            data.fee("01-101", item).owner("张三").amount(amount).period("2024-02-01", "2024-02-29").deadline(deadline)
                .paid(false).receipt("");
        // The fees add up to 120.00 + 30.05 + 88.80 = 238.85, the figure the tests start from
        // before a late fee is added.
        data.build();
    }
    // Both settings outlive the fixture's database, so without this the next test in the same
    // process would run on this fixture's day and under its operator.
    void TearDown() override {
        setTodayForTesting({});
        setCurrentOperator({});
    }
    Connection& conn() { return db.conn(); }
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }
    // Gives one text per result row, its cells joined by a bar, so a test can compare a whole
    // result with a string list. No rows give an empty list, and a null cell gives an empty text.
    QStringList rows(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), sql);
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        QStringList out;
        while (st.step()) {
            QStringList cells;
            // Numbers as money texts: the engines print stored numbers differently ("0" / "0.0" / "0.00").
            for (int c = 0; c < st.columnCount(); ++c) {
                bool number = false;
                // Whatever parses as a number is formatted as money, flags and counts too: a paid
                // flag of 1 reads "1.00" in the expected rows. Dates and names do not parse and
                // pass through unchanged.
                const double v = st.value(c).toString().toDouble(&number);
                cells << (number ? formatMoney(v) : st.value(c).toString());
            }
            out << cells.join('|');
        }
        return out;
    }
    // Reads the bill's detail rows as item and amount. The dataset is closed first, so that
    // opening it runs its query again and shows what the payment has just written.
    QStringList billLines() {
        Dataset* lines = ADODS_tmpjfdmx(*db.dm);
        lines->close();
        lines->open();
        QStringList out;
        for (int r = 0; r < lines->recordCount(); ++r)
            out << lines->value(r, QStringLiteral("费项名称")).toString() + ' ' +
                       formatMoney(lines->value(r, QStringLiteral("费用金额")).toDouble());
        lines->close();
        return out;
    }

    // Must stay declared before the test data, which is built on this database's connection;
    // members are constructed in order of declaration.
    TestDatabase db;
    TestData data{db.conn()};
};

// With no rule saved, the two overdue fees cost nothing extra: the sum due stays 238.85, and the
// payment leaves neither a late-fee row nor a log entry about one.
TEST_F(LateFeeCollectionTest, OffWithoutARule) {
    FeeCollection c(*db.dm);
    c.prepare();
    c.loadHouse(QStringLiteral("01-101"));
    EXPECT_EQ(c.figures().lateFee, Money());
    EXPECT_EQ(c.figures().due, yuan("238.85"));
    c.pay(QStringLiteral("青禾"));
    EXPECT_TRUE(rows(QStringLiteral("select [编号] from [物业费明细] where [费项名称]='滞纳金'")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select [编号] from [操作日志] where [操作类型] in ('滞纳金','减免滞纳金')")).isEmpty());
}

TEST_F(LateFeeCollectionTest, TheTickedRowsLateFeeIsChargedWithTheReceiptAndOnRecord) {
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    // Ten grace days leave five of the fifteen to be charged, so this rule also shows that items
    // are worked out by their own rules and then added.
    saveLateFeeRule(conn(), QStringLiteral("水费"), {1, 10, 100});
    FeeCollection c(*db.dm);
    c.prepare();
    c.loadHouse(QStringLiteral("01-101"));
    // 120.00 × 0.5‰ × 15 = 0.90; 30.05 × 1‰ × (15 − 10) = 0.15025 → 0.15; 88.80 is not due.
    EXPECT_EQ(c.figures().lateFee, yuan("1.05"));
    // The fees of 238.85 plus the late fee of 1.05. The fee that is not yet due is part of the sum
    // as well, though it adds nothing to the late fee.
    EXPECT_EQ(c.figures().due, yuan("239.90"));
    ASSERT_TRUE(c.applyDiscount(yuan("0.85")).ok);
    EXPECT_EQ(c.figures().due, yuan("239.05"));
    const PaymentResult paid = c.pay(QStringLiteral("青禾"));
    // The total is the sum before the discount, late fee included; the paid figure is what remains
    // after it: 239.90 − 0.85 = 239.05.
    EXPECT_EQ(paid.bill.total, "239.90");
    EXPECT_EQ(paid.bill.paid, "239.05");
    EXPECT_EQ(rows(QStringLiteral("select [费用金额],[实收金额],[优惠金额] from [收款单] where [单据编号]=:n"),
                   {{"n", paid.receiptNumber}}),
              QStringList{QStringLiteral("239.90|239.05|0.85")});
    // The late fee is stored as a fee row already paid, under the same receipt number and with the
    // day of payment as its deadline. The 1.00 in the middle is the paid flag in money format.
    EXPECT_EQ(rows(QStringLiteral("select [应交费用],[是否已缴],[交费限期] from [物业费明细] where [费项名称]='滞纳金' and "
                                  "[单据编号]=:n"),
                   {{"n", paid.receiptNumber}}),
              QStringList{QStringLiteral("1.05|1.00|2024-03-15")});
    EXPECT_TRUE(billLines().contains(QStringLiteral("滞纳金 1.05"))) << billLines().join(',').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select [变更前金额],[变更后金额] from [操作日志] where [操作类型]='滞纳金'")),
              QStringList{QStringLiteral("0.00|1.05")});
    // The discount's record row shows the fees' discount, the late fee apart.
    EXPECT_EQ(rows(QStringLiteral("select [变更前金额],[变更后金额] from [操作日志] where [操作类型]='优惠'")),
              QStringList{QStringLiteral("238.85|238.00")});
}

TEST_F(LateFeeCollectionTest, AWaiverNeedsAReasonStaysWithinTheLateFeeAndIsOnRecord) {
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    FeeCollection c(*db.dm);
    c.prepare();
    c.loadHouse(QStringLiteral("01-101"));
    ASSERT_EQ(c.figures().lateFee, yuan("0.90"));
    // Three refusals: a reason of blanks only, an amount one fen above the late fee of 0.90, and a
    // negative amount. The sum due checked after them, 238.85 + 0.90 = 239.75, shows that a
    // refused waiver changes nothing.
    EXPECT_FALSE(c.waiveLateFee(yuan("0.40"), QStringLiteral("  ")).ok);
    EXPECT_FALSE(c.waiveLateFee(yuan("0.91"), QStringLiteral("老人")).ok);
    EXPECT_FALSE(c.waiveLateFee(yuan("-0.01"), QStringLiteral("老人")).ok);
    EXPECT_EQ(c.figures().due, yuan("239.75"));
    ASSERT_TRUE(c.waiveLateFee(yuan("0.40"), QStringLiteral(" 老人 ")).ok);
    // The charged late fee is what is left after the waiver, 0.90 − 0.40 = 0.50, and the sum due
    // falls by the same 0.40.
    EXPECT_EQ(c.figures().lateFeeCharged(), yuan("0.50"));
    EXPECT_EQ(c.figures().due, yuan("239.35"));
    // Changing the selection works the late fee out afresh, without the waiver.
    c.toggle(0);
    c.toggle(0);
    EXPECT_EQ(c.figures().lateFeeWaived, Money());
    // The full amount is the upper limit and is still accepted; only more than that is refused.
    ASSERT_TRUE(c.waiveLateFee(yuan("0.90"), QStringLiteral("物业原因")).ok);
    const PaymentResult paid = c.pay(QStringLiteral("青禾"));
    // Waived whole: no late-fee row, but both record rows.
    EXPECT_TRUE(rows(QStringLiteral("select [编号] from [物业费明细] where [费项名称]='滞纳金'")).isEmpty());
    // The first record shows nothing charged and explains it in its note, 0.90 worked out and 0.90
    // waived; the second shows the waiver taking 0.90 down to 0.00 with its reason. Ordering by
    // number fixes the sequence the comparison expects.
    EXPECT_EQ(rows(QStringLiteral("select [操作类型],[变更前金额],[变更后金额],[说明] from [操作日志] where [单据编号]=:n "
                                  "and [操作类型] in ('滞纳金','减免滞纳金') order by [编号]"),
                   {{"n", paid.receiptNumber}}),
              (QStringList{QStringLiteral("滞纳金|0.00|0.00|滞纳金：0.90，减免：0.90"),
                           QStringLiteral("减免滞纳金|0.90|0.00|原因：物业原因")}));
    // With the late fee waived whole, the receipt takes in just the three fees, 238.85.
    EXPECT_EQ(rows(QStringLiteral("select [实收金额] from [收款单] where [单据编号]=:n"), {{"n", paid.receiptNumber}}),
              QStringList{QStringLiteral("238.85")});
}

TEST_F(LateFeeCollectionTest, TheDailyReportPrintsTheLateFeesCollectedAndWaived) {
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    FeeCollection c(*db.dm);
    c.prepare();
    c.loadHouse(QStringLiteral("01-101"));
    ASSERT_TRUE(c.waiveLateFee(yuan("0.40"), QStringLiteral("老人")).ok);
    c.pay(QStringLiteral("青禾"));
    ReceiptQuery q(*db.dm);
    q.openWindow(QDate(2024, 3, 15), QDate(2024, 3, 15));
    // The totals are worked out from the receipts the query currently lists, so the window has to
    // be opened first. They split the 0.90 into 0.50 collected and 0.40 waived.
    const LateFeeTotals late = ReceiptQuery::lateFeesOf(conn(), *q.receipts());
    EXPECT_EQ(late.collected, yuan("0.50"));
    EXPECT_EQ(late.waived, yuan("0.40"));
    TsfrbbreportForm report;
    q.fillReport(report, QStringLiteral("2024-03-15"), QStringLiteral("2024-03-15"), QStringLiteral("王会计"), QDate(2024, 3, 15));
    QStringList texts;
    // Rendering the report and gathering its text items checks what is put on the page, not only
    // the totals behind it.
    for (const auto& page : report.render().pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("滞纳金：收取 0.50 元，减免 0.40 元"))) << texts.join('|').toStdString();
    // A list filtered to another operator's receipts counts none of them.
    q.query(QDate(2024, 3, 15), QDate(2024, 3, 15), QStringLiteral("李出纳"), ReceiptQuery::allMethods(), {});
    // The one receipt belongs to the operator set in SetUp, so the list for another operator is
    // empty and its total must be zero.
    EXPECT_EQ(ReceiptQuery::lateFeesOf(conn(), *q.receipts()).collected, Money());
}

TEST_F(LateFeeCollectionTest, TheCollectionRateCountsTheLateFeesOfItsScope) {
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    // Gives the fees an estate and a building before the house is loaded, so that the late-fee row
    // has a place to take over and the estate filter below has something to match.
    exec(QStringLiteral("update [物业费明细] set [所属小区]='东苑',[所属楼宇]='1号楼'"));
    FeeCollection c(*db.dm);
    c.prepare();
    c.loadHouse(QStringLiteral("01-101"));
    ASSERT_TRUE(c.waiveLateFee(yuan("0.40"), QStringLiteral("老人")).ok);
    const QString number = c.pay(QStringLiteral("青禾")).receiptNumber;
    // The late-fee row stands where the rows it was charged on do.
    EXPECT_EQ(rows(QStringLiteral("select [所属小区],[所属楼宇] from [物业费明细] where [费项名称]='滞纳金' and [单据编号]=:n"),
                   {{"n", number}}),
              QStringList{QStringLiteral("东苑|1号楼")});
    struct Case {
        const char *from, *to, *estate, *collected, *waived;
    };
    // The receipt is dated 2024-03-15. The first two cases show that an empty estate means no
    // filter and that both ends of the range count; the third asks for another estate, the fourth
    // starts a day after the payment, and both find nothing.
    for (const Case& k : {Case{"2024-03-01", "2024-03-31", "", "0.50", "0.40"},
                          Case{"2024-03-15", "2024-03-15", "东苑", "0.50", "0.40"},
                          Case{"2024-03-01", "2024-03-31", "西苑", "0.00", "0.00"},
                          Case{"2024-03-16", "2024-03-31", "", "0.00", "0.00"}}) {
        SCOPED_TRACE(std::string(k.from) + k.estate);
        const LateFeeTotals t = lateFeesInScope(conn(), {QString::fromUtf8(k.from), QString::fromUtf8(k.to),
                                                         QString::fromUtf8(k.estate), {}});
        EXPECT_EQ(t.collected, yuan(k.collected));
        EXPECT_EQ(t.waived, yuan(k.waived));
    }
    // The printed collection rate carries them too.
    CollectionRateReport rate(*db.dm);
    // The report is filled from the computed figures and the opened lists, so the steps run as
    // compute, fillLists, fillRateReport, and the lists are closed only after the page has been
    // checked.
    rate.compute({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}}, QStringLiteral("2024-03-31"));
    rate.fillLists();
    TsfltjreportForm report;
    ASSERT_TRUE(rate.fillRateReport(report, false));
    QStringList texts;
    for (const auto& page : report.render().pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("滞纳金：收取 0.50 元，减免 0.40 元"))) << texts.join('|').toStdString();
    rate.closeLists();
}

TEST_F(LateFeeCollectionTest, AReversalTakesTheLateFeeAwayAndAPaymentAgainWorksItOutAfresh) {
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    QString number;
    {
        FeeCollection c(*db.dm);
        c.prepare();
        c.loadHouse(QStringLiteral("01-101"));
        number = c.pay(QStringLiteral("青禾")).receiptNumber;
    }
    // Reversing deletes the late-fee row instead of setting it back to unpaid; otherwise it would
    // stand as a debt beside the fees it was charged on. The voided receipt's detail still keeps
    // the 0.90 that had been charged.
    ReceiptBook(*db.dm).reverse(number, QStringLiteral("收错了"));
    EXPECT_TRUE(rows(QStringLiteral("select [编号] from [物业费明细] where [费项名称]='滞纳金'")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select [费用金额] from [作废收款单明细] where [单据编号]=:n and [费项名称]='滞纳金'"),
                   {{"n", number}}),
              QStringList{QStringLiteral("0.90")});
    setTodayForTesting(QDate(2024, 3, 20));  // five days later: 20 days late
    FeeCollection again(*db.dm);
    again.prepare();
    again.loadHouse(QStringLiteral("01-101"));
    EXPECT_EQ(again.workList()->recordCount(), 3);  // the three fees, no late fee owing
    // 120.00 × 0.5‰ × 20 days = 1.20. The 0.90 of the reversed receipt plays no part, and the fee
    // due on 2024-03-31 is still not late.
    EXPECT_EQ(again.figures().lateFee, yuan("1.20"));
}

TEST_F(LateFeeCollectionTest, APaymentSavedOnALaterDayThanItsLateFeeIsRefusedAndShownAfresh) {
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    FeeCollection c(*db.dm);
    c.prepare();
    c.loadHouse(QStringLiteral("01-101"));
    ASSERT_EQ(c.figures().lateFee, yuan("0.90"));
    setTodayForTesting(QDate(2024, 3, 16));  // saved after midnight
    // The payment has to throw: the day has changed since the figures were shown, and one more day
    // makes 0.96 out of 0.90. The message names the new amount, so the operator can check the sum
    // before taking the money.
    try {
        c.pay(QStringLiteral("青禾"));
        ADD_FAILURE() << "charged a late fee the operator did not see";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("日期已变，滞纳金已重新计算为 0.96 元，请核对应收金额后再收款！"));
    }
    // The refusal comes without a receipt being left behind, while the figures already hold the
    // new late fee. That is why the second payment below goes through on the same object, without
    // loading the house again.
    EXPECT_TRUE(rows(QStringLiteral("select [编号] from [收款单]")).isEmpty());
    EXPECT_EQ(c.figures().lateFee, yuan("0.96"));  // 120.00 × 0.5‰ × 16
    EXPECT_FALSE(c.pay(QStringLiteral("青禾")).receiptNumber.isEmpty());
}

TEST_F(LateFeeCollectionTest, RulesAreCheckedAndARateOfZeroRemovesOne) {
    // Refused are a negative rate, negative grace days, a cap of zero and a cap above 100 percent;
    // the empty rule list afterwards shows that none of them was stored. The amounts table above
    // still tries a cap of 250, because lateFeeFor takes a rule directly and does not pass through
    // this check.
    EXPECT_THROW(saveLateFeeRule(conn(), QStringLiteral("物业费"), {-1, 0, 100}), AppError);
    EXPECT_THROW(saveLateFeeRule(conn(), QStringLiteral("物业费"), {1, -1, 100}), AppError);
    EXPECT_THROW(saveLateFeeRule(conn(), QStringLiteral("物业费"), {1, 0, 0}), AppError);
    EXPECT_THROW(saveLateFeeRule(conn(), QStringLiteral("物业费"), {1, 0, 100.5}), AppError);
    EXPECT_TRUE(lateFeeRules(conn()).empty());
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.5, 3, 20});
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0.8, 3, 20});  // replaces, never a second rule
    LateFeeRule r;
    // The second save for the same item must win: the rate read back is 0.8, and the list holds
    // one rule.
    ASSERT_TRUE(lateFeeRule(conn(), QStringLiteral("物业费"), &r));
    EXPECT_DOUBLE_EQ(r.ratePerMille, 0.8);
    EXPECT_EQ(r.graceDays, 3);
    EXPECT_DOUBLE_EQ(r.capPercent, 20);
    EXPECT_EQ(lateFeeRules(conn()).size(), 1u);
    saveLateFeeRule(conn(), QStringLiteral("物业费"), {0, 0, 100});
    // A caller that only wants to know whether a rule exists may pass a null pointer for the
    // result.
    EXPECT_FALSE(lateFeeRule(conn(), QStringLiteral("物业费"), nullptr));
}

}  // namespace
