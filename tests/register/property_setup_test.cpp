// The property register: validations in their order, duplicate rules, cascades and what they
// leave, and the rollback of a cascade that fails half-way.
#include "property_fixture.h"

#include "register/property_setup.h"
#include "register/register_datasets.h"
#include "storage/errors.h"
#include "support/announcements.h"
#include "support/refused_write.h"


namespace {

class PropertySetupTest : public PropertyRegisterTest {
protected:
    // The register is seeded before the window opens, so the grids load these rows. Rows a test
    // writes by SQL afterwards may need a reopen before a grid shows them.
    void SetUp() override {
        seedRegister();
        setup.openWindow();
    }
    // Puts the grid's current record on the row whose field holds key.
    void select(Dataset* ds, const QString& field, const QString& key) {
        // The first matching row wins. Tests need this step because the current... and
        // prepareDelete... calls take no key and work on the grid's current record.
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, field).toString() == key) return ds->moveTo(r);
        // FAIL ends this helper but not the test that called it, which goes on with the grid's
        // record unmoved; look at this message first when later checks fail too.
        FAIL() << "no row " << key.toStdString();
    }
    // Values come in grid order, so comparing the result with a list checks the sort order as well
    // as the content.
    QStringList column(Dataset* ds, const QString& field) {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->value(r, field).toString();
        return out;
    }

    // Base class members are constructed first, so db already exists when dm() is called here, and
    // it outlives setup on destruction.
    PropertySetup setup{dm()};
};

// The checks do not stop at the first mismatch, so one run shows icon, message and focus together.
// An empty Field stands for a refusal that points at no input.
void expectOutcome(const Outcome& o, MessageIcon icon, const QString& message, const Field& focus) {
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.icon, icon);
    EXPECT_EQ(o.message, message);
    EXPECT_EQ(o.focus, focus);
}

// ---------------------------------------------------------------- estates

TEST_F(PropertySetupTest, EstateValidationsInOrder) {
    struct Case {
        EditMode mode;
        EstateValues v;
        MessageIcon icon;
        QString message;
        Field focus;
    };
    // The first row breaks two rules at once, and the expected message shows which is tested
    // first. " E1 " counts as a duplicate because the code is trimmed before the lookup, and
    // 99999999999 is refused because it exceeds the 32-bit limit of 2147483647.
    const std::vector<Case> cases = {
        {EditMode::Add, {" ", " ", "", "", "", ""}, MessageIcon::Error, "小区编号不能为空！", PropertyField::EstateCode},
        {EditMode::Add, {"E9", "  ", "", "", "", ""}, MessageIcon::Error, "小区名称不能为空！", PropertyField::EstateName},
        {EditMode::Add, {" E1 ", "新苑", "", "", "", ""}, MessageIcon::Warning, "重复的小区编号！", PropertyField::EstateCode},
        {EditMode::Add, {"E9", "新苑", "99999999999", "", "", ""}, MessageIcon::Error, "楼宇数量不是有效的整数！",
         PropertyField::EstateBuildings},
        {EditMode::Add, {"E9", "新苑", "1", "x", "", ""}, MessageIcon::Error, "房屋数量不是有效的整数！",
         PropertyField::EstateHouses},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message.toStdString());
        // saveEstate writes normalised values back into its argument, so it needs a copy that can
        // be changed; the cases are const.
        EstateValues v = tc.v;
        expectOutcome(setup.saveEstate(tc.mode, v), tc.icon, tc.message, tc.focus);
    }
    // Still the two seeded estates: none of the refused adds left a row behind.
    EXPECT_EQ(rows("小区信息"), 2);
}

TEST_F(PropertySetupTest, EstateAddStoresTrimmedValuesAndZeroCounts) {
    EstateValues v{" E3 ", " 南苑 ", "", " ", " 中山路 ", " 新建 "};
    ASSERT_TRUE(setup.saveEstate(EditMode::Add, v).ok);
    // An empty count is not an error. It becomes 0, and the caller's value is updated to match
    // what was stored.
    EXPECT_EQ(v.buildingCount, "0");
    EXPECT_EQ(scalar("select [小区名称] from [小区信息] where [小区编号]='E3'"), "南苑");
    EXPECT_EQ(scalar("select [楼宇数量] from [小区信息] where [小区编号]='E3'"), 0);
    EXPECT_EQ(scalar("select [地址]||'|'||[备注信息] from [小区信息] where [小区编号]='E3'"), "中山路|新建");
    EXPECT_EQ(setup.estates()->recordCount(), 3);
    EXPECT_EQ(setup.estates()->field("小区编号"), "E3");  // the grid stands on the new row
}

TEST_F(PropertySetupTest, EstateEditKeepsCodeAndRefreshesBuildingAndHouseGrids) {
    select(setup.estates(), "小区编号", "E1");
    EstateValues v;
    ASSERT_TRUE(setup.currentEstate(&v));
    v.name = "东苑新村";
    v.buildingCount = "3";
    ASSERT_TRUE(setup.saveEstate(EditMode::Edit, v).ok);
    EXPECT_EQ(scalar("select [楼宇数量] from [小区信息] where [小区编号]='E1'"), 3);
    // The building and house grids show the estate's name, so a rename must refresh them too. E1
    // has buildings B1 and B2 and houses 01-101, 01-102 and 02-101, hence 2 and 3.
    EXPECT_EQ(column(setup.buildings(), "所属小区").count("东苑新村"), 2);
    EXPECT_EQ(column(setup.houses(), "所属小区").count("东苑新村"), 3);
}

TEST_F(PropertySetupTest, EstateDeleteRefusedWhileABuildingUsesIt) {
    // E2 is in use through B3, which is enough for the refusal.
    select(setup.estates(), "小区编号", "E2");
    const Outcome refused = setup.prepareDeleteEstate();
    expectOutcome(refused, MessageIcon::Warning, "此小区已在楼宇设置中使用无法删除！", {});

    // Without buildings it is deleted after the question, though a house still carries its code.
    exec("delete from [楼宇信息] where [楼宇编号]='B3'");
    // Preparing only asks: ok together with the Question icon means the caller may go on after a
    // yes. The row goes in the separate deleteEstate call, which takes the code.
    const Outcome ask = setup.prepareDeleteEstate();
    EXPECT_TRUE(ask.ok);
    EXPECT_EQ(ask.icon, MessageIcon::Question);
    EXPECT_EQ(ask.message, "确定要删除此小区？");
    setup.deleteEstate("E2");
    EXPECT_EQ(count("select count(*) from [小区信息] where [小区编号]='E2'"), 0);
    EXPECT_EQ(count("select count(*) from [房屋信息] where [小区编号]='E2'"), 1);
}

// ---------------------------------------------------------------- buildings

TEST_F(PropertySetupTest, BuildingValidationsAndDuplicateRules) {
    // There is no icon here because building refusals in this table are all errors, duplicates
    // included, whereas a duplicate estate code is a warning.
    struct Case {
        EditMode mode;
        BuildingValues v;
        QString message;
        Field focus;
    };
    const BuildingValues ok{"B9", "9号楼", "东苑", "砖混", "2", "6", "24", ""};
    // Takes the valid building and spoils chosen fields, so a row differs from a good one just
    // where it says. Spoiling two fields at once proves the order of the checks.
    auto with = [&](auto change) {
        BuildingValues v = ok;
        change(v);
        return v;
    };
    const std::vector<Case> cases = {
        {EditMode::Add, with([](auto& v) { v.code = " "; v.name = ""; }), "楼宇编号不能为空！", PropertyField::BuildingCode},
        {EditMode::Add, with([](auto& v) { v.name = " "; v.units = ""; }), "楼宇名称不能为空！", PropertyField::BuildingName},
        {EditMode::Add, with([](auto& v) { v.units = " "; v.floors = ""; }), "单元数不能为空！", PropertyField::BuildingUnits},
        {EditMode::Add, with([](auto& v) { v.floors = ""; v.houses = ""; }), "楼层数不能为空！", PropertyField::BuildingFloors},
        {EditMode::Add, with([](auto& v) { v.houses = " "; }), "房屋数不能为空！", PropertyField::BuildingHouses},
        // The code is checked before the name.
        {EditMode::Add, with([](auto& v) { v.code = "B1"; v.name = "2号楼"; }), "重复的楼宇编号！", PropertyField::BuildingCode},
        {EditMode::Add, with([](auto& v) { v.name = " 2号楼 "; }), "重复的楼宇名称！", PropertyField::BuildingName},
        // Renaming a building to another's name.
        {EditMode::Edit, with([](auto& v) { v.code = "B1"; v.name = "2号楼"; }), "重复的楼宇名称！", PropertyField::BuildingName},
        {EditMode::Add, with([](auto& v) { v.floors = "12345678901"; }), "楼层数不是有效的整数！", PropertyField::BuildingFloors},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message.toStdString());
        expectOutcome(setup.saveBuilding(tc.mode, tc.v), MessageIcon::Error, tc.message, tc.focus);
    }
    EXPECT_EQ(rows("楼宇信息"), 3);
    // The refused rename of B1 must not have reached the table either.
    EXPECT_EQ(scalar("select [楼宇名称] from [楼宇信息] where [楼宇编号]='B1'"), "1号楼");
}

// The duplicate-name check has to leave out the building being edited; otherwise saving B1 under
// its unchanged name would be refused.
TEST_F(PropertySetupTest, BuildingKeepsItsOwnNameOnEdit) {
    select(setup.buildings(), "楼宇编号", "B1");
    BuildingValues v;
    ASSERT_TRUE(setup.currentBuilding(&v));
    EXPECT_EQ(v.estateName, "东苑");
    EXPECT_EQ(v.floors, "6");
    v.remarks = "已翻新";
    v.units = " 3 ";
    ASSERT_TRUE(setup.saveBuilding(EditMode::Edit, v).ok);
    EXPECT_EQ(scalar("select [单元数]||'|'||[备注信息]||'|'||[楼宇名称] from [楼宇信息] where [楼宇编号]='B1'"),
              "3|已翻新|1号楼");
}

TEST_F(PropertySetupTest, BuildingMovedToAnotherEstateTakesItsHousesAndAssignments) {
    seedAccounts();
    select(setup.buildings(), "楼宇编号", "B1");
    BuildingValues v;
    ASSERT_TRUE(setup.currentBuilding(&v));
    // The dialog values hold the estate's name; saving turns it into the code, here E2.
    v.estateName = "西苑";
    ASSERT_TRUE(setup.saveBuilding(EditMode::Edit, v).ok);

    // The estate code is repeated in four tables, and the move must change it in each. For B1 that
    // means the building row, houses 01-101 and 01-102, building items 01 and 03, and the two
    // items of house 01-101.
    EXPECT_EQ(scalar("select [小区编号] from [楼宇信息] where [楼宇编号]='B1'"), "E2");
    EXPECT_EQ(count("select count(*) from [房屋信息] where [楼宇编号]='B1' and [小区编号]='E2'"), 2);
    EXPECT_EQ(count("select count(*) from [楼宇物业费] where [楼宇编号]='B1' and [小区编号]='E2'"), 2);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [楼宇编号]='B1' and [小区编号]='E2'"), 2);
    // Another building of the old estate stays where it was.
    EXPECT_EQ(count("select count(*) from [房屋信息] where [楼宇编号]='B2' and [小区编号]='E1'"), 1);
    EXPECT_EQ(count("select count(*) from [楼宇物业费] where [楼宇编号]='B2' and [小区编号]='E1'"), 1);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [楼宇编号]='B2' and [小区编号]='E1'"), 1);
    // The grids show the move.
    select(setup.houses(), "门牌号", "01-101");
    EXPECT_EQ(setup.houses()->field("所属小区"), "西苑");
}

TEST_F(PropertySetupTest, EstatesOfTheSameNameDoNotMoveABuilding) {
    addEstate("E3", "东苑");  // a second estate named like E1
    ADODS_lyxx(dm())->reopen();
    select(setup.buildings(), "楼宇编号", "B2");
    BuildingValues v;
    ASSERT_TRUE(setup.currentBuilding(&v));
    // Only the remark changes, but the name 东苑 now fits both E1 and E3. Looking up the code by
    // name alone could move the building and its house to E3, so an unchanged estate must keep its
    // stored code.
    v.remarks = "x";
    ASSERT_TRUE(setup.saveBuilding(EditMode::Edit, v).ok);
    EXPECT_EQ(scalar("select [小区编号] from [楼宇信息] where [楼宇编号]='B2'"), "E1");
    EXPECT_EQ(scalar("select [小区编号] from [房屋信息] where [门牌号]='02-101'"), "E1");
}

TEST_F(PropertySetupTest, BuildingWithoutEstateStoresAbcAndIsNotListed) {
    // An empty estate name passes validation. The code abc stored for it belongs to no estate
    // seeded here, and the building is in the table without appearing in the grid.
    BuildingValues v{"B9", "9号楼", "", "砖混", "1", "1", "1", ""};
    ASSERT_TRUE(setup.saveBuilding(EditMode::Add, v).ok);
    EXPECT_EQ(scalar("select [小区编号] from [楼宇信息] where [楼宇编号]='B9'"), "abc");
    EXPECT_FALSE(column(setup.buildings(), "楼宇编号").contains("B9"));
}

// The record of money taken is never deleted with the register: a building or house whose
// houses hold paid fee rows, receipts or other-charge receipts is refused, naming how many, and
// nothing goes. Without them, unpaid fee rows go with the register.
TEST_F(PropertySetupTest, DeletesAreRefusedWhileMoneyRecordsExist) {
    seedAccounts();
    TestData data(conn());
    // This gives 01-102 a paid fee row while 01-101 has the receipts. Deleting B1 must add up both
    // houses: 1 paid row from 01-102, plus 1 receipt and 1 other-charge receipt from 01-101. The
    // seeded fee row of 01-101 is unpaid and so counts as 0.
    data.fee("01-102", "水费").in("东苑", "1号楼").amount("3").paid(true).receipt("SF2403010009");
    data.build();
    const struct {
        const char* house;  // empty: delete building B1
        const char* message;
    } cases[] = {
        {"", "此楼宇的房屋有已缴费用1条、收款单1张、其它收费单1张，不能删除！"},
        {"01-101", "此房屋有已缴费用0条、收款单1张、其它收费单1张，不能删除！"},
        {"01-102", "此房屋有已缴费用1条、收款单0张、其它收费单0张，不能删除！"},
    };
    const qlonglong feeRows = rows("物业费明细"), houseRows = rows("房屋信息");
    // Starts listening after the seeding, so that what is heard comes from the calls under test.
    Announcements heard(conn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const bool building = !*c.house;
        if (building)
            select(setup.buildings(), "楼宇编号", "B1");
        else
            select(setup.houses(), "门牌号", c.house);
        const Outcome ask = building ? setup.prepareDeleteBuilding() : setup.prepareDeleteHouse();
        EXPECT_FALSE(ask.ok);
        EXPECT_EQ(ask.icon, MessageIcon::Warning);
        EXPECT_EQ(ask.message, QString::fromUtf8(c.message));
        // The delete is called in spite of the refusal above. It must check for money records
        // itself, since records may be added between the question and the answer.
        const Outcome done = building ? setup.deleteBuilding("B1", "1号楼") : setup.deleteHouse(QString::fromUtf8(c.house));
        EXPECT_FALSE(done.ok);
        EXPECT_EQ(done.message, QString::fromUtf8(c.message));
        EXPECT_EQ(rows("物业费明细"), feeRows);
        EXPECT_EQ(rows("房屋信息"), houseRows);
        EXPECT_EQ(rows("楼宇信息"), 3);
        EXPECT_EQ(rows("房屋物业费"), 3);
        // A refusal must not leave a transaction open, or later writes on this connection would
        // end up inside it.
        EXPECT_FALSE(conn().inTransaction());
    }
    // Nothing changed in any of the three cases, so other parts of the program must not be told to
    // refresh.
    EXPECT_EQ(heard.told, QStringList());
}

TEST_F(PropertySetupTest, BuildingDeleteRemovesItsRegisterAndItsUnpaidRows) {
    seedAccounts();
    // These two deletes clear what would block the building. Its one remaining money record is the
    // unpaid fee row, which is meant to go with it.
    exec(QStringLiteral("delete from [收款单] where [门牌号]='01-101'"));
    exec(QStringLiteral("delete from [其它收费单] where [门牌号]='01-101'"));
    // A building of the same name in the other estate keeps its fee rows.
    TestData data(conn());
    // Fee rows know their building by name only, so this row carries the name 1号楼 under the other
    // estate, although its house stands in B3. A delete that matched the building name without the
    // estate would take it as well.
    data.fee("03-101", "水费").in("西苑", "1号楼").amount("4").paid(false);
    data.build();
    select(setup.buildings(), "楼宇编号", "B1");
    const Outcome ask = setup.prepareDeleteBuilding();
    EXPECT_EQ(ask.icon, MessageIcon::Question);
    EXPECT_EQ(ask.message, "此楼宇所属的房屋及业主信息将一起删除！真的要删除吗？");
    Announcements heard(conn());
    EXPECT_TRUE(setup.deleteBuilding("B1", "1号楼").ok);
    // A building delete touches several houses and is told once as "many", not once per house.
    EXPECT_EQ(heard.told, QStringList{"many"});

    EXPECT_EQ(count("select count(*) from [楼宇信息] where [楼宇编号]='B1'"), 0);
    EXPECT_EQ(count("select count(*) from [房屋信息] where [楼宇编号]='B1'"), 0);
    EXPECT_EQ(count("select count(*) from [楼宇物业费] where [楼宇编号]='B1'"), 0);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [楼宇编号]='B1'"), 0);
    EXPECT_EQ(count("select count(*) from [物业费明细] where [所属楼宇]='1号楼' and [所属小区]='东苑'"), 0);
    EXPECT_EQ(count("select count(*) from [物业费明细] where [所属楼宇]='1号楼' and [所属小区]='西苑'"), 1);
    // What the operation leaves: readings and meter memberships.
    EXPECT_EQ(count("select count(*) from [费项当前读数] where [门牌号]='01-101'"), 1);
    // House 01-101 was on both meters, G1 and G2, and both memberships outlive the house.
    EXPECT_EQ(count("select count(*) from [公表用户] where [门牌号]='01-101'"), 2);
    // The other buildings are untouched.
    EXPECT_EQ(rows("楼宇信息"), 2);
    EXPECT_EQ(count("select count(*) from [物业费明细] where [所属楼宇]='2号楼'"), 1);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [楼宇编号]='B2'"), 1);
    EXPECT_EQ(column(setup.buildings(), "楼宇编号"), (QStringList{"B2", "B3"}));
    EXPECT_FALSE(column(setup.houses(), "门牌号").contains("01-101"));
}

TEST_F(PropertySetupTest, FailingBuildingDeleteLeavesTheRegisterAsItWas) {
    seedAccounts();
    exec(QStringLiteral("delete from [收款单] where [门牌号]='01-101'"));
    exec(QStringLiteral("delete from [其它收费单] where [门牌号]='01-101'"));
    // The fourth statement of the cascade fails.
    refuseWrites(conn(), QStringLiteral("refuse"), QStringLiteral("delete"), QStringLiteral("楼宇物业费"));
    // The database error must reach the caller and not be turned into an Outcome.
    EXPECT_THROW(setup.deleteBuilding("B1", "1号楼"), DbError);
    // The counts equal the seeded ones: one building, two houses, two house items and one unpaid
    // fee row. Statements that ran before the failing one have been rolled back.
    EXPECT_EQ(count("select count(*) from [楼宇信息] where [楼宇编号]='B1'"), 1);
    EXPECT_EQ(count("select count(*) from [房屋信息] where [楼宇编号]='B1'"), 2);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [楼宇编号]='B1'"), 2);
    EXPECT_EQ(count("select count(*) from [物业费明细] where [所属楼宇]='1号楼'"), 1);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(PropertySetupTest, FailingBuildingMoveLeavesEveryTableAsItWas) {
    seedAccounts();
    // Refusing the update of the house items breaks the move part of the way through. The other
    // three tables must then still say E1, whichever of them had already been updated.
    refuseWrites(conn(), QStringLiteral("refuse"), QStringLiteral("update"), QStringLiteral("房屋物业费"));
    select(setup.buildings(), "楼宇编号", "B1");
    BuildingValues v;
    ASSERT_TRUE(setup.currentBuilding(&v));
    v.estateName = "西苑";
    EXPECT_THROW(setup.saveBuilding(EditMode::Edit, v), DbError);
    EXPECT_EQ(scalar("select [小区编号] from [楼宇信息] where [楼宇编号]='B1'"), "E1");
    EXPECT_EQ(count("select count(*) from [房屋信息] where [楼宇编号]='B1' and [小区编号]='E1'"), 2);
    EXPECT_EQ(count("select count(*) from [楼宇物业费] where [楼宇编号]='B1' and [小区编号]='E1'"), 2);
}

TEST_F(PropertySetupTest, BuildingSearchIsALiteralSubstringOfCodeOrName) {
    // One building carries both characters that are special in a filter: a percent sign in its
    // code and a quote in its name.
    addBuilding("B%1", "特殊'楼", "E1");
    ADODS_lyxx(dm())->reopen();
    // The blanks around the text are trimmed. B2 is the one building with a 2 in its code or name.
    setup.searchBuildings(" 2 ");
    EXPECT_EQ(column(setup.buildings(), "楼宇编号"), (QStringList{"B2"}));
    // Taken as a wildcard, the percent sign would match all four buildings; taken literally it
    // finds just B%1.
    setup.searchBuildings("%");
    EXPECT_EQ(column(setup.buildings(), "楼宇编号"), (QStringList{"B%1"}));
    // An unescaped quote would end the string in the filter expression and break it.
    setup.searchBuildings("'");
    EXPECT_EQ(column(setup.buildings(), "楼宇编号"), (QStringList{"B%1"}));
    setup.searchBuildings("号楼");
    EXPECT_EQ(setup.buildings()->recordCount(), 3);
    // A search of blanks removes the filter, so the added building is listed along with the three
    // seeded ones.
    setup.searchBuildings("  ");
    EXPECT_EQ(setup.buildings()->recordCount(), 4);
    // A save keeps the filter the operator set.
    setup.searchBuildings("B3");
    select(setup.buildings(), "楼宇编号", "B3");
    BuildingValues v;
    ASSERT_TRUE(setup.currentBuilding(&v));
    // Saving refreshes the grid, and the filter has to survive that; otherwise all four buildings
    // would be back in the list.
    ASSERT_TRUE(setup.saveBuilding(EditMode::Edit, v).ok);
    EXPECT_EQ(column(setup.buildings(), "楼宇编号"), (QStringList{"B3"}));
}

// ---------------------------------------------------------------- houses

TEST_F(PropertySetupTest, HouseValidationsInOrder) {
    const HouseValues ok{"09-101", "空闲", "东苑", "1号楼", "1", "2", "两室一厅", "南", "80", "70", ""};
    auto with = [&](auto change) {
        HouseValues v = ok;
        change(v);
        return v;
    };
    struct Case {
        EditMode mode;
        HouseValues v;
        MessageIcon icon;
        QString message;
        Field focus;
    };
    // Required fields come first, then the duplicate number, then the number formats. The row with
    // " 01-101 " and area "." proves the last two: both are wrong, and the duplicate is reported.
    // The Edit row uses the existing number 01-102 and still gets as far as the usable area, so
    // editing skips the duplicate check.
    const std::vector<Case> cases = {
        {EditMode::Add, with([](auto& v) { v.houseNumber = " "; v.estateName = ""; }), MessageIcon::Error,
         "门牌号不能为空！", PropertyField::HouseNumber},
        {EditMode::Add, with([](auto& v) { v.estateName = ""; v.buildingName = ""; }), MessageIcon::Error,
         "小区名称不能为空！", PropertyField::HouseEstate},
        {EditMode::Add, with([](auto& v) { v.buildingName = ""; v.unit = ""; }), MessageIcon::Error,
         "楼宇名称不能为空！", PropertyField::HouseBuilding},
        {EditMode::Add, with([](auto& v) { v.unit = " "; v.floor = ""; }), MessageIcon::Error,
         "单元编号不能为空！", PropertyField::HouseUnit},
        {EditMode::Add, with([](auto& v) { v.floor = " "; v.area = ""; }), MessageIcon::Error,
         "所属楼层不能为空！", PropertyField::HouseFloor},
        {EditMode::Add, with([](auto& v) { v.area = " "; }), MessageIcon::Error, "房屋面积不能为空！", PropertyField::HouseArea},
        {EditMode::Add, with([](auto& v) { v.houseNumber = " 01-101 "; v.area = "."; }), MessageIcon::Warning,
         "此门牌号已存在，请重新编号！", PropertyField::HouseNumber},
        {EditMode::Add, with([](auto& v) { v.area = "."; }), MessageIcon::Error, "房屋面积不是有效的数字！",
         PropertyField::HouseArea},
        {EditMode::Add, with([](auto& v) { v.usableArea = "1.2.3"; }), MessageIcon::Error,
         "使用面积不是有效的数字！", PropertyField::HouseUsableArea},
        {EditMode::Edit, with([](auto& v) { v.houseNumber = "01-102"; v.usableArea = "."; }), MessageIcon::Error,
         "使用面积不是有效的数字！", PropertyField::HouseUsableArea},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message.toStdString());
        HouseValues v = tc.v;
        expectOutcome(setup.saveHouse(tc.mode, v), tc.icon, tc.message, tc.focus);
    }
    EXPECT_EQ(rows("房屋信息"), 4);
    // The value is still the 70 given by addHouse, so the refused edit of 01-102 wrote nothing.
    EXPECT_EQ(scalar("select [使用面积] from [房屋信息] where [门牌号]='01-102'"), 70.0);
}

TEST_F(PropertySetupTest, NewHouseIsVacantWithEmptyOwnerColumns) {
    // The state asks for a sold house on purpose. A new house is stored as vacant whatever the
    // dialog holds, because it has no owner yet.
    HouseValues v{" 01-103 ", "已售", "东苑", "1号楼", " 1 ", " 3 ", "两室一厅", "南", "88.25", "", " 角户 "};
    ASSERT_TRUE(setup.saveHouse(EditMode::Add, v).ok);
    // An empty usable area is allowed and becomes 0, also in the caller's values; an empty area
    // would be refused.
    EXPECT_EQ(v.usableArea, "0");
    Statement st(conn(), "select [小区编号],[楼宇编号],[当前状态],[所属单元],[所属楼层],[房屋面积],[使用面积],"
                         "[业主名称],[使用状态],[进户日期],[合同日期],[帐户余额],[合同金额],[备注信息] "
                         "from [房屋信息] where [门牌号]='01-103'");
    ASSERT_TRUE(st.step());
    // The indexes follow the column order of the select above, so a column added there must go at
    // the end or shift these numbers.
    EXPECT_EQ(st.value(0), "E1");
    EXPECT_EQ(st.value(1), "B1");
    EXPECT_EQ(st.value(2), "空闲");
    EXPECT_EQ(st.value(3), "1");
    EXPECT_EQ(st.value(4), "3");
    EXPECT_EQ(st.value(5), 88.25);
    EXPECT_EQ(st.value(6), 0.0);
    // Owner and use are stored as empty text, while the two dates below are NULL, since an empty
    // text is no date.
    EXPECT_EQ(st.value(7), "");
    EXPECT_EQ(st.value(8), "");
    EXPECT_TRUE(st.value(9).isNull());
    EXPECT_TRUE(st.value(10).isNull());
    EXPECT_EQ(st.value(11).toDouble(), 0.0);
    EXPECT_EQ(st.value(12).toDouble(), 0.0);
    EXPECT_EQ(st.value(13), "角户");
    EXPECT_EQ(setup.houses()->field("门牌号"), "01-103");
}

TEST_F(PropertySetupTest, HouseEditMovesItsOwnAssignmentsAndKeepsStateAndNumber) {
    seedAccounts();
    select(setup.houses(), "门牌号", "01-101");
    HouseValues v;
    ASSERT_TRUE(setup.currentHouse(&v));
    EXPECT_EQ(v.area, "85.5");
    EXPECT_EQ(v.buildingName, "1号楼");
    // Estate and building change together, as the house must end up with the codes of a building
    // and the estate it belongs to: B3 in E2.
    v.estateName = "西苑";
    v.buildingName = "3号楼";
    v.state = "空闲";  // the dialog never writes the state on edit
    Announcements heard(conn());
    ASSERT_TRUE(setup.saveHouse(EditMode::Edit, v).ok);
    EXPECT_EQ(heard.told, QStringList{"house 01-101"});
    // The three columns are joined into one text: E2 and B3 are the new place, and 已售 shows that
    // the state set in the dialog was not written.
    EXPECT_EQ(scalar("select [小区编号]||[楼宇编号]||[当前状态] from [房屋信息] where [门牌号]='01-101'"), "E2B3已售");
    // Both items of the house, 01 and 02, must follow it to the new codes; the item of 02-101
    // below must not.
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [门牌号]='01-101' and [楼宇编号]='B3' and "
                    "[小区编号]='E2'"),
              2);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [门牌号]='02-101' and [楼宇编号]='B2'"), 1);
}

TEST_F(PropertySetupTest, HouseDeleteRemovesItsAccountsButNotItsPrepayments) {
    seedAccounts();
    exec(QStringLiteral("delete from [收款单] where [门牌号]='01-101'"));
    exec(QStringLiteral("delete from [其它收费单] where [门牌号]='01-101'"));
    select(setup.houses(), "门牌号", "01-101");
    EXPECT_EQ(setup.prepareDeleteHouse().message, "此房屋的物业费明细及其它帐务将一并删除！真的要删除吗？");
    Announcements heard(conn());
    EXPECT_TRUE(setup.deleteHouse("01-101").ok);
    // The message differs from the "house" one sent after an edit, because the delete also removes
    // fee rows.
    EXPECT_EQ(heard.told, QStringList{"fees 01-101"});
    // The second check in the loop guards against a delete without the house condition: 02-101 has
    // at least one seeded row in each of these five tables.
    for (const char* table : {"房屋信息", "房屋物业费", "费项当前读数", "公表用户", "物业费明细"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(QStringLiteral("select count(*) from [%1] where [门牌号]='01-101'").arg(table)), 0);
        EXPECT_GE(count(QStringLiteral("select count(*) from [%1] where [门牌号]='02-101'").arg(table)), 1);
    }
    // The prepayment row stays although the house is gone, so code reading this table can meet a
    // house number that is no longer in the register.
    EXPECT_EQ(count("select count(*) from [预收款] where [门牌号]='01-101'"), 1);
    EXPECT_FALSE(column(setup.houses(), "门牌号").contains("01-101"));
}

TEST_F(PropertySetupTest, FailingHouseDeleteLeavesItsAccounts) {
    seedAccounts();
    // Only deletes on the fee detail table are refused, so the two deletes below still work and
    // clear the way for the cascade.
    refuseWrites(conn(), QStringLiteral("refuse"), QStringLiteral("delete"), QStringLiteral("物业费明细"));
    exec(QStringLiteral("delete from [收款单] where [门牌号]='01-101'"));
    exec(QStringLiteral("delete from [其它收费单] where [门牌号]='01-101'"));
    Announcements heard(conn());
    EXPECT_THROW(setup.deleteHouse("01-101"), DbError);
    // Listeners may be told only once the change is final; a rolled-back delete must stay silent.
    EXPECT_EQ(heard.told, QStringList());
    for (const char* table : {"房屋信息", "房屋物业费", "费项当前读数", "公表用户", "物业费明细"}) {
        SCOPED_TRACE(table);
        EXPECT_GE(count(QStringLiteral("select count(*) from [%1] where [门牌号]='01-101'").arg(table)), 1);
    }
}

TEST_F(PropertySetupTest, HouseSearchMatchesTheNumberOnly) {
    // 01-102 does not contain 101, so three of the four houses remain.
    setup.searchHouses("101");
    EXPECT_EQ(column(setup.houses(), "门牌号"), (QStringList{"01-101", "02-101", "03-101"}));
    setup.searchHouses("1号楼");  // building names do not count
    EXPECT_EQ(setup.houses()->recordCount(), 0);
    setup.searchHouses("");
    EXPECT_EQ(setup.houses()->recordCount(), 4);
}

TEST_F(PropertySetupTest, HouseDialogListsFollowTheEstate) {
    EXPECT_EQ(setup.buildingNamesOf("东苑"), (QStringList{"1号楼", "2号楼"}));
    EXPECT_EQ(setup.buildingNamesOf("无此小区"), QStringList());
    EXPECT_EQ(setup.estateNames(), (QStringList{"东苑", "西苑"}));
    // The fixture adds no layouts, so this entry comes with the delivered database. value(0) gives
    // an empty string for an empty list, which fails the comparison without a crash.
    EXPECT_EQ(setup.layoutNames().value(0), "一室一厅");
}

// ---------------------------------------------------------------- lookup lists

TEST_F(PropertySetupTest, LookupItemsAreAddedEditedAndDeletedWithoutTouchingTheRegister) {
    setup.selectLookup(0);
    // The pointer is kept through the saves below, so these must refresh the same dataset and not
    // replace it.
    Dataset* list = setup.currentLookup();
    const int before = list->recordCount();
    expectOutcome(setup.saveLookupItem(0, EditMode::Add, "  "), MessageIcon::Error, "项目名称不能为空！",
                  PropertyField::LookupText);
    ASSERT_TRUE(setup.saveLookupItem(0, EditMode::Add, " 钢结构 ").ok);
    EXPECT_EQ(list->recordCount(), before + 1);
    EXPECT_EQ(count("select count(*) from [房屋结构] where [房屋结构]='钢结构'"), 1);

    list->moveTo(0);  // "砖混", used by every building
    EXPECT_EQ(setup.currentLookupText(), "砖混");
    ASSERT_TRUE(setup.saveLookupItem(0, EditMode::Edit, "砖混结构").ok);
    EXPECT_EQ(count("select count(*) from [房屋结构] where [房屋结构]='砖混'"), 0);
    // Buildings store the text of the structure and not a reference to the list entry. Renaming or
    // deleting the entry therefore leaves the three seeded buildings at 砖混.
    EXPECT_EQ(count("select count(*) from [楼宇信息] where [房屋结构]='砖混'"), 3);

    // The row is chosen again because a save may move the current record; the first entry is now
    // the renamed one.
    list->moveTo(0);
    EXPECT_TRUE(setup.deleteLookupItem());
    EXPECT_EQ(count("select count(*) from [房屋结构] where [房屋结构]='砖混结构'"), 0);
    EXPECT_EQ(count("select count(*) from [楼宇信息] where [房屋结构]='砖混'"), 3);

    setup.selectLookup(3);
    EXPECT_EQ(setup.lookupKind(), 3);
    EXPECT_EQ(setup.currentLookup(), ADODS_sffs(dm()));
    // An index outside the known lists must leave the earlier choice in place, not clear it.
    setup.selectLookup(7);  // ignored
    EXPECT_EQ(setup.lookupKind(), 3);
}

TEST_F(PropertySetupTest, DeletingFromAnEmptyLookupListDoesNothing) {
    exec("delete from [房屋朝向]");
    setup.selectLookup(2);
    // The rows were deleted by SQL, so the dataset is read again to make sure it sees the empty
    // table.
    setup.currentLookup()->reopen();
    EXPECT_FALSE(setup.hasLookupRow());
    EXPECT_FALSE(setup.deleteLookupItem());
}

TEST_F(PropertySetupTest, ClosingTheWindowDropsFiltersAndClosesTheGrids) {
    // A filter is set first so that closing has one to drop; without it the isFiltered check would
    // prove nothing.
    setup.searchHouses("101");
    setup.closeWindow();
    EXPECT_FALSE(setup.houses()->isOpen());
    EXPECT_FALSE(setup.houses()->isFiltered());
    EXPECT_FALSE(setup.estates()->isOpen());
    // The lookup datasets are opened with the window too, so closing must reach them as well as
    // the three grids.
    EXPECT_FALSE(ADODS_fwjg(dm())->isOpen());
}

}  // namespace
