// The houses shared by the subsystems: the balance and its vouchers, the estate trees, the house
// lists' filters, the name and code lookups and the current readings.
#include "estate/current_readings.h"
#include "estate/estate_lookups.h"
#include "books/prepayment_vouchers.h"
#include "estate/house_account.h"
#include "estate/house_list_filters.h"
#include "estate/house_tree.h"
#include "common/dates.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Two estates: 青禾苑 (code 90) with buildings 1号楼 (three houses, two with owners) and 2号楼
// (one house without an owner); 松园 (code 91) with 3号楼 (one owned house).
void plantRegister(Connection& conn) {
    // Rows are queued on this builder and written for the connection by build() at the end, so a
    // test that calls this helper finds the whole register in place.
    TestData data(conn);
    data.estate("90", "青禾苑");
    data.estate("91", "松园");
    data.building("9001", "1号楼", "90");
    data.building("9002", "2号楼", "90");
    data.building("9101", "3号楼", "91");
    // Columns are house number, building code, estate code and owner. 90-0103 stands before
    // 90-0101 on purpose for the tests: a list that comes back sorted was then sorted by the code
    // under test and not by the order of planting. An empty owner marks a house nobody owns.
    const char* houses[][4] = {{"90-0103", "9001", "90", "陈明"}, {"90-0101", "9001", "90", "张三"},
                               {"90-0102", "9001", "90", ""},     {"90-0201", "9002", "90", ""},
                               {"91-0101", "9101", "91", "李四"}};
    // in() takes the estate before the building, the reverse of the array's columns, hence h[2]
    // before h[1]. Each house starts with a written balance of zero, so later sums begin from a
    // known amount.
    for (auto& h : houses) data.house(h[0]).in(h[2], h[1]).owner(h[3]).balance(Money());
    data.build();
}

// Runs a query whose first value is a number, such as count(*), and returns it as an int. The SQL
// goes in as it is, without bound values, so callers pass fixed text.
int count(Connection& conn, const QString& sql) {
    Statement st(conn, sql);
    return st.scalar().toInt();
}

// Writes four vouchers over two houses and checks two things that must agree: the running number,
// which is shared by the houses, and the balance, which is kept per house.
TEST(HouseAccount, VouchersAreNumberedInTurnAndTheBalanceIsTheirSum) {
    TestDatabase db;
    plantRegister(db.conn());
    // For 90-0101 the moves give 100.10 - 30.05 + 0.01 = 70.06. The move of 91-0101 sits between
    // them, so a number or balance that mixed up the houses would show.
    const char* moves[][2] = {{"90-0101", "100.10"}, {"91-0101", "20.00"}, {"90-0101", "-30.05"}, {"90-0101", "0.01"}};
    QStringList numbers;
    for (auto& m : moves) {
        // Every voucher gets a transaction of its own, committed before the next begins, so the
        // next number has to follow from what is already stored.
        Transaction t(db.conn());
        const WrittenVoucher w = writeBalanceVoucher(
            *db.dm, {QString::fromUtf8(m[0]), QStringLiteral("业主"), QStringLiteral("预收款"), QStringLiteral("经手"),
                     *Money::parse(QString::fromUtf8(m[1]))});
        t.commit();
        numbers << w.number;
    }
    // A number is PZ, the day as yyMMdd and a four-digit counter. The counter runs on from 0001 to
    // 0004 although the second voucher belongs to another house.
    const QString day = QStringLiteral("PZ") + today().toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ(numbers, (QStringList{day + "0001", day + "0002", day + "0003", day + "0004"}));
    EXPECT_EQ(houseBalance(db.conn(), QStringLiteral("90-0101")).toString(), QStringLiteral("70.06"));
    EXPECT_EQ(houseBalance(db.conn(), QStringLiteral("91-0101")).toString(), QStringLiteral("20.00"));
    // The balance is held with the house and the vouchers in their own table. Comparing the stored
    // sum with the balance catches a write that reached one and not the other.
    for (const char* house : {"90-0101", "91-0101"}) {
        Statement sum(db.conn(), QStringLiteral("select sum([金额]) from [预收款] where [门牌号]=:mph"));
        sum.bind(QStringLiteral("mph"), QString::fromUtf8(house));
        EXPECT_EQ(Money::fromDouble(sum.scalar().toDouble()), houseBalance(db.conn(), QString::fromUtf8(house)))
            << house;
    }
}

// A voucher for an unknown house must fail as a whole: the message is the one shown to the user,
// and the voucher table has as many rows afterwards as before.
TEST(HouseAccount, AHouseThatIsGoneGetsNoVoucherAndNoBalance) {
    TestDatabase db;
    plantRegister(db.conn());
    const int before = count(db.conn(), QStringLiteral("select count(*) from [预收款]"));
    try {
        // The transaction lives inside the try block, so the exception destroys it before commit()
        // is reached, and the count below is taken after that.
        Transaction t(db.conn());
        writeBalanceVoucher(*db.dm, {QStringLiteral("99-9999"), QStringLiteral("无"), QStringLiteral("预收款"),
                                     QStringLiteral("经手"), *Money::parse(QStringLiteral("5.00"))});
        t.commit();
        // Reached when nothing was thrown. ADD_FAILURE records the failure and lets the test go on
        // to the count.
        ADD_FAILURE() << "a voucher was written for a house that is not there";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此房屋已不存在！"));
    }
    EXPECT_EQ(count(db.conn(), QStringLiteral("select count(*) from [预收款]")), before);
    EXPECT_THROW(houseBalance(db.conn(), QStringLiteral("99-9999")), AppError);
}

TEST(HouseTree, OwnedTreeListsOnlyBuildingsWithOwnersAndTheirOwnedHousesInOrder) {
    TestDatabase db;
    plantRegister(db.conn());
    const std::vector<TreeEstate> tree = loadOwnedHouseTree(*db.dm);
    const TreeEstate* qinghe = nullptr;
    const TreeEstate* songyuan = nullptr;
    // The estates are looked up by code, so the test does not depend on their order or on other
    // estates being in the tree.
    for (const TreeEstate& e : tree) {
        if (e.code == QLatin1String("90")) qinghe = &e;
        if (e.code == QLatin1String("91")) songyuan = &e;
    }
    // ASSERT ends the test here on a missing estate; the lines below dereference both pointers.
    ASSERT_NE(qinghe, nullptr);
    ASSERT_NE(songyuan, nullptr);
    EXPECT_EQ(qinghe->name, QStringLiteral("青禾苑"));
    ASSERT_EQ(qinghe->buildings.size(), 1u) << "2号楼 has no owned house";
    EXPECT_EQ(qinghe->buildings[0].name, QStringLiteral("1号楼"));
    // 90-0102 has no owner and is left out. 90-0101 comes first although it was planted after
    // 90-0103.
    EXPECT_EQ(qinghe->buildings[0].houses, (QStringList{"90-0101", "90-0103"}));
    ASSERT_EQ(songyuan->buildings.size(), 1u);
    EXPECT_EQ(songyuan->buildings[0].houses, QStringList{"91-0101"});

    // The second tree stops at buildings: 2号楼 appears here although nobody owns a house in it, and
    // the house lists stay empty.
    const std::vector<TreeEstate> all = loadEstateBuildingTree(*db.dm);
    for (const TreeEstate& e : all)
        if (e.code == QLatin1String("90")) {
            ASSERT_EQ(e.buildings.size(), 2u);
            EXPECT_TRUE(e.buildings[0].houses.isEmpty());
        }
}

TEST(HouseListFilters, ConditionsAndTreeNodesKeepTheRightRows) {
    TestDatabase db;
    plantRegister(db.conn());
    // The filters name their fields by column title, so the joins bring the estate and building
    // names into each row. Ordering by house number makes the expected lists below fixed.
    Dataset list(db.conn(), QStringLiteral("houses"),
                 QStringLiteral("select h.[门牌号],h.[业主名称],x.[小区名称],l.[楼宇名称] from [房屋信息] h "
                                "join [小区信息] x on x.[小区编号]=h.[小区编号] "
                                "join [楼宇信息] l on l.[楼宇编号]=h.[楼宇编号] order by h.[门牌号]"));
    list.open();
    // Collects the house numbers of the rows that pass the current filter; column 0 is 门牌号 in the
    // query above.
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r) out << list.value(r, 0).toString();
        return out;
    };

    // With the flag false the same call takes a building name here and an estate name next. With
    // the flag true, as for 所有小区 below, the five houses come back.
    filterByEstateOrBuilding(list, QStringLiteral("1号楼"), false);
    EXPECT_EQ(shown(), (QStringList{"90-0101", "90-0102", "90-0103"}));
    filterByEstateOrBuilding(list, QStringLiteral("松园"), false);
    EXPECT_EQ(shown(), QStringList{"91-0101"});
    filterByEstateOrBuilding(list, QStringLiteral("所有小区"), true);
    EXPECT_EQ(shown().size(), 5);

    // The conditions hold two lists of field and text. The cases put whole names of estates and
    // buildings in the first and parts of a number or owner name in the second.
    struct Case {
        const char* what;
        HouseListConditions conditions;
        QStringList expected;
    };
    // The part "  01" is trimmed to 01 and found anywhere, so 90-0201 matches through its ending.
    // The part "-01" drops 90-0201, where the dash is followed by 02. A "%" finds nothing, since
    // no house number contains that character.
    const Case cases[] = {
        {"nothing asked", {}, {"90-0101", "90-0102", "90-0103", "90-0201", "91-0101"}},
        {"an estate", {{{"小区名称", "青禾苑"}}, {}}, {"90-0101", "90-0102", "90-0103", "90-0201"}},
        {"estate and a trimmed part of the number", {{{"小区名称", "青禾苑"}}, {{"门牌号", "  01"}}},
         {"90-0101", "90-0102", "90-0103", "90-0201"}},
        {"a number part", {{}, {{"门牌号", "-01"}}}, {"90-0101", "90-0102", "90-0103", "91-0101"}},
        {"pattern characters are literal", {{}, {{"门牌号", "%"}}}, {}},
        {"an owner", {{}, {{"业主名称", "张"}}}, {"90-0101"}},
        {"both estates' building that does not match", {{{"楼宇名称", "3号楼"}}, {{"业主名称", "张"}}}, {}},
    };
    // The cases share one dataset, so each call has to replace the conditions before it. The owner
    // case expects a row straight after the "%" case left none.
    for (const Case& c : cases) {
        applyHouseListConditions(list, c.conditions);
        EXPECT_EQ(shown(), c.expected) << c.what;
    }
    // A field the list does not have is an error and not an empty result.
    EXPECT_THROW(applyHouseListConditions(list, {{{"没有的字段", "x"}}, {}}), AppError);
}

TEST(EstateLookups, NamesAndCodesBothWaysAndNothingForWhatIsNotThere) {
    TestDatabase db;
    plantRegister(db.conn());
    Connection& c = db.conn();
    EXPECT_TRUE(estate_lookups::estateNames(c).contains(QStringLiteral("松园")));
    EXPECT_EQ(estate_lookups::buildingNamesOf(c, QStringLiteral("90")), (QStringList{"1号楼", "2号楼"}));
    EXPECT_EQ(estate_lookups::estateName(c, QStringLiteral("91")), QStringLiteral("松园"));
    EXPECT_EQ(estate_lookups::buildingName(c, QStringLiteral("9101")), QStringLiteral("3号楼"));
    // value_or turns a missing code into an empty string, so a failed lookup shows as a plain
    // mismatch instead of reading an empty optional.
    EXPECT_EQ(estate_lookups::estateCode(c, QStringLiteral("青禾苑")).value_or(QString()), QStringLiteral("90"));
    EXPECT_EQ(estate_lookups::buildingCode(c, QStringLiteral("2号楼")).value_or(QString()), QStringLiteral("9002"));
    EXPECT_EQ(estate_lookups::ownerName(c, QStringLiteral("91-0101")).value_or(QString()), QStringLiteral("李四"));
    const auto place = estate_lookups::placeOfHouse(c, QStringLiteral("90-0201"));
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->estateCode, QStringLiteral("90"));
    EXPECT_EQ(place->buildingCode, QStringLiteral("9002"));

    // A missing estate name comes back as an empty string, while the code, owner and place lookups
    // answer with an empty optional. Callers have to test the two differently.
    EXPECT_EQ(estate_lookups::estateName(c, QStringLiteral("99")), QString());
    EXPECT_FALSE(estate_lookups::estateCode(c, QStringLiteral("abc")).has_value());
    EXPECT_FALSE(estate_lookups::buildingCode(c, QStringLiteral("abc")).has_value());
    EXPECT_FALSE(estate_lookups::ownerName(c, QStringLiteral("99-9999")).has_value());
    EXPECT_FALSE(estate_lookups::placeOfHouse(c, QStringLiteral("99-9999")).has_value());
}

TEST(CurrentReadings, OneRowPerHouseAndItemTheLastWrittenKept) {
    TestDatabase db;
    plantRegister(db.conn());
    Connection& c = db.conn();
    const QString water = QStringLiteral("SF01"), power = QStringLiteral("DF01");
    // A house without a reading for the item reads as zero, not as an error.
    EXPECT_EQ(current_readings::houseReading(c, QStringLiteral("90-0101"), water), 0.0);
    {
        Transaction t(c);
        current_readings::writeHouseReading(c, QStringLiteral("90-0101"), water, 12.5);
        current_readings::writeHouseReading(c, QStringLiteral("90-0101"), water, 13.5);
        // The batch form takes one item and many houses. 90-0103 is in it twice, and the later
        // value 9 must win over 7 without adding a second row.
        current_readings::writeHouseReadings(c, power, {{"90-0101", 100}, {"90-0103", 7}, {"90-0103", 9}});
        t.commit();
    }
    EXPECT_EQ(current_readings::houseReading(c, QStringLiteral("90-0101"), water), 13.5);
    EXPECT_EQ(current_readings::houseReading(c, QStringLiteral("90-0103"), power), 9.0);
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from [费项当前读数] where [门牌号]='90-0103'")), 1);
    // Two rows are right here: one for water, written twice, and one for power.
    EXPECT_EQ(count(c, QStringLiteral("select count(*) from [费项当前读数] where [门牌号]='90-0101'")), 2);
    // Clearing goes by house and takes its items together: the power reading of 100 falls back to
    // zero, while 90-0103 keeps its 9.
    current_readings::clearHouseReadings(c, QStringLiteral("90-0101"));
    EXPECT_EQ(current_readings::houseReading(c, QStringLiteral("90-0101"), power), 0.0);
    EXPECT_EQ(current_readings::houseReading(c, QStringLiteral("90-0103"), power), 9.0);
}

}  // namespace
