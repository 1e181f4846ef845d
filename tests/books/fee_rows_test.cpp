// The fee rows' shared reads and writes: which rows a removal takes (never a paid one, never a
// same-named building's of another estate), an item's new name, and a meter's recent usages.
#include "books/fee_rows.h"
#include "storage/sql_helpers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Four rows labelled by 记录人: r2 is paid, r4 lies in a same-named building of another estate.
void fourRows(Connection& conn) {
    TestData data(conn);
    data.fee("01-101", "物业费").in("东苑", "1号楼").ledger("L1").recordedBy("r1").paid(false);
    // Shares house and ledger with r1, so a removal that ignored payment would take it too.
    data.fee("01-101", "物业费").in("东苑", "1号楼").ledger("L1").recordedBy("r2").paidOn("SK1", "2024-03-05 09:00:00");
    data.fee("01-102", "物业费").in("东苑", "1号楼").ledger("L2").recordedBy("r3").paid(false);
    // Shares the ledger and the building name with r1, so a removal by building can tell it apart
    // only by the estate.
    data.fee("02-101", "物业费").in("西苑", "1号楼").ledger("L1").recordedBy("r4").paid(false);
    data.build();
}

QStringList labelsLeft(Connection& conn) {
    // The order follows 编号, so the expected lists name the rows in the order fourRows adds them.
    return readTexts(conn, QStringLiteral("select [记录人] from [物业费明细] order by [编号]"));
}

TEST(FeeRows, ARemovalTakesOnlyTheUnpaidRowsOfItsScope) {
    struct Case {
        const char* what;
        std::function<void(Connection&)> remove;
        QStringList left;
    };
    // Ledger L1 covers r1, r2 and r4, and the paid r2 stays, leaving r2 and r3. House 01-101
    // covers r1 and r2, so only r1 goes. Building 1号楼 of 东苑 covers r1 to r3, leaving r2 and r4.
    const std::vector<Case> cases = {
        {"of a ledger", [](Connection& c) { fee_rows::removeUnpaidOfLedger(c, QStringLiteral("L1")); },
         {"r2", "r3"}},
        {"of a house", [](Connection& c) { fee_rows::removeUnpaidOfHouse(c, QStringLiteral("01-101")); },
         {"r2", "r3", "r4"}},
        {"of a building",
         [](Connection& c) { fee_rows::removeUnpaidOfBuilding(c, QStringLiteral("东苑"), QStringLiteral("1号楼")); },
         {"r2", "r4"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh database, so one removal cannot affect the next.
        TestConnection db;
        fourRows(db.conn);
        c.remove(db.conn);
        EXPECT_EQ(labelsLeft(db.conn), c.left) << c.what;
    }
}

TEST(FeeRows, ANewItemNameReachesTheUnpaidRowsAndPaidCountsFollowTheHouse) {
    TestConnection db;
    fourRows(db.conn);
    fee_rows::renameUnpaidItem(db.conn, QStringLiteral("物业费"), QStringLiteral("管理费"));
    // The paid r2 keeps the old name. The rename is not limited to an estate, so r4 changes as
    // well.
    EXPECT_EQ(readTexts(db.conn, QStringLiteral("select [费项名称] from [物业费明细] order by [编号]")),
              (QStringList{"管理费", "物业费", "管理费", "管理费"}));
    // The house has two rows, r1 and r2, but only the paid one counts.
    EXPECT_EQ(fee_rows::paidCountOfHouse(db.conn, QStringLiteral("01-101")), 1);
    EXPECT_EQ(fee_rows::paidCountOfHouse(db.conn, QStringLiteral("01-102")), 0);
}

TEST(FeeRows, RecentUsagesAreTheLatestOfTheMeterLeavingOutALedger) {
    TestConnection db;
    TestData data(db.conn);
    // In the order written: usages 1, 2, none, 4 (ledger X), 5, and one of another meter.
    data.fee("01-101", "水费").meter("W1").usage(1).ledger("A");
    data.fee("01-101", "水费").meter("W1").usage(2).ledger("A");
    data.fee("01-101", "水费").meter("W1").ledger("B");
    data.fee("01-101", "水费").meter("W1").usage(4).ledger("X");
    data.fee("01-101", "水费").meter("W2").usage(9).ledger("C");
    data.fee("01-101", "水费").meter("W1").usage(5).ledger("C");
    data.build();
    const auto usages = [&](const char* except, int count) {
        return fee_rows::recentUsages(db.conn, QStringLiteral("水费"), QStringLiteral("01-101"), QStringLiteral("W1"),
                                      QString::fromUtf8(except), count);
    };
    // Read newest first: 5, then 4 is passed over as ledger X, then the row without usage counts
    // as 0, then 2. The 9 belongs to meter W2 and never appears.
    EXPECT_EQ(usages("X", 3), (std::vector<double>{5, 0, 2}));
    EXPECT_EQ(usages("", 3), (std::vector<double>{5, 4, 0}));
    // Asking for more rows than exist returns just those there are.
    EXPECT_EQ(usages("", 10), (std::vector<double>{5, 4, 0, 2, 1}));
}

TEST(FeeRows, TheLastTermsOfAHouseAreItsLatestRowOfTheItem) {
    TestConnection db;
    TestData data(db.conn);
    data.fee("01-101", "物业费").cycle(1).price(1.5).units(80).amount("120.00");
    // The later of the two 物业费 rows, so its terms are the ones expected back: 80.5 × 1.25 × 3 is
    // 301.875, rounded to 301.88. The 水费 row written after it must not count, being another item.
    data.fee("01-101", "物业费").cycle(3).price(UnitPrice::fromDouble(1.25)).units(80.5).amount("301.88");
    data.fee("01-101", "水费").cycle(1).price(4.0).units(1).amount("8.00");
    data.fee("01-102", "物业费");  // written with no terms at all
    data.build();
    fee_rows::LastRows last(db.conn, QStringLiteral("物业费"));
    const auto terms = last.ofHouse(QStringLiteral("01-101"));
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->months, 3);
    EXPECT_EQ(terms->price, UnitPrice::fromDouble(1.25));
    EXPECT_DOUBLE_EQ(terms->units, 80.5);
    EXPECT_EQ(terms->amount, TestData::yuan("301.88"));
    const auto empty = last.ofHouse(QStringLiteral("01-102"));
    // A row without terms still gives a result, filled with zeros; a house with no row of the item
    // gives none, as the last check shows.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->months, 0);
    EXPECT_EQ(empty->amount, Money());
    EXPECT_FALSE(last.ofHouse(QStringLiteral("01-103")));
}

}  // namespace
