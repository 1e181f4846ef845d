// The common meters with their users, and the record of meter changes: a meter goes with its own
// users only; a change is pending until a ledger bills it, and a ledger saved again finds its own.
#include "estate/common_meter_rows.h"
#include "estate/meter_change_rows.h"
#include "storage/sql_helpers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Flattens a meter's users to "house/owner" strings in the order the query returns them, so a
// single list comparison checks membership, owner names and order together.
QStringList usersOf(Connection& conn, const char* meter) {
    QStringList out;
    for (const auto& u : common_meter_rows::usersOf(conn, QString::fromUtf8(meter))) out << u.house + u'/' + u.owner;
    return out;
}

TEST(CommonMeterRows, AMeterGoesWithItsOwnUsersAndAHouseLeavesEveryMeter) {
    TestConnection db;
    Connection& c = db.conn;
    common_meter_rows::addMeter(c, QStringLiteral("G1"), QStringLiteral("电梯费"), QStringLiteral("按户"));
    common_meter_rows::addMeter(c, QStringLiteral("G2"), QStringLiteral("电梯费"), QStringLiteral("按户"));
    {
        // The inner block ends this object's life before the first read below.
        common_meter_rows::NewMeterUsers users(c);
        // House 01-102 goes in ahead of 01-101, yet G1's list is expected with 01-101 first, so
        // insertion order can't satisfy the check.
        users.add(QStringLiteral("G1"), QStringLiteral("01-102"), QStringLiteral("李四"));
        users.add(QStringLiteral("G1"), QStringLiteral("01-101"), QStringLiteral("张三"));
        users.add(QStringLiteral("G2"), QStringLiteral("01-101"), QStringLiteral("张三"));
        users.add(QStringLiteral("G2"), QStringLiteral("01-103"), QStringLiteral("王五"));
    }
    EXPECT_EQ(common_meter_rows::metersOfItem(c, QStringLiteral("电梯费")), (QStringList{"G1", "G2"}));
    EXPECT_EQ(usersOf(c, "G1"), (QStringList{"01-101/张三", "01-102/李四"}));
    EXPECT_EQ(common_meter_rows::userCount(c, QStringLiteral("G2")), 2);

    // No meter is passed: the new owner name has to reach the house's row under G2 by house number
    // alone.
    common_meter_rows::nameOwner(c, QStringLiteral("01-101"), QStringLiteral("赵六"));
    // G2 had two users, 01-101 and 01-103, so dropping this house leaves one.
    common_meter_rows::forgetHouse(c, QStringLiteral("01-103"));
    EXPECT_EQ(usersOf(c, "G2"), (QStringList{"01-101/赵六"}));

    // House 01-101 uses both meters. Removing G1 must take G1's user rows with it but keep the
    // same house under G2, which a delete by house would lose.
    common_meter_rows::removeMeter(c, QStringLiteral("G1"));
    EXPECT_EQ(common_meter_rows::metersOfItem(c, QStringLiteral("电梯费")), (QStringList{"G2"}));
    EXPECT_EQ(common_meter_rows::userCount(c, QStringLiteral("G1")), 0);
    EXPECT_EQ(usersOf(c, "G2"), (QStringList{"01-101/赵六"}));

    common_meter_rows::renameItem(c, QStringLiteral("电梯费"), QStringLiteral("公共电费"));
    EXPECT_TRUE(common_meter_rows::metersOfItem(c, QStringLiteral("电梯费")).isEmpty());
    EXPECT_EQ(common_meter_rows::metersOfItem(c, QStringLiteral("公共电费")), (QStringList{"G2"}));
}

TEST(MeterChangeRows, AChangeIsPendingUntilALedgerBillsItAndThatLedgerFindsItAgain) {
    TestConnection db;
    Connection& c = db.conn;
    // The changes built here differ only in their date, so the date alone tells which one a lookup
    // found.
    const auto change = [](const char* date) {
        return meter_change_rows::MeterChange{0, QStringLiteral("M1"), QStringLiteral("01-101"), QStringLiteral("F1"),
                                              12.3456, 0.004, QString::fromUtf8(date), QStringLiteral("换表"),
                                              QStringLiteral("经手人")};
    };
    meter_change_rows::add(c, change("2024-01-10"));
    const auto first = meter_change_rows::pending(c, QStringLiteral("M1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->date, QStringLiteral("2024-01-10"));
    EXPECT_DOUBLE_EQ(first->oldFinal, 12.35);  // kept to 2 decimals
    // 0.004 rounds down to 0.00, while 12.3456 above rounds up to 12.35; cutting off the digits
    // would have given 12.34.
    EXPECT_DOUBLE_EQ(first->newFirst, 0.0);
    EXPECT_FALSE(meter_change_rows::pending(c, QStringLiteral("M2")));

    // The January change is billed before the February one is added, so M1 has just one unbilled
    // change at each lookup.
    meter_change_rows::markBilled(c, first->id, QStringLiteral("L1"));
    EXPECT_FALSE(meter_change_rows::pending(c, QStringLiteral("M1")));
    meter_change_rows::add(c, change("2024-02-10"));

    const auto second = meter_change_rows::pending(c, QStringLiteral("M1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->date, QStringLiteral("2024-02-10"));
    meter_change_rows::markBilled(c, second->id, QStringLiteral("L2"));

    // With both billed, a ledger saved again finds the change it billed, and no other.
    struct Case {
        const char* ledger;
        const char* date;  // of the change found; nullptr: none
    };
    // L3 billed nothing, so it must find nothing even though M1 has two billed changes.
    const Case cases[] = {{"", nullptr}, {"L1", "2024-01-10"}, {"L2", "2024-02-10"}, {"L3", nullptr}};
    for (const Case& k : cases) {
        const auto found = meter_change_rows::pending(c, QStringLiteral("M1"), QString::fromUtf8(k.ledger));
        if (!k.date) {
            EXPECT_FALSE(found) << k.ledger;
            continue;
        }
        // A failure here leaves the whole test, so the remaining ledgers go unchecked; it also
        // keeps the next line from dereferencing an empty result.
        ASSERT_TRUE(found) << k.ledger;
        EXPECT_EQ(found->date, QString::fromUtf8(k.date)) << k.ledger;
    }
}

}  // namespace
