// The collection rate's way to a scope's fee rows on the file (by the period end, the reversed
// periods apart, added up as they come) gives the lines the plain grouping statement gives, for rows
// of every shape: periods crossing either end of the range, reversed periods, missing or empty
// dates, a period end with a time, other estates and buildings, late fees, paid and unpaid rows.
#include "collection/collection_rate.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace collection_rate;

namespace {

struct FeeRow {
    const char* estate;
    const char* building;
    const char* item;
    const char* amount;  // nullptr: no amount
    const char* from;    // nullptr: no 上次日期
    const char* to;      // nullptr: no 本次日期
    int paid;
};

const FeeRow kRows[] = {
    {"春园", "一号楼", "物业费", "120.50", "2024-03-01", "2024-03-31", 1},
    {"春园", "一号楼", "物业费", "120.50", "2024-03-01", "2024-03-31", 0},
    {"春园", "一号楼", "水费", "33.07", "2024-03-01", "2024-03-31 12:00:00", 1},
    {"春园", "一号楼", "水费", "9.99", "2024-02-15", "2024-03-14", 1},    // starts before the range
    {"春园", "一号楼", "水费", "8.01", "2024-03-16", "2024-04-15", 0},    // ends after it
    {"春园", "二号楼", "物业费", "77.00", "2024-03-05", "2024-02-20", 1},  // reversed, ends before the range
    {"春园", "二号楼", "物业费", "66.60", "2024-03-20", "2024-03-10", 0},  // reversed, inside
    {"春园", "二号楼", "物业费", "55.50", "2024-04-02", "2024-03-10", 0},  // reversed, starts after the range
    {"春园", "二号楼", "物业费", "5.55", "2024-04-20", "2024-04-10", 1},   // reversed, after the range
    {"春园", "二号楼", "物业费", "44.40", "2024-03-02", "", 1},            // empty end
    {"春园", "二号楼", "物业费", "4.40", "", "2024-03-02", 1},             // empty start
    {"春园", "二号楼", "物业费", "3.30", nullptr, "2024-03-02", 0},        // no start
    {"春园", "二号楼", "物业费", "2.20", "2024-03-02", nullptr, 0},        // no end
    {"春园", "二号楼", "滞纳金", "1.25", "2024-03-11", "2024-03-11", 1},
    {"春园", "二号楼", "滞纳金", nullptr, "2024-03-11", "2024-03-11", 0},
    {"秋园", "一号楼", "物业费", "500.05", "2024-03-01", "2024-03-31", 1},
    {"秋园", "三号楼", "电费", "-12.34", "2024-03-31", "2024-03-31", 0},
    {"秋园", "三号楼", "电费", "0.01", "2023-12-01", "2023-12-31", 0},
    {"秋园", "三号楼", "电费", "0.02", "2024-04-01", "2024-04-30", 1},
};

struct Case {
    const char* name;
    Scope scope;
};

const Case kCases[] = {
    {"the month", {"2024-03-01", "2024-03-31", "", ""}},
    {"one estate", {"2024-03-01", "2024-03-31", "春园", ""}},
    {"one building", {"2024-03-01", "2024-03-31", "春园", "二号楼"}},
    {"a building of that name in every estate", {"2024-03-01", "2024-03-31", "", "一号楼"}},
    {"one day", {"2024-03-11", "2024-03-11", "", ""}},
    {"the last day", {"2024-03-31", "2024-03-31", "", ""}},
    {"the first half", {"2024-03-01", "2024-03-15", "", ""}},
    {"a range without rows", {"2025-01-01", "2025-01-31", "", ""}},
    {"the whole history", {"2000-01-01", "2030-12-31", "", ""}},
};

using Totals = std::map<std::tuple<QString, QString, QString>, std::pair<qint64, qint64>>;

Totals totalsOf(const std::vector<Line>& lines) {
    Totals t;
    for (const Line& l : lines) {
        auto& [billed, settled] = t[{l.estate, l.building, l.item}];
        billed += l.amounts.billed.fen();
        settled += l.amounts.settled.fen();
    }
    return t;
}

class CollectionRateRowPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (db.conn().isServer()) GTEST_SKIP() << "the server groups the rows itself";
        TestData data(db.conn());
        for (const FeeRow& r : kRows) {
            auto row = data.fee("1-101", r.item).in(r.estate, r.building).paid(r.paid).receipt("");
            // A row may lack its amount or its dates: written as NULL.
            row.set("应交费用", r.amount ? QVariant(QString::fromUtf8(r.amount).toDouble()) : QVariant());
            row.set("上次日期", r.from ? QVariant(QString::fromUtf8(r.from)) : QVariant());
            row.set("本次日期", r.to ? QVariant(QString::fromUtf8(r.to)) : QVariant());
        }
        data.build();
    }
    // The plain statement that groups the rows (the one the server runs).
    Totals grouped(const Scope& s) {
        Totals t;
        Statement st(db.conn(), statementTexts().value(0));
        st.bind(QStringLiteral("day1"), s.fromDay);
        st.bind(QStringLiteral("time2"), s.toDay + QStringLiteral(" 23:59:59"));
        st.bind(QStringLiteral("xq"), s.estate);
        st.bind(QStringLiteral("ly"), s.building);
        while (st.step())
            t[{st.value(0).toString(), st.value(1).toString(), st.value(2).toString()}] = {st.value(3).toLongLong(),
                                                                                         st.value(4).toLongLong()};
        return t;
    }

    TestDatabase db;
};

}  // namespace

TEST_F(CollectionRateRowPathsTest, TheFilesWayGivesTheGroupedLinesForRowsOfEveryShape) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(totalsOf(amountLines(db.conn(), c.scope)), grouped(c.scope));
    }
}

TEST_F(CollectionRateRowPathsTest, TheAgeingOwesWhatTheUnpaidRowsOfTheScopeAddUpTo) {
    // The unpaid rows of the scope written plainly, against the ageing that reads them by their
    // period's start, the reversed periods apart.
    CollectionRateReport report(*db.dm);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Statement st(db.conn(), QStringLiteral(
            "select [所属小区],[所属楼宇],coalesce(sum(cast(round([应交费用]*100) as integer)),0) from [物业费明细] "
            "where [是否已缴]=0 and [上次日期]>=:day1 and [本次日期]<=:time2 and (:xq='' or [所属小区]=:xq) "
            "and (:ly='' or [所属楼宇]=:ly) group by [所属小区],[所属楼宇] having count([应交费用])>0"));
        st.bind(QStringLiteral("day1"), c.scope.fromDay);
        st.bind(QStringLiteral("time2"), c.scope.toDay + QStringLiteral(" 23:59:59"));
        st.bind(QStringLiteral("xq"), c.scope.estate);
        st.bind(QStringLiteral("ly"), c.scope.building);
        std::map<std::pair<QString, QString>, qint64> expected, owed;
        while (st.step()) expected[{st.value(0).toString(), st.value(1).toString()}] = st.value(2).toLongLong();
        report.compute(c.scope, c.scope.toDay);
        for (const AgeingRow& b : report.ageingBuildings()) owed[{b.estate, b.building}] += b.total().fen();
        EXPECT_EQ(owed, expected);
    }
}

TEST_F(CollectionRateRowPathsTest, AMonthHoldsTheRowsWhosePeriodLiesInItReversedOnesIncluded) {
    // 春园 二号楼 物业费 in March: the reversed periods ending in February (77.00 paid), inside
    // (66.60 unpaid) and starting in April (55.50 unpaid), the empty end (44.40 paid); not the
    // reversed one wholly in April, nor the rows without a start or an end, nor the empty start
    // (it comes before the first day).
    const Scope march{"2024-03-01", "2024-03-31", "春园", "二号楼"};
    const Totals lines = totalsOf(amountLines(db.conn(), march));
    const auto it = lines.find({QStringLiteral("春园"), QStringLiteral("二号楼"), QStringLiteral("物业费")});
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(it->second, (std::pair<qint64, qint64>{24350, 12140}));
}

namespace {

// Paid rows with the receipts that paid them: a receipt's rows in and out of March, reversed
// periods, other estates; receipts with and without a discount.
struct PaidRow {
    const char* receipt;
    const char* estate;
    const char* building;
    const char* item;
    const char* amount;
    const char* from;
    const char* to;
};

const PaidRow kPaidRows[] = {
    {"A", "春园", "一号楼", "物业费", "30.00", "2024-03-01", "2024-03-31"},
    {"A", "春园", "一号楼", "水费", "10.00", "2024-02-01", "2024-02-29"},     // before March
    {"A", "春园", "二号楼", "物业费", "20.00", "2024-03-20", "2024-03-10"},   // reversed, inside
    {"B", "秋园", "一号楼", "物业费", "1.00", "2024-02-01", "2024-02-29"},
    {"B", "秋园", "一号楼", "物业费", "1.00", "2024-03-01", "2024-03-31"},
    {"B", "秋园", "一号楼", "物业费", "1.00", "2024-04-01", "2024-04-30"},
    {"C", "春园", "一号楼", "物业费", "40.00", "2024-03-01", "2024-03-31"},   // no discount
    {"D", "春园", "二号楼", "电费", "8.00", "2024-04-01", "2024-04-30"},      // after March only
    {"E", "春园", "二号楼", "电费", "6.00", "2024-04-02", "2024-03-15"},      // reversed, starts after March
    {"E", "秋园", "三号楼", "电费", "3.00", "2024-03-15", "2024-03-15"},
};

const std::pair<const char*, const char*> kDiscounts[] = {
    {"A", "1.00"}, {"B", "0.02"}, {"C", "0.00"}, {"D", "5.00"}, {"E", "0.30"}};

class CollectionRateDiscountWaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (db.conn().isServer()) GTEST_SKIP() << "the server finds the discounted receipts one way only";
        TestData data(db.conn());
        for (const PaidRow& r : kPaidRows)
            data.fee("1-101", QString::fromUtf8(r.item))
                .in(QString::fromUtf8(r.estate), QString::fromUtf8(r.building))
                .amount(r.amount)
                .period(QString::fromUtf8(r.from), QString::fromUtf8(r.to))
                .paidOn(QString::fromUtf8(r.receipt), QStringLiteral("2024-05-01 10:00:00"));
        // An unpaid row that names a discounted receipt is no row that receipt paid.
        data.fee("1-101", QStringLiteral("物业费")).in(QStringLiteral("春园"), QStringLiteral("一号楼")).amount("500.00")
            .period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")).paid(false).receipt(QStringLiteral("A"));
        for (const auto& [number, discount] : kDiscounts)
            data.receipt(QString::fromUtf8(number), QStringLiteral("1-101"), QStringLiteral("2024-05-01 10:00:00"))
                .discount(TestData::yuan(discount));
        data.build();
    }
    std::map<std::tuple<QString, QString, QString>, qint64> discounts(const Scope& s, DiscountWay way) {
        std::vector<Line> lines = amountLines(db.conn(), s);
        addDiscounts(db.conn(), s, way, lines);
        std::map<std::tuple<QString, QString, QString>, qint64> out;
        for (const Line& l : lines) out[{l.estate, l.building, l.item}] = l.amounts.discount.fen();
        return out;
    }

    TestDatabase db;
};

}  // namespace

TEST_F(CollectionRateDiscountWaysTest, BothWaysShareTheSameDiscountsOut) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(discounts(c.scope, DiscountWay::FromRange), discounts(c.scope, DiscountWay::FromReceipts));
    }
}

TEST_F(CollectionRateDiscountWaysTest, MarchGetsItsRowsSharesOfEveryReceiptThatPaidOne) {
    // A's 1.00 over 30 + 10 + 20: 0.50, 0.16 + the fen left (largest remainder, February's water),
    // 0.33. B's 0.02 over three 1.00 rows: the two earliest rows get a fen each (February, March).
    // E's 0.30 over 6 + 3: 0.20 to the reversed April row (in March by its end), 0.10. D is April's.
    const std::map<std::tuple<QString, QString, QString>, qint64> expected{
        {{"春园", "一号楼", "物业费"}, 50}, {{"春园", "二号楼", "物业费"}, 33}, {{"秋园", "一号楼", "物业费"}, 1},
        {{"春园", "二号楼", "电费"}, 20},   {{"秋园", "三号楼", "电费"}, 10}};
    for (DiscountWay way : {DiscountWay::FromRange, DiscountWay::FromReceipts}) {
        SCOPED_TRACE(int(way));
        EXPECT_EQ(discounts({"2024-03-01", "2024-03-31", "", ""}, way), expected);
    }
}
