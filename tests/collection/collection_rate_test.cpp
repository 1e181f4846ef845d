// The collection-rate report and the arrears ageing: a month of payments, a discount, a payment
// from the prepaid balance and an other charge agree to the fen with the fee summary and the
// day's receipts; the discount of a receipt is shared out exactly; the ages at their edges; the
// window's lists, print and export.
#include "collection/collected_queries.h"
#include "collection/collection_rate.h"
#include "collection/collection_reports.h"
#include "collection/fee_collection.h"
#include "collection/fee_statements.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/collection_rate_window.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "ui/list_export.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "reports/report_test_util.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

using namespace collection_rate;

namespace {

// Checks the collection-rate report and the arrears ageing against figures worked out by hand and
// against the fee summary and receipts. Tests insert unpaid fee rows, settle some through the real
// payment code, then compute the report for a date range and an as-of date. Payments fall on the
// pinned day 2024-03-20, so the receipts of that day can be compared with the report. Amounts are
// written as text and parsed to Money, which keeps the comparisons exact to the fen; the text has
// to be a valid amount.
Money yuan(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

class CollectionRateTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 20));
        setCurrentOperator(QStringLiteral("王会计"));
        data.estate("01", "春园");
        data.building("0101", "一号楼", "01");
        data.building("0102", "二号楼", "01");
        for (auto [house, building, owner, mobile] :
             {std::tuple{"01-101", "0101", "张三", "13800138001"}, std::tuple{"01-102", "0101", "李四", "13800138002"},
              std::tuple{"02-101", "0102", "王五", ""}})
            data.house(house).in("01", building).owner(owner).mobile(mobile).balance(Money());
        data.build();
    }
    void TearDown() override {
        setTodayForTesting(QDate());
        setCurrentOperator(QString());
    }

    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(db.conn(), sql, params); }
    void addFee(const char* house, const char* building, const char* item, const char* amount, const char* from,
                const char* to, const char* deadline) {
        data.fee(house, item)
            .in("春园", building)
            .owner("")
            .cycle(1)
            .price(1)
            .usage(1)
            .amount(amount)
            .period(from, to)
            .deadline(deadline)
            .ledger("档案")
            .recordedBy("录入")
            .paid(false)
            .receipt("");
        data.build();
    }
    void addMarchFee(const char* house, const char* building, const char* item, const char* amount,
                     const char* deadline = "2024-03-10") {
        addFee(house, building, item, amount, "2024-03-01", "2024-03-31", deadline);
    }
    // Pays every unpaid row of the house: cash with a discount, or from the prepaid balance.
    PaymentResult pay(const char* house, const QString& method, Money discount = {}) {
        FeeCollection c(*db.dm);
        c.prepare();
        c.loadHouse(QString::fromUtf8(house));
        c.selectAll();
        EXPECT_TRUE(c.applyDiscount(discount).ok);
        c.setMethod(method);
        if (c.amountEditable()) c.setAmount(c.figures().due);
        EXPECT_TRUE(c.checkPayment().ok) << c.checkPayment().message.toStdString();
        return c.pay(QStringLiteral("青禾物业"));
    }
    Money summaryTotal(FeeSummary::Method m, FeeSummary::Status s, const char* from, const char* to) {
        FeeSummary summary(*db.dm);
        Dataset* ds = summary.compute(QString::fromUtf8(from), QString::fromUtf8(to), m, s, fee_statements::kAllItems);
        const Money total = moneyColumnTotal(*ds, fee_statements::kAmount);
        summary.closeAll();
        return total;
    }
    const Line* lineOf(const std::vector<Line>& lines, const QString& key, bool building) {
        for (const Line& l : lines)
            if ((building ? l.building : l.item) == key) return &l;
        return nullptr;
    }

    TestDatabase db;
    TestData data{db.conn()};
};

}  // namespace

TEST_F(CollectionRateTest, AMonthAgreesWithTheFeeSummaryAndTheDaysReceiptsToTheFen) {
    addMarchFee("01-101", "一号楼", "物业费", "120.35");
    addMarchFee("01-101", "一号楼", "水费", "33.33");
    addMarchFee("01-102", "一号楼", "物业费", "99.99");
    addMarchFee("02-101", "二号楼", "物业费", "88.88");                 // 21 days late on the 31st
    addMarchFee("02-101", "二号楼", "水费", "11.11", "2024-03-31");     // due that very day
    addFee("02-101", "二号楼", "物业费", "7.77", "2024-02-01", "2024-03-31", "2024-03-10");  // starts before March

    // 120.35 + 33.33 is 153.68, so 143.67 is paid in cash after the discount.
    pay("01-101", QStringLiteral("现金"), yuan("10.01"));
    // The deposit has to be saved before the prepaid payment: the balance starts at zero, and 100
    // covers the 99.99 owed. The deposit itself is not income in the report; the fee it pays is.
    VoucherInput deposit{VoucherKind::Deposit, QStringLiteral("PZ2403200001"), QStringLiteral("01-102"),
                         QStringLiteral("李四"), QStringLiteral("王会计"), QStringLiteral("预存物业费"), yuan("100")};
    ASSERT_TRUE(saveVoucher(*db.dm, deposit, nullptr).ok);
    pay("01-102", kPrepaidMethod);
    OtherChargeInput charge{QStringLiteral("02-101"), QStringLiteral("王五"), QStringLiteral("装修垃圾清运费"),
                            QStringLiteral("现金"), QString(), yuan("50.00"), yuan("50.00")};
    SavedCharge saved;
    ASSERT_TRUE(saveOtherCharge(*db.dm, charge, &saved).ok);

    CollectionRateReport report(*db.dm);
    // The first argument is the range with no estate or building chosen; the date after it is the
    // day to which the ages are counted.
    report.compute({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}}, QStringLiteral("2024-03-31"));
    const Amounts& t = report.total();
    EXPECT_EQ(t.billed, yuan("403.66"));  // 120.35 + 33.33 + 99.99 + 88.88 + 11.11 + 50.00
    EXPECT_EQ(t.discount, yuan("10.01"));
    // 143.67 in cash, 99.99 from the balance and 50.00 for the other charge. The 7.77 row is in
    // none of these totals because its period begins in February.
    EXPECT_EQ(t.collected(), yuan("293.66"));
    EXPECT_EQ(t.outstanding(), yuan("99.99"));
    // The discount counts as settled for the rate: 293.66 + 10.01 = 303.67.
    EXPECT_EQ(t.rateText(), QStringLiteral("75.23%"));  // 303.67 / 403.66

    // The unpaid fee summary of the range, per row and per house, is the outstanding amount and
    // the ageing total; the paid one (all paid this month) is what was settled.
    for (auto m : {FeeSummary::Method::Rows, FeeSummary::Method::PerHouse, FeeSummary::Method::PerBuilding})
        EXPECT_EQ(summaryTotal(m, FeeSummary::Status::Unpaid, "2024-03-01", "2024-03-31"), t.outstanding());
    EXPECT_EQ(report.ageingTotal().total(), t.outstanding());
    // The paid summary is taken before the discount: 120.35 + 33.33 + 99.99 + 50.00 = 303.67, the
    // same as 403.66 − 99.99.
    EXPECT_EQ(summaryTotal(FeeSummary::Method::Rows, FeeSummary::Status::Paid, "2024-03-01", "2024-03-31"),
              t.billed - t.outstanding());

    // The day's receipts (the other charge writes one too): what was taken in, and the discounts.
    ReceiptQuery receipts(*db.dm);
    receipts.query(QDate(2024, 3, 20), QDate(2024, 3, 20), ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), {});
    const ReceiptTotals day = receiptTotals(*receipts.receipts());
    EXPECT_EQ(day.discounts, t.discount);
    // 293.66 without the deposit of 100, which therefore is not among the day's receipts; counting
    // both it and the fee paid from it would take the money twice.
    EXPECT_EQ(day.paid, t.collected());

    // Items, buildings and ages each add up to the totals.
    Amounts items, buildings;
    for (const Line& l : report.byItem()) items += l.amounts;
    for (const Line& l : report.byBuilding()) buildings += l.amounts;
    for (const Amounts& a : {items, buildings}) {
        EXPECT_EQ(a.billed, t.billed);
        EXPECT_EQ(a.settled, t.settled);
        EXPECT_EQ(a.discount, t.discount);
    }
    // 10.01 shared over 120.35 and 33.33: 7.84 and 2.17.
    EXPECT_EQ(lineOf(report.byItem(), QStringLiteral("物业费"), false)->amounts.discount, yuan("7.84"));
    EXPECT_EQ(lineOf(report.byItem(), QStringLiteral("水费"), false)->amounts.discount, yuan("2.17"));
    const Line* second = lineOf(report.byBuilding(), QStringLiteral("二号楼"), true);
    ASSERT_NE(second, nullptr);
    // 88.88 + 11.11 + 50.00: the other charge is counted under the building of its house.
    EXPECT_EQ(second->amounts.billed, yuan("149.99"));
    EXPECT_EQ(second->amounts.outstanding(), yuan("99.99"));

    ASSERT_EQ(report.ageingHouses().size(), 1u);
    const AgeingRow& owing = report.ageingHouses().front();
    EXPECT_EQ(owing.house, QStringLiteral("02-101"));
    EXPECT_EQ(owing.owner, QStringLiteral("王五"));  // from the house record; the fee rows carry none
    // Due on the as-of date itself, which still counts as not due; the 88.88 was due on the 10th
    // and is 21 days late.
    EXPECT_EQ(owing.ages[int(Age::NotDue)], yuan("11.11"));
    EXPECT_EQ(owing.ages[int(Age::Days1To30)], yuan("88.88"));
    ASSERT_EQ(report.ageingBuildings().size(), 1u);
    EXPECT_EQ(report.ageingBuildings().front().total(), yuan("99.99"));
    EXPECT_EQ(report.ageingBuildings().front().houseCount, 1);

    // One building chosen: the statement leaves the other out.
    report.compute({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("春园"),
                    QStringLiteral("一号楼")},
                   QStringLiteral("2024-03-31"));
    // 120.35 + 33.33 + 99.99. The second compute replaces the earlier figures in the same report
    // object and does not add to them.
    EXPECT_EQ(report.total().billed, yuan("253.67"));
    EXPECT_TRUE(report.total().outstanding().isZero());
    // Full rate in spite of the 10.01 discount, because nothing is left owing.
    EXPECT_EQ(report.total().rateText(), QStringLiteral("100.00%"));
    EXPECT_TRUE(report.ageingHouses().empty());
}

TEST_F(CollectionRateTest, AReceiptsDiscountIsSharedOutToTheFenAcrossRowsInAndOutOfTheRange) {
    // Three rows of 1.00 and a discount of 0.02: thirds of a fen each, which rounding each share
    // on its own would make 0.03 or 0.00. One row lies in February, outside the range asked for.
    addFee("01-101", "一号楼", "物业费", "1.00", "2024-02-01", "2024-02-29", "2024-02-10");
    addMarchFee("01-101", "一号楼", "物业费", "1.00");
    addMarchFee("01-101", "一号楼", "水费", "1.00");
    // One receipt covers the three rows, 2.98 in cash, so its discount has to be divided across
    // two months.
    pay("01-101", QStringLiteral("现金"), yuan("0.02"));

    CollectionRateReport whole(*db.dm);
    whole.compute({QStringLiteral("2024-02-01"), QStringLiteral("2024-03-31"), {}, {}}, QStringLiteral("2024-03-31"));
    EXPECT_EQ(whole.total().discount, yuan("0.02"));
    EXPECT_EQ(whole.total().collected(), yuan("2.98"));

    CollectionRateReport march(*db.dm);
    march.compute({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}}, QStringLiteral("2024-03-31"));
    CollectionRateReport february(*db.dm);
    february.compute({QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"), {}, {}}, QStringLiteral("2024-02-29"));
    EXPECT_EQ(march.total().billed, yuan("2.00"));
    // Checks the sum and not which month bears which fen. It holds only if the shares are worked
    // out over the whole receipt; dividing 0.02 among the rows inside the range would give March
    // the full 0.02 and February another 0.02.
    EXPECT_EQ(march.total().discount + february.total().discount, yuan("0.02"));
    Money items;
    for (const Line& l : march.byItem()) items += l.amounts.discount;
    EXPECT_EQ(items, march.total().discount);
}

// Days are counted past the deadline, so zero is the deadline itself and a negative number lies
// before it. The upper limit belongs to the younger age: 30 is still in the first band and 31
// opens the next.
TEST(CollectionRateAges, DaysPastTheDeadlineAtTheEdges) {
    const struct {
        qint64 days;
        Age age;
    } cases[] = {{-5, Age::NotDue},        {0, Age::NotDue},         {1, Age::Days1To30},    {30, Age::Days1To30},
                 {31, Age::Days31To90},    {90, Age::Days31To90},    {91, Age::Days91To180}, {180, Age::Days91To180},
                 {181, Age::Days181To365}, {365, Age::Days181To365}, {366, Age::Over365}};
    for (const auto& c : cases) EXPECT_EQ(ageForDays(c.days), c.age) << c.days;
}

TEST_F(CollectionRateTest, TheStatementCountsTheDaysFromTheDeadlineTextAtTheEdges) {
    // One house per edge, each owing 1.00 due that many days before 2024-12-31 (a leap year).
    const QDate asOf(2024, 12, 31);
    // Both sides of each limit, in rising order; expected holds the matching age at the same
    // index.
    const int edges[] = {0, 1, 30, 31, 90, 91, 180, 181, 365, 366};
    const Age expected[] = {Age::NotDue,      Age::Days1To30,    Age::Days1To30,    Age::Days31To90,
                            Age::Days31To90,  Age::Days91To180,  Age::Days91To180,  Age::Days181To365,
                            Age::Days181To365, Age::Over365};
    for (int d : edges) {
        // Padding to three digits makes the order by house number the same as the order of the
        // edges, D-000 to D-366, so row i of the report can be compared with edges[i].
        const QByteArray house = QByteArray("D-") + QByteArray::number(d).rightJustified(3, '0');
        // The fee period is the same for the whole set and just the deadline moves. As 2024 has
        // 366 days, 365 days back is 2024-01-01 and 366 days back is 2023-12-31.
        addFee(house.constData(), "一号楼", "物业费", "1.00", "2023-01-01", "2023-01-31",
               dateText(asOf.addDays(-d)).toUtf8().constData());
    }
    addFee("D-none", "一号楼", "物业费", "1.00", "2023-01-01", "2023-01-31", "");  // no deadline: not yet due

    CollectionRateReport report(*db.dm);
    report.compute({QStringLiteral("2023-01-01"), dateText(asOf), {}, {}}, dateText(asOf));
    ASSERT_EQ(report.ageingHouses().size(), 11u);
    for (int i = 0; i < 10; ++i) {
        const AgeingRow& r = report.ageingHouses()[size_t(i)];
        SCOPED_TRACE(r.house.toStdString());
        EXPECT_EQ(r.house, QStringLiteral("D-%1").arg(edges[i], 3, 10, QLatin1Char('0')));
        // The full 1.00 has to stand in one age and zero in the others, which also catches an
        // amount counted twice.
        for (int a = 0; a < kAgeCount; ++a) EXPECT_EQ(r.ages[a], a == int(expected[i]) ? yuan("1.00") : Money()) << a;
    }
    // D-none sorts after the digits, so the house without a deadline is the last of the eleven.
    EXPECT_EQ(report.ageingHouses()[10].ages[int(Age::NotDue)], yuan("1.00"));
    const AgeingRow total = report.ageingTotal();
    // Listed in the order of the Age values. Five ages hold two houses; the first has the one due
    // that day and the one without a deadline, and the last has just the 366-day house. Together
    // they make 11.00.
    const char* perAge[] = {"2.00", "2.00", "2.00", "2.00", "2.00", "1.00"};
    for (int a = 0; a < kAgeCount; ++a) EXPECT_EQ(total.ages[a], yuan(perAge[a])) << a;
}

TEST_F(CollectionRateTest, WindowListsPrintsAndExportsTheFigures) {
    addMarchFee("01-101", "一号楼", "物业费", "120.35");
    addMarchFee("02-101", "二号楼", "物业费", "88.88");
    addMarchFee("02-101", "二号楼", "水费", "0.10", "2024-04-10");
    pay("01-101", QStringLiteral("现金"), yuan("0.35"));

    TsfltjForm form(*db.dm);
    // Opened in April it shows March, the last whole month, whose fees end on its last day.
    setTodayForTesting(QDate(2024, 4, 3));
    ASSERT_TRUE(form.prepare());
    EXPECT_EQ(form.fromBox()->dateText(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(form.toBox()->dateText(), QStringLiteral("2024-03-31"));
    const QString firstView = form.totalsLabel()->text();
    setTodayForTesting(QDate(2024, 1, 10));  // over a year's end
    ASSERT_TRUE(form.prepare());
    EXPECT_EQ(form.fromBox()->dateText(), QStringLiteral("2023-12-01"));
    EXPECT_EQ(form.toBox()->dateText(), QStringLiteral("2023-12-31"));
    setTodayForTesting(QDate(2024, 3, 20));
    ASSERT_TRUE(form.prepare());
    EXPECT_EQ(form.estateList()->itemText(0), kAllEstates);
    EXPECT_EQ(form.buildingList()->count(), 3);  // 所有楼宇, 一号楼, 二号楼
    form.fromBox()->setDate(QDate(2024, 3, 1));
    form.toBox()->setDate(QDate(2024, 3, 31));
    form.compute();
    EXPECT_EQ(form.totalsLabel()->text(),
              QStringLiteral("合计　应收金额：209.33　实收金额：120.00　优惠金额：0.35　欠费金额：88.98　收费率：57.49%"));
    EXPECT_EQ(firstView, form.totalsLabel()->text());  // the first view was March's figures
    for (int page = 0; page < 4; ++page) {
        QAbstractItemModelTester tester(form.grid(TsfltjForm::Page(page))->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    Dataset* houses = form.logic().ageingHouseList();
    ASSERT_EQ(houses->recordCount(), 1);
    EXPECT_EQ(houses->value(0, QStringLiteral("逾期1至30天")).toDouble(), 88.88);
    EXPECT_EQ(houses->value(0, QStringLiteral("未到期")).toDouble(), 0.10);

    // Printed: the per-item list with its totals; the ageing per building with its columns.
    TsfltjreportForm rate;
    ASSERT_TRUE(form.logic().fillRateReport(rate, false));
    QStringList texts = reporttest::pageTexts(rate.render(), 0);
    for (const char* t : {"收费率统计报表（按费项）", "统计日期：2024-03-01 至 2024-03-31", "统计范围：所有小区", "物业费",
                          "209.23", "120.00", "88.88", "57.52%", "0.10", "0.00%", "209.33", "88.98",
                          "合计收费率：57.49%"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " in " << texts.join('|').toStdString();
    TqfzlreportForm ageing;
    ASSERT_TRUE(form.logic().fillAgeingReport(ageing, false));
    texts = reporttest::pageTexts(ageing.render(), 0);
    for (const char* t : {"欠费账龄分析表（按楼宇）", "截至日期：2024-03-31", "二号楼", "户数", "1-30天", "88.98"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " in " << texts.join('|').toStdString();

    // Exported as the grid shows it.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("账龄.csv"));
    ASSERT_EQ(exportRows(*houses, houses->fieldNames(), csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("02-101"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("88.98"))) << text.toStdString();

    // The houses chosen for reminders, with what each owes.
    form.pages()->setCurrentIndex(TsfltjForm::AgeingHousePage);
    form.grid(TsfltjForm::AgeingHousePage)->selectRow(0);
    const auto chosen = form.selectedHouses();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].house, QStringLiteral("02-101"));
    EXPECT_EQ(chosen[0].total(), yuan("88.98"));
    form.reject();
}

// The charts read the ageing per building by a statement of their own: it agrees with the
// report's, building by building and age by age, at the edges of every age and with a house
// that owes in two buildings, one without a house number and one without a deadline.
TEST_F(CollectionRateTest, TheChartsAgeingPerBuildingIsTheReportsOverAllDates) {
    const QDate asOf(2024, 12, 31);
    for (int d : {0, 1, 30, 31, 90, 91, 180, 181, 365, 366}) {
        const QByteArray house = QByteArray("D-") + QByteArray::number(d / 100);
        const char* building = d % 2 ? "一号楼" : "二号楼";
        addFee(house.constData(), building, "物业费", "1.25", "2019-01-01", "2019-01-31",
               dateText(asOf.addDays(-d)).toUtf8().constData());
    }
    addFee("D-9", "一号楼", "物业费", "2.00", "2023-01-01", "2023-01-31", "");
    data.fee().in("春园", "二号楼").amount("3.50").period("2024-01-01", "2024-01-31").deadline("2024-02-10").paid(false);
    data.build();
    addFee("D-paid", "一号楼", "物业费", "9.00", "2024-01-01", "2024-01-31", "2024-02-10");
    exec(QStringLiteral("update [物业费明细] set [是否已缴]=1 where [门牌号]='D-paid'"));

    CollectionRateReport report(*db.dm);
    report.compute({QStringLiteral("0000-01-01"), QStringLiteral("9999-12-31"), {}, {}}, dateText(asOf));
    const std::vector<AgeingRow> charts = CollectionRateReport::buildingAgeing(db.conn(), dateText(asOf));
    ASSERT_EQ(charts.size(), 2u);
    ASSERT_EQ(charts.size(), report.ageingBuildings().size());
    for (size_t i = 0; i < charts.size(); ++i) {
        const AgeingRow& want = report.ageingBuildings()[i];
        SCOPED_TRACE(want.building.toStdString());
        EXPECT_EQ(charts[i].estate, want.estate);
        EXPECT_EQ(charts[i].building, want.building);
        EXPECT_EQ(charts[i].houseCount, want.houseCount);
        for (int a = 0; a < kAgeCount; ++a) EXPECT_EQ(charts[i].ages[a], want.ages[a]) << a;
    }
    EXPECT_EQ(charts[0].houseCount, 4);  // 一号楼: D-0, D-1, D-3 and D-9
    EXPECT_EQ(charts[1].houseCount, 4);  // 二号楼: D-0, D-1, D-3 and the row without a house number
}

// The amounts are added up as the rows come: rows of twelve buildings and two items interleaved
// (more than the few groups it keeps at hand), one without a building, all land on their line.
TEST_F(CollectionRateTest, AmountsOfInterleavedRowsLandOnTheirLines) {
    Money expected[13][2];
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b <= 12; ++b)
            for (int item = 0; item < 2; ++item) {
                const QByteArray building = b == 12 ? QByteArray() : "B" + QByteArray::number(b);
                const QByteArray amount = QByteArray::number(b + 1) + "." + QByteArray::number(round * 2 + item + 1) + "5";
                addFee("X-1", building.constData(), item ? "水费" : "物业费", amount.constData(), "2024-03-01",
                       "2024-03-31", "2024-03-10");
                expected[b][item] += yuan(amount.constData());
            }
    CollectionRateReport report(*db.dm);
    report.compute({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}}, QStringLiteral("2024-03-31"));
    ASSERT_EQ(report.byBuilding().size(), 13u);
    Money total, water;
    for (int b = 0; b <= 12; ++b) {
        const QString name = b == 12 ? QString() : QStringLiteral("B%1").arg(b);
        const Line* line = lineOf(report.byBuilding(), name, true);
        ASSERT_NE(line, nullptr) << b;
        EXPECT_EQ(line->amounts.billed, expected[b][0] + expected[b][1]) << b;
        total += expected[b][0] + expected[b][1];
        water += expected[b][1];
    }
    EXPECT_EQ(report.total().billed, total);
    const Line* item = lineOf(report.byItem(), QStringLiteral("水费"), false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->amounts.billed, water);
}

// The owners of a few houses are looked up one by one; a row without a house number has every
// house record read instead: the same owners and mobiles either way.
TEST_F(CollectionRateTest, TheOwingHousesCarryTheOwnerAndMobileOfTheirRecord) {
    addMarchFee("01-101", "一号楼", "物业费", "10.00");
    addMarchFee("01-102", "一号楼", "物业费", "20.00");
    CollectionRateReport report(*db.dm);
    const Scope march{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}};
    for (bool withoutNumber : {false, true}) {
        SCOPED_TRACE(withoutNumber ? "a row without a house number" : "numbered houses only");
        if (withoutNumber) addMarchFee("", "一号楼", "物业费", "30.00");
        report.compute(march, QStringLiteral("2024-03-31"));
        std::map<QString, std::pair<QString, QString>> owners;
        for (const AgeingRow& r : report.ageingHouses()) owners[r.house] = {r.owner, r.mobile};
        std::map<QString, std::pair<QString, QString>> expected{
            {QStringLiteral("01-101"), {QStringLiteral("张三"), QStringLiteral("13800138001")}},
            {QStringLiteral("01-102"), {QStringLiteral("李四"), QStringLiteral("13800138002")}}};
        if (withoutNumber) expected[QString()] = {QString(), QString()};
        EXPECT_EQ(owners, expected);
    }
}
