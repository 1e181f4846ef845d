// The fee items and their assignments as their owner hands them out: the price exact to the
// thousandth both ways, empty cells read as the register means them, and each assignment write
// touching exactly the building, house or item it names.
#include "estate/fee_items.h"
#include "storage/sql_helpers.h"
#include "support/qt_printers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

using fee_items::FeeItem;

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

TEST(FeeItems, PriceIsTheSameThousandthsWrittenAndRead) {
    TestConnection db;
    const struct {
        const char* code;
        const char* price;
    } cases[] = {{"01", "0.588"}, {"02", "-2.5"}, {"03", "120.126"}, {"04", "0.001"}, {"05", "99999.999"}};
    for (const auto& c : cases) {
        const UnitPrice price = *UnitPrice::parse(QString::fromLatin1(c.price));
        fee_items::add(db.conn, {0, QString::fromLatin1(c.code), QStringLiteral("费项") + QString::fromLatin1(c.code),
                                 fee_items::kCustom, price, 2});
        const std::optional<FeeItem> read = fee_items::byCode(db.conn, QString::fromLatin1(c.code));
        ASSERT_TRUE(read.has_value()) << c.code;
        EXPECT_EQ(read->price.thousandths(), price.thousandths()) << c.price;
        EXPECT_EQ(read->months, 2) << c.code;
        EXPECT_GT(read->id, 0) << c.code;
    }
    // A changed price replaces the old one of that item only.
    fee_items::setPrice(db.conn, QStringLiteral("01"), *UnitPrice::parse(QStringLiteral("1.2345")));
    EXPECT_EQ(fee_items::byCode(db.conn, QStringLiteral("01"))->price.thousandths(), 1235);
    EXPECT_EQ(fee_items::byCode(db.conn, QStringLiteral("02"))->price.thousandths(), -2500);
    EXPECT_EQ(fee_items::names(db.conn).size(), 5);
}

TEST(FeeItems, EmptyCellsReadAsNoPriceAndOneMonth) {
    TestConnection db;
    runSql(db.conn, QStringLiteral("insert into [费项信息] ([费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)]) "
                                   "values('07','杂费','自定义',null,null)"));
    const std::optional<FeeItem> item = fee_items::byName(db.conn, QStringLiteral("杂费"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->price, UnitPrice());
    EXPECT_EQ(item->months, 1);
    EXPECT_FALSE(fee_items::byName(db.conn, QStringLiteral("无此费项")).has_value());
    // The item's own name does not count against it; any other item's does.
    EXPECT_FALSE(fee_items::nameTaken(db.conn, QStringLiteral("杂费"), item->id));
    EXPECT_TRUE(fee_items::nameTaken(db.conn, QStringLiteral("杂费"), item->id + 1));
    EXPECT_TRUE(fee_items::nameTaken(db.conn, QStringLiteral("杂费"), std::nullopt));
}

TEST(FeeItems, AssignmentWritesTouchOnlyWhatTheyName) {
    TestConnection db;
    Connection& c = db.conn;
    for (const char* code : {"01", "02", "03"})
        fee_items::add(c, {0, QString::fromLatin1(code), QStringLiteral("项") + QString::fromLatin1(code),
                           fee_items::kPerHousehold, UnitPrice::fromDouble(1), 1});
    fee_items::setBuildingItems(c, QStringLiteral("90"), QStringLiteral("B1"), {QStringLiteral("01"), QStringLiteral("02")});
    fee_items::setBuildingItems(c, QStringLiteral("90"), QStringLiteral("B2"), {QStringLiteral("01")});
    fee_items::setHouseItems(c, QStringLiteral("1-101"), QStringLiteral("B1"), QStringLiteral("90"),
                             {QStringLiteral("03")});
    fee_items::setHouseItems(c, QStringLiteral("2-101"), QStringLiteral("B2"), QStringLiteral("90"),
                             {QStringLiteral("02"), QStringLiteral("03")});

    // Saving again replaces the building's or house's own rows, whatever was there.
    fee_items::setBuildingItems(c, QStringLiteral("90"), QStringLiteral("B1"), {QStringLiteral("03")});
    fee_items::setHouseItems(c, QStringLiteral("2-101"), QStringLiteral("B2"), QStringLiteral("90"), {});
    EXPECT_EQ(fee_items::buildingItemCodes(c, QStringLiteral("B1")), QStringList{QStringLiteral("03")});
    EXPECT_EQ(fee_items::buildingItemCodes(c, QStringLiteral("B2")), QStringList{QStringLiteral("01")});
    EXPECT_TRUE(fee_items::houseItemCodes(c, QStringLiteral("2-101")).isEmpty());
    EXPECT_EQ(fee_items::houseItemCodes(c, QStringLiteral("1-101")), QStringList{QStringLiteral("03")});
    EXPECT_TRUE(fee_items::buildingPays(c, QStringLiteral("B2"), QStringLiteral("01")));
    EXPECT_FALSE(fee_items::buildingPays(c, QStringLiteral("B1"), QStringLiteral("01")));

    // A house moved to another building takes its own rows along; the building's stay.
    fee_items::houseMoved(c, QStringLiteral("1-101"), QStringLiteral("91"), QStringLiteral("B2"));
    EXPECT_EQ(fee_items::housesOfBuildingPaying(c, QStringLiteral("B2"), QStringLiteral("03")),
              QStringList{QStringLiteral("1-101")});
    EXPECT_TRUE(fee_items::housesOfBuildingPaying(c, QStringLiteral("B1"), QStringLiteral("03")).isEmpty());
    const std::vector<fee_items::HouseAssignment> paying = fee_items::housesPaying(c, QStringLiteral("03"));
    ASSERT_EQ(paying.size(), 1u);
    EXPECT_EQ(paying[0].estateCode, QStringLiteral("91"));

    // Removing an item removes its assignments everywhere and nothing of the other items.
    fee_items::remove(c, fee_items::byCode(c, QStringLiteral("03"))->id, QStringLiteral("03"));
    EXPECT_FALSE(fee_items::byCode(c, QStringLiteral("03")).has_value());
    EXPECT_TRUE(fee_items::buildingItemCodes(c, QStringLiteral("B1")).isEmpty());
    EXPECT_TRUE(fee_items::housesPaying(c, QStringLiteral("03")).empty());
    EXPECT_EQ(sorted(fee_items::names(c)), (QStringList{QStringLiteral("项01"), QStringLiteral("项02")}));
    EXPECT_EQ(fee_items::buildingsPaying(c, QStringLiteral("01")).size(), 1u);
}

}  // namespace
