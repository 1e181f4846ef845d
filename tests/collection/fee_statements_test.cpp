// The personal fee statement, the payment history, the fee summary and the unpaid list, with
// their reports.
#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "collection/fee_statements.h"
#include "collection/fee_summary_window.h"
#include "collection/personal_statement_window.h"
#include "collection/payment_history_window.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "ui/list_export.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "support/query_plan.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/dataset_model.h"
#include "ui/date_edit.h"
#include "ui/striped_grid.h"
#include "support/test_server.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>

#include <gtest/gtest.h>

namespace {

// One fee row in the terms the tests vary; addFee supplies the rest. It stays an aggregate so that
// tests can write rows as positional brace lists, which means the order of the members matters to
// every such list.
struct Fee {
    const char* house;
    const char* item;
    double price;
    // Stored as given and not worked out from price and usage: a row may have price 1.5, usage 1
    // and amount 0.1. Tests can therefore choose amounts that make a wrong row or a rounding error
    // show up in a total.
    double amount;
    const char* from;   // 上次日期
    const char* to;     // 本次日期
    const char* paidAt; // 交费日期; nullptr = unpaid
    // Last, with a default, so that a row can leave it out. The totals test passes 3 to get a
    // second summary line for the same house, item and price.
    int period = 1;
};

// Shared base data: two estates, three buildings, one house in each building and two regular
// items. House numbers begin with 01, 02 or 03 for buildings B1, B2 and B3, and addFee relies on
// that prefix.
class FeeStatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes today, so that print dates and the windows' default ranges do not depend on the
        // clock. Many expected values rest on this date being the 20th of May.
        setTodayForTesting(QDate(2024, 5, 20));
        setCurrentOperator(QStringLiteral("王会计"));
        data.estate("E1", "东苑");
        data.estate("E2", "西苑");
        data.building("B1", "1号楼", "E1");
        data.building("B2", "2号楼", "E1");
        data.building("B3", "3号楼", "E2");
        data.house("01-101").in("E1", "B1").owner("张三");
        data.house("02-101").in("E1", "B2").owner("李四");
        data.house("03-101").in("E2", "B3").owner("王五");
        data.item("物业费");
        data.item("水费");
        data.build();
        // This charge name goes into a table of its own, apart from the regular items above. That
        // is why itemChoices lists it when called with true and leaves it out when called with
        // false.
        exec(QStringLiteral("insert into [其它费项名称] ([费项名称]) values('装修押金')"));
    }
    // The date and the operator are set through free functions, so destroying the fixture would
    // not reset them. Empty values keep them from reaching the next test.
    void TearDown() override {
        setTodayForTesting({});
        setCurrentOperator({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(db.conn(), sql, params); }
    static QString u(const char* s) { return QString::fromUtf8(s); }

    // The estate and building names stored with the row follow the house number's prefix.
    void addFee(const Fee& f, const char* estate = nullptr, const char* building = nullptr) {
        // The prefix picks the names: 02-101 gives 东苑 and 2号楼. Any prefix other than 01, 02 or 03
        // falls through to 东苑 and 3号楼, so a house such as 04-101 must be given both names
        // explicitly. A null estate or building keeps the name from the prefix.
        const QString house = u(f.house);
        QString est = house.startsWith("03") ? u("西苑") : u("东苑");
        QString bld = house.startsWith("01") ? u("1号楼") : house.startsWith("02") ? u("2号楼") : u("3号楼");
        if (estate) est = u(estate);
        if (building) bld = u(building);
        // Each row carries the owner 业主, not the owner of the house, so a caption that shows 张三
        // cannot have taken the name from the fee row. Usage is 1 on every row, which makes a
        // summed usage equal to the number of rows added.
        data.fee(house, u(f.item))
            .in(est, bld)
            .owner("业主")
            .cycle(f.period)
            .price(f.price)
            .usage(1)
            .amount(Money::fromDouble(f.amount))
            .period(u(f.from), u(f.to))
            .recordedBy("王会计")
            .paid(f.paidAt)
            .set("交费日期", f.paidAt ? QVariant(u(f.paidAt)) : QVariant(QString()));
        data.build();
    }

    // Flattens all pages into the drawn texts, in drawing order. Callers that join the list with
    // '|' look for a part of a text, and the separator keeps a match from running across two
    // items; callers that use contains on the list itself need a whole item to match.
    static QStringList renderedTexts(const report::ReportForm& form) {
        QStringList texts;
        for (const auto& page : form.render().pages)
            for (const report::DrawItem& item : page)
                if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
        return texts;
    }
    // Reads the rows the dataset currently shows, in their order, so a filter set on it narrows
    // the result. The values are raw, not formatted for the grid: an amount of 2 reads "2" here,
    // not "2.00".
    static QStringList column(const Dataset& ds, const QString& field) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.value(r, field).toString();
        return out;
    }

    // Must stay above data, whose initialiser takes the connection from it; members are
    // constructed in the order they are declared.
    TestDatabase db;
    TestData data{db.conn()};
};

// ------------------------------------------------------------------- personal fee statement

class PersonalStatementTest : public FeeStatementsTest {
protected:
    // The rows surround the range 2024-05-01 to 2024-05-20, and a fee belongs to it by its `to`
    // date. The row from 04-30 to 05-01 is therefore in, while the one from 05-20 to 05-21 is out
    // although it starts on the last day.
    void SetUp() override {
        FeeStatementsTest::SetUp();
        addFee({"01-101", "物业费", 1.5, 0.1, "2024-03-31", "2024-04-30", "2024-05-02 10:00:00"});  // day before
        addFee({"01-101", "物业费", 1.5, 0.1, "2024-04-30", "2024-05-01", nullptr});               // first day
        addFee({"01-101", "水费", 2.0, 0.2, "2024-05-01", "2024-05-10", "2024-05-12 09:00:00"});
        addFee({"01-101", "装修押金", 0, 100.05, "2024-05-11", "2024-05-11", "2024-05-11 09:00:00"});
        addFee({"01-101", "水费", 2.0, 0.3, "2024-05-10", "2024-05-20", nullptr});  // last day
        addFee({"01-101", "物业费", 1.5, 7, "2024-05-20", "2024-05-21", nullptr});  // day after
        addFee({"02-101", "物业费", 1.5, 9, "2024-05-01", "2024-05-05", nullptr});  // another house
        // st is constructed before SetUp runs, when the tables hold no rows yet, so the window's
        // data is opened here, after the rows are in.
        st.openWindow();
    }
    // Moves the house list's current record, which showCurrentHouse then works from. A number that
    // matches no house leaves the current record where it was, without failing the test.
    void pick(const char* house) {
        Dataset* h = st.houses();
        for (int r = 0; r < h->recordCount(); ++r)
            if (h->value(r, QStringLiteral("门牌号")).toString() == u(house)) h->moveTo(r);
    }
    PersonalStatement st{dm()};
};

// The column 费用起收日 shows the `to` date of the row, so the expected list starts with 05-01 for the
// fee whose period began on 04-30.
TEST_F(PersonalStatementTest, OpensEmptyAndListsTheHousesRowsOfTheRangeWithBothEndDays) {
    EXPECT_EQ(st.statement()->recordCount(), 0);
    pick("01-101");
    EXPECT_EQ(st.showCurrentHouse("2024-05-01", "2024-05-20"), u("01-101（张三）费用明细"));
    EXPECT_EQ(column(*st.statement(), "费用起收日"),
              (QStringList{"2024-05-01", "2024-05-10", "2024-05-11", "2024-05-20"}));
    // 0.10 + 0.20 + 100.05 + 0.30 = 100.65. The rows left out have the amounts 0.10, 7 and 9, so
    // letting one in would change the total.
    EXPECT_EQ(moneyColumnTotal(*st.statement(), fee_statements::kAmount), *Money::parse("100.65"));
    ui::DatasetModel model;
    model.setDataset(st.statement());
    // The tester walks the model as soon as it is constructed, so the dataset has to be attached
    // first. Fatal mode aborts the run at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// Within the range 05-01 and 05-20 are unpaid, 05-10 and 05-11 are paid. Each expected list
// follows from that together with the item of the row.
TEST_F(PersonalStatementTest, ItemAndStatusFiltersCombineAndEachStaysWhenTheOtherChanges) {
    pick("01-101");
    st.showCurrentHouse("2024-05-01", "2024-05-20");
    const struct {
        const char* item;
        const char* status;
        QStringList days;
    } cases[] = {
        {"所有费项", "全部", {"2024-05-01", "2024-05-10", "2024-05-11", "2024-05-20"}},
        {"所有费项", "未收", {"2024-05-01", "2024-05-20"}},
        {"所有费项", "已收", {"2024-05-10", "2024-05-11"}},
        {"水费", "已收", {"2024-05-10"}},
        {"水费", "全部", {"2024-05-10", "2024-05-20"}},
        {"装修押金", "全部", {"2024-05-11"}},
    };
    // The cases run on one statement without a reset between them, so each new filter has to
    // replace the one before it, not narrow it further.
    for (const auto& c : cases) {
        st.setFilter(u(c.item), u(c.status));
        EXPECT_EQ(column(*st.statement(), "费用起收日"), c.days) << c.item << " " << c.status;
    }
    // A house click keeps the filter chosen.
    st.setFilter(u("物业费"), u("未收"));
    // The wider range also takes in the 物业费 rows of 04-30 and 05-21. The first is paid, so the
    // kept 未收 filter drops it; the 水费 and 装修押金 rows fall to the item filter.
    st.showCurrentHouse("2024-04-01", "2024-05-31");
    EXPECT_EQ(column(*st.statement(), "费用起收日"), (QStringList{"2024-05-01", "2024-05-21"}));
}

TEST_F(PersonalStatementTest, ItemListOffersOtherChargeNames) {
    // The order counts too: the entry for all items first, then the regular items, then the other
    // charge names.
    EXPECT_EQ(fee_statements::itemChoices(dm(), true), (QStringList{"所有费项", "物业费", "水费", "装修押金"}));
    EXPECT_EQ(fee_statements::itemChoices(dm(), false), (QStringList{"所有费项", "物业费", "水费"}));
}

// The first fillReport comes before any house has been shown, when the statement has no rows, and
// has to return false. The same call succeeds once the house's rows are loaded.
TEST_F(PersonalStatementTest, PrintsOnlyAnOpenNonEmptyStatementWithItsCaptionsAndTotal) {
    TgrfymxreportForm report;
    EXPECT_FALSE(st.fillReport(report, "2024-05-01", "2024-05-20", u("所有费项"), u("全部")));
    pick("01-101");
    st.showCurrentHouse("2024-05-01", "2024-05-20");
    st.setFilter(u("所有费项"), u("全部"));
    ASSERT_TRUE(st.fillReport(report, "2024-05-01", "2024-05-20", u("所有费项"), u("全部")));
    EXPECT_EQ(report.captionText("门牌号："), u("门牌号：01-101"));
    EXPECT_EQ(report.captionText("业主姓名："), u("业主姓名：张三"));
    // The operator and the print date come from the values set in SetUp, not from the login or the
    // clock.
    EXPECT_EQ(report.captionText("填报人："), u("填报人：王会计"));
    EXPECT_EQ(report.captionText("打印日期："), u("打印日期：2024-05-20"));
    EXPECT_EQ(report.captionText(report::kRecordCountKey), u("记录数：4"));
    const QString all = renderedTexts(report).join('|');
    EXPECT_TRUE(all.contains(u("费用合计：100.65"))) << all.toStdString();
}

TEST_F(PersonalStatementTest, WindowOpensWithFirstEntriesAndTheMonthRange) {
    TgrfymxForm form(dm());
    form.prepare();
    EXPECT_EQ(form.estateList()->currentText(), u("所有小区"));
    EXPECT_EQ(form.buildingList()->currentText(), u("所有楼宇"));
    // The entry for all items, the two regular items and 装修押金.
    EXPECT_EQ(form.itemList()->count(), 4);
    EXPECT_EQ(form.statusList()->currentText(), u("全部"));
    EXPECT_EQ(form.statementGroup()->title(), u("费用明细"));
    EXPECT_EQ(form.statementGrid()->dataset()->recordCount(), 0);
    QAbstractItemModelTester tester(form.houseGrid()->datasetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Moving the record and calling houseClicked stands in for a mouse click: the handler works
    // from the current record of the house grid.
    form.houseGrid()->dataset()->moveTo(0);  // 01-101 comes first
    form.houseClicked();
    EXPECT_EQ(form.statementGroup()->title(), u("01-101（张三）费用明细"));
    // Four rows also pin down the default range. The fee of 04-30 would be a fifth if it began
    // before the month, and so would the fee of 05-21 if it ran past today.
    EXPECT_EQ(form.statementGrid()->dataset()->recordCount(), 4);
    form.done(0);
    // The dataset is reached through the data module and outlives the form, so closing the window
    // has to close it explicitly.
    EXPECT_FALSE(ADOQ_grfymx(dm())->isOpen());
}

// -------------------------------------------------------------------------- payment history

TEST_F(FeeStatementsTest, HistoryListsPaidRowsOfTheHouseUpToTheLastSecondOfTheEndDay) {
    // Here the time of payment decides, not the billing period: all five rows have the same period
    // in April. The first two sit on the first and last second of the range, the third one second
    // after it. The last two are left out as unpaid and as another house's.
    addFee({"01-101", "物业费", 1, 10.01, "2024-04-01", "2024-04-30", "2024-05-01 00:00:00"});
    addFee({"01-101", "水费", 1, 20.02, "2024-04-01", "2024-04-30", "2024-05-20 23:59:59"});
    addFee({"01-101", "水费", 1, 40, "2024-04-01", "2024-04-30", "2024-05-21 00:00:00"});
    addFee({"01-101", "水费", 1, 80, "2024-04-01", "2024-04-30", nullptr});
    addFee({"02-101", "水费", 1, 160, "2024-04-01", "2024-04-30", "2024-05-10 10:00:00"});
    PaymentHistory h(dm());
    h.open(u("01-101"), u("张三"), "2024-05-01", "2024-05-20");
    EXPECT_EQ(column(*h.history(), "费用金额"), (QStringList{"10.01", "20.02"}));
    // The blanks around the name are deliberate: the item must still match 水费.
    h.setItem(u(" 水费 "));
    EXPECT_EQ(column(*h.history(), "费用金额"), (QStringList{"20.02"}));
    // A new query replaces both the range and the item set before. Moving the end to 05-21 lets in
    // the payment made at midnight of that day, and 10.01 + 20.02 + 40 gives the 70.03 printed
    // below.
    h.query("2024-05-01", "2024-05-21", u("所有费项"));
    EXPECT_EQ(h.history()->recordCount(), 3);

    TlsjfxxreportForm report;
    ASSERT_TRUE(h.fillReport(report, "2024-05-01", "2024-05-21"));
    EXPECT_EQ(report.captionText("业主姓名："), u("业主姓名：01-101  张三"));
    EXPECT_EQ(report.captionText(report::kRecordCountKey), u("记录数：3"));
    const QString all = renderedTexts(report).join('|');
    EXPECT_TRUE(all.contains(u("金额合计：70.03"))) << all.toStdString();
}

// The default range runs from the first of the month to the fixed today. The payment of 1 falls
// one second before it and must not be listed.
TEST_F(FeeStatementsTest, HistoryWindowOpensForTheDashboardHouseOverThisMonth) {
    addFee({"01-101", "物业费", 1, 1, "2024-04-01", "2024-04-30", "2024-04-30 23:59:59"});
    addFee({"01-101", "物业费", 1, 2, "2024-04-01", "2024-04-30", "2024-05-01 00:00:00"});
    addFee({"01-101", "装修押金", 0, 4, "2024-05-03", "2024-05-03", "2024-05-20 12:00:00"});
    TlsjfxxForm form(dm());
    form.prepareForHouse(u("01-101"), u("张三"));
    EXPECT_EQ(form.fromBox()->dateText(), u("2024-05-01"));
    EXPECT_EQ(form.toBox()->dateText(), u("2024-05-20"));
    EXPECT_EQ(form.itemList()->currentText(), u("所有费项"));
    EXPECT_EQ(form.itemList()->count(), 4);
    EXPECT_EQ(column(*form.historyGrid()->dataset(), "费用金额"), (QStringList{"2", "4"}));
    // Choosing an entry in the list is enough to narrow the rows; the test makes no separate call
    // to query.
    form.itemList()->setCurrentText(u("装修押金"));
    EXPECT_EQ(column(*form.historyGrid()->dataset(), "费用金额"), (QStringList{"4"}));
    ui::DatasetModel model;
    model.setDataset(form.historyGrid()->dataset());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.done(0);
    EXPECT_FALSE(ADOQ_lsjfxx(dm())->isOpen());
}

// ------------------------------------------------------------------------------ fee summary

class FeeSummaryTest : public FeeStatementsTest {
protected:
    // Runs the summary over one fixed range, 2024-05-01 to 2024-05-20, so the tests below place
    // their rows around these two dates.
    Dataset* run(FeeSummary::Method m, FeeSummary::Status s, const char* item = "所有费项") {
        return sum.compute("2024-05-01", "2024-05-20", m, s, u(item));
    }
    // Adds the amounts up as Money, so the totals can be compared for equality without a tolerance
    // for binary fractions.
    Money total(FeeSummary::Method m, FeeSummary::Status s) { return moneyColumnTotal(*run(m, s), fee_statements::kAmount); }
    FeeSummary sum{dm()};
};

// Paid fees are chosen by the time of payment. Every paid row here has an April period, so
// choosing by period would return none of the expected ones.
TEST_F(FeeSummaryTest, PaidCountsPaymentsOfThePeriodUpToTheLastSecond) {
    addFee({"01-101", "物业费", 1, 1.01, "2024-04-01", "2024-04-30", "2024-05-01 00:00:00"});
    addFee({"01-101", "物业费", 1, 2.02, "2024-04-01", "2024-04-30", "2024-05-20 23:59:59"});
    addFee({"01-101", "物业费", 1, 4, "2024-04-01", "2024-04-30", "2024-05-21 00:00:00"});
    addFee({"01-101", "物业费", 1, 8, "2024-04-01", "2024-04-30", "2024-04-30 23:59:59"});
    addFee({"01-101", "物业费", 1, 16, "2024-05-01", "2024-05-10", nullptr});
    EXPECT_EQ(column(*run(FeeSummary::Method::Rows, FeeSummary::Status::Paid), "费用金额"),
              (QStringList{"1.01", "2.02"}));
}

// An unpaid fee has no payment time, so its period decides: `from` must not lie before the first
// day, nor `to` after the last. Both ends may touch, which is why the first row counts. The last
// row lies inside but is paid.
TEST_F(FeeSummaryTest, UnpaidTakesOnlyPeriodsWhollyInsideTheRange) {
    addFee({"01-101", "物业费", 1, 1, "2024-05-01", "2024-05-20", nullptr});   // exactly the range
    addFee({"01-101", "物业费", 1, 2, "2024-05-05", "2024-05-10", nullptr});   // inside
    addFee({"01-101", "物业费", 1, 4, "2024-04-30", "2024-05-10", nullptr});   // starts before
    addFee({"01-101", "物业费", 1, 8, "2024-05-10", "2024-05-21", nullptr});   // ends after
    addFee({"01-101", "物业费", 1, 16, "2024-05-05", "2024-05-10", "2024-05-12 08:00:00"});  // paid
    EXPECT_EQ(column(*run(FeeSummary::Method::Rows, FeeSummary::Status::Unpaid), "费用金额"),
              (QStringList{"1", "2"}));
}

TEST_F(FeeSummaryTest, TotalsPerHouseBuildingAndEstateAddUpToTheRowsToTheFen) {
    const char* paid = "2024-05-10 10:00:00";
    // Ten rows of 0.10 and cents that do not add up exactly in binary.
    for (int i = 0; i < 10; ++i) addFee({"01-101", "物业费", 1.5, 0.1, "2024-04-01", "2024-04-30", paid});
    addFee({"01-101", "水费", 2.1, 0.07, "2024-04-01", "2024-04-30", paid});
    addFee({"02-101", "物业费", 1.5, 333.33, "2024-04-01", "2024-04-30", paid});
    // The same house and item at another price must form a line of its own, and so must the 3
    // passed as period two rows further down.
    addFee({"02-101", "物业费", 1.6, 0.01, "2024-04-01", "2024-04-30", paid});  // second price
    addFee({"03-101", "水费", 2.1, 1.19, "2024-04-01", "2024-04-30", paid});
    addFee({"03-101", "水费", 2.1, 1.19, "2024-04-01", "2024-04-30", paid, 3});  // second period
    using M = FeeSummary::Method;
    const auto S = FeeSummary::Status::Paid;
    const Money rows = total(M::Rows, S);
    // 1.00 + 0.07 + 333.33 + 0.01 + 1.19 + 1.19 = 336.79. Each way of grouping has to reach this
    // same sum, so no row may be lost or counted twice.
    EXPECT_EQ(rows, *Money::parse("336.79"));
    for (M m : {M::PerHouse, M::PerBuilding, M::PerEstate}) EXPECT_EQ(total(m, S), rows) << int(m);

    Dataset* perHouse = run(M::PerHouse, S);
    // Two lines for each house, for three different reasons: 01-101 has two items, 02-101 two
    // prices and 03-101 two periods.
    EXPECT_EQ(column(*perHouse, "门牌号"), (QStringList{"01-101", "01-101", "02-101", "02-101", "03-101", "03-101"}));
    EXPECT_EQ(column(*run(M::PerBuilding, S), "楼宇编号"), (QStringList{"B1", "B1", "B2", "B2", "B3", "B3"}));
    Dataset* perEstate = run(M::PerEstate, S);
    // 东苑 bills 物业费 at 1.5 for two houses: one line.
    EXPECT_EQ(column(*perEstate, "小区编号"), (QStringList{"E1", "E1", "E1", "E2", "E2"}));
    ui::DatasetModel model;
    model.setDataset(perEstate);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The item filter narrows the total lines.
    EXPECT_EQ(moneyColumnTotal(*run(M::PerEstate, S, "水费"), fee_statements::kAmount), *Money::parse("2.45"));
}

// A summed amount is money like the amounts it adds: "0.00" and right-aligned in the grid,
// two decimals in a CSV file, a number in a workbook; summed usage is a number.
TEST_F(FeeSummaryTest, SummedAmountsAndUsageKeepTheirKindOnScreenAndInExports) {
    const char* paid = "2024-05-10 10:00:00";
    // The sum is 6805.8 as a plain number, so the trailing zero expected below can only come from
    // formatting as money. Both rows share house, item, price and period, and therefore give one
    // line under every grouping.
    addFee({"01-101", "物业费", 1.5, 6800.5, "2024-04-01", "2024-04-30", paid});
    addFee({"01-101", "物业费", 1.5, 5.3, "2024-04-01", "2024-04-30", paid});
    using M = FeeSummary::Method;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (M m : {M::PerHouse, M::PerBuilding, M::PerEstate}) {
        SCOPED_TRACE(int(m));
        Dataset* ds = run(m, FeeSummary::Status::Paid);
        ASSERT_EQ(ds->recordCount(), 1);
        const int amount = ds->fieldIndex(u("费用金额")), usage = ds->fieldIndex(u("用量"));
        EXPECT_EQ(ds->column(amount).kind, FieldKind::Money);
        EXPECT_EQ(ds->column(usage).kind, FieldKind::Number);
        ui::DatasetModel model;
        model.setDataset(ds);
        EXPECT_EQ(model.data(model.index(0, amount)).toString(), u("6805.80"));
        EXPECT_EQ(model.data(model.index(0, usage)).toString(), u("2"));
        for (int col : {amount, usage})
            EXPECT_EQ(model.data(model.index(0, col), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                      Qt::AlignRight | Qt::AlignVCenter);
        const QString csv = dir.filePath(QStringLiteral("sum%1.csv").arg(int(m)));
        // exportRows reports success with an empty string.
        ASSERT_EQ(exportRows(*ds, {u("费用名称"), u("用量"), u("费用金额")}, csv), QString());
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The first three bytes, the length of a UTF-8 byte order mark, are skipped without being
        // checked. The rest must match exactly, including the header line and the CRLF line ends.
        EXPECT_EQ(QString::fromUtf8(f.readAll().mid(3)), u("费用名称,用量,费用金额\r\n物业费,2,6805.80\r\n"));
    }
}

// Covers the 16 combinations of four methods, two states and the item given or not. It inspects
// the SQL text and its plan and needs no fee rows. The item parameter :fxmc may appear only when
// an item is asked for.
TEST_F(FeeSummaryTest, EveryMethodAndStateIsNarrowedByAnIndexWithOrWithoutTheItem) {
    SKIP_ON_SERVER("the file engine's query plans");
    using M = FeeSummary::Method;
    using S = FeeSummary::Status;
    for (M m : {M::Rows, M::PerHouse, M::PerBuilding, M::PerEstate})
        for (S st : {S::Paid, S::Unpaid})
            for (bool byItem : {false, true}) {
                const QString sql = FeeSummary::statementFor(m, st, byItem);
                SCOPED_TRACE(sql.toStdString());
                EXPECT_EQ(sql.contains(QStringLiteral(":fxmc")), byItem);
                // Expects no full scan of the fee table; on failure the whole plan is printed.
                EXPECT_EQ(fullScansOf(db.conn(), sql, u("物业费明细")), QStringList())
                    << queryPlan(db.conn(), sql).join('\n').toStdString();
            }
}

// The amounts alone could not tell a condition in the SQL from a filter on loaded rows, so each
// case also checks that the dataset has no filter set.
TEST_F(FeeSummaryTest, TheItemIsAConditionOfTheStatementNotAFilterOfTheLoadedRows) {
    const char* paid = "2024-05-10 10:00:00";
    addFee({"01-101", "物业费", 1, 10, "2024-04-01", "2024-04-30", paid});
    addFee({"01-101", "水费", 1, 5, "2024-04-01", "2024-04-30", paid});
    addFee({"02-101", "水费", 1, 3, "2024-05-01", "2024-05-10", nullptr});
    using M = FeeSummary::Method;
    using S = FeeSummary::Status;
    const struct {
        S status;
        const char* item;
        QStringList amounts;
    } cases[] = {
        {S::Paid, "水费", {"5"}},
        {S::Paid, "物业费", {"10"}},
        {S::Paid, "所有费项", {"10", "5"}},
        {S::Unpaid, "水费", {"3"}},
        {S::Unpaid, "物业费", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Dataset* ds = run(M::Rows, c.status, c.item);
        EXPECT_FALSE(ds->isFiltered());
        EXPECT_EQ(column(*ds, "费用金额"), c.amounts);
    }
}

TEST_F(FeeSummaryTest, BuildingTotalsLeaveOutUnknownBuildingsAndEstatesOfOneNameCountOnce) {
    const char* paid = "2024-05-10 10:00:00";
    addFee({"01-101", "物业费", 1, 10, "2024-04-01", "2024-04-30", paid});
    // The null estate keeps 东苑 from the prefix, while 旧楼 is a building name that no building
    // record has. The row still counts in the rows and in the estate total, 15, but not in the
    // building total, 10.
    addFee({"01-101", "物业费", 1, 5, "2024-04-01", "2024-04-30", paid}, nullptr, "旧楼");
    // Fee rows store the estate's name, not its code, so 东苑 now fits both E1 and E3. Matching each
    // row to both would give 30 and two lines; the expected result is 15 under E1 alone.
    data.estate("E3", "东苑");  // a second estate of the same name
    data.build();
    using M = FeeSummary::Method;
    const auto S = FeeSummary::Status::Paid;
    EXPECT_EQ(total(M::Rows, S), *Money::parse("15"));
    EXPECT_EQ(total(M::PerBuilding, S), *Money::parse("10"));
    EXPECT_EQ(total(M::PerEstate, S), *Money::parse("15"));
    EXPECT_EQ(column(*run(M::PerEstate, S), "小区编号"), (QStringList{"E1"}));
}

// Two estates each have a "1号楼": every fee row is summed once, under the building of its own
// estate.
TEST_F(FeeSummaryTest, BuildingsOfOneNameInTwoEstatesCountEachRowOnce) {
    // Fee rows carry names only, so 1号楼 alone would fit B1 and B4 alike, and summing each row
    // under both would give 8.60 in place of 4.30. The estate name has to take part in the match.
    data.building("B4", "1号楼", "E2");
    data.house("04-101").in("E2", "B4").owner("赵六");
    data.build();
    const char* paid = "2024-05-10 10:00:00";
    addFee({"01-101", "物业费", 1, 3.3, "2024-04-01", "2024-04-30", paid});
    // Both names are passed because the prefix 04 would otherwise give 东苑 and 3号楼.
    addFee({"04-101", "物业费", 1, 1, "2024-04-01", "2024-04-30", paid}, "西苑", "1号楼");
    data.estate("E3", "东苑");  // an estate named like E1, without buildings
    data.build();
    using M = FeeSummary::Method;
    const auto S = FeeSummary::Status::Paid;
    EXPECT_EQ(total(M::Rows, S), *Money::parse("4.30"));
    EXPECT_EQ(total(M::PerBuilding, S), *Money::parse("4.30"));
    Dataset* perBuilding = run(M::PerBuilding, S);
    EXPECT_EQ(column(*perBuilding, "楼宇编号"), (QStringList{"B1", "B4"}));
    EXPECT_EQ(column(*perBuilding, "费用金额"), (QStringList{"3.3", "1"}));
}

TEST_F(FeeSummaryTest, PrintTitlesTheReportAndRebindsTheUnitColumns) {
    addFee({"01-101", "物业费", 1, 0.1, "2024-04-01", "2024-04-30", "2024-05-10 10:00:00"});
    addFee({"02-101", "物业费", 1, 0.2, "2024-04-01", "2024-04-30", "2024-05-11 10:00:00"});
    // firstColumn is a text expected in the unit column: the estate's name for single rows, but
    // the house number, building code or estate code for the totals.
    const struct {
        FeeSummary::Method method;
        const char* title;
        const char* firstColumn;
    } cases[] = {
        {FeeSummary::Method::Rows, "已收费用汇总报表（每户明细）", "东苑"},
        {FeeSummary::Method::PerHouse, "已收费用汇总报表（按户汇总）", "01-101"},
        {FeeSummary::Method::PerBuilding, "已收费用汇总报表（按楼汇总）", "B1"},
        {FeeSummary::Method::PerEstate, "已收费用汇总报表（按小区汇总）", "E1"},
    };
    for (const auto& c : cases) {
        // The report prints what the last run computed, so the summary has to run with the method
        // of the case before fillReport.
        run(c.method, FeeSummary::Status::Paid);
        auto report = report::makeReportForm(FeeSummary::reportClassFor(c.method));
        ASSERT_TRUE(report);
        ASSERT_TRUE(sum.fillReport(*report, "2024-05-01", "2024-05-20"));
        EXPECT_EQ(report->captionText(report::kTitleKey), u(c.title));
        EXPECT_EQ(report->captionText("统计日期："), u("统计日期：2024-05-01 至 2024-05-20"));
        const QStringList texts = renderedTexts(*report);
        // The unit must be drawn as a text item of its own, whereas the total is looked for as
        // part of the joined texts. 0.1 and 0.2 have to print as 0.30.
        EXPECT_TRUE(texts.contains(u(c.firstColumn))) << c.title;
        EXPECT_TRUE(texts.join('|').contains(u("费用合计：0.30"))) << texts.join('|').toStdString();
    }
}

TEST_F(FeeSummaryTest, WindowStartsEmptyAndComputesTheChosenMethod) {
    addFee({"01-101", "物业费", 1, 0.1, "2024-04-01", "2024-04-30", "2024-05-10 10:00:00"});
    TfyhztjForm form(dm());
    form.prepare();
    EXPECT_EQ(form.methodList()->currentText(), u("每户明细"));
    EXPECT_EQ(form.statusList()->currentText(), u("已收"));
    ASSERT_TRUE(form.grid()->dataset());
    EXPECT_EQ(form.grid()->dataset()->recordCount(), 0);
    // Changing the method is followed by an explicit compute, as with the window's own button
    // press; the grid must then show a different dataset of the data module, checked by comparing
    // pointers.
    form.methodList()->setCurrentIndex(2);
    form.compute();
    EXPECT_EQ(form.grid()->dataset(), ADOQ_fyhzal(dm()));
    EXPECT_EQ(form.grid()->dataset()->recordCount(), 1);
    QAbstractItemModelTester tester(form.grid()->datasetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.done(0);
    EXPECT_FALSE(ADOQ_fyhzal(dm())->isOpen());
}

// ------------------------------------------------------------------------------ unpaid list

TEST_F(FeeStatementsTest, UnpaidListPrintsOnlyUnpaidRowsWithTheirTotal) {
    addFee({"01-101", "物业费", 1, 0.1, "2024-04-01", "2024-04-30", nullptr});
    addFee({"01-101", "水费", 1, 0.2, "2024-04-01", "2024-04-30", nullptr});
    addFee({"01-101", "水费", 1, 50, "2024-04-01", "2024-04-30", "2024-05-02 10:00:00"});
    Dataset* unpaid = ADOQ_wjfymx(dm());
    TwjfymxreportForm report;
    // The dataset has not been opened yet, and fillUnpaidReport has to refuse it by returning
    // false.
    EXPECT_FALSE(fillUnpaidReport(report, *unpaid, u("01-101"), u("张三")));  // closed
    // The house number is a parameter of the query, so it has to be set before open.
    unpaid->setParam(QStringLiteral("mph"), u("01-101"));
    unpaid->open();
    ASSERT_TRUE(fillUnpaidReport(report, *unpaid, u("01-101"), u("张三")));
    EXPECT_EQ(report.captionText("业主姓名："), u("业主姓名：01-101  张三"));
    EXPECT_EQ(report.captionText(report::kRecordCountKey), u("记录数：2"));
    const QStringList texts = renderedTexts(report);
    EXPECT_TRUE(texts.contains(u("待缴费用明细")));
    // 0.10 + 0.20; the paid 50 would show at once if it were included.
    EXPECT_TRUE(texts.join('|').contains(u("金额合计：0.30"))) << texts.join('|').toStdString();
}

}  // namespace
