// Fee items, the register tree of owned houses and the assignment of items to buildings and
// houses.
#include "register/fee_setup.h"

#include "property_fixture.h"
#include "storage/errors.h"
#include "support/refused_write.h"
#include "support/test_server.h"

#include <QSet>

namespace {

// Works on four items: 01 and 02 are charged by usage, 03 by area and 04 is custom. Their codes
// match their order in items(), so moveTo(0) selects 01 and moveTo(1) selects 02.
class FeeSetupTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        // Gives 01-102 an owner, so that building B1 has two houses in the tree, which lists owned
        // houses only.
        exec(QStringLiteral("update [房屋信息] set [业主名称]='王五' where [门牌号]='01-102'"));
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("02"), QStringLiteral("电费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("03"), QStringLiteral("物业管理费"), QStringLiteral("按房屋面积"));
        addItem(QStringLiteral("04"), QStringLiteral("停车费"), QStringLiteral("自定义"));
        // Comes last because opening loads the item lists and the work table; the items have to be
        // stored by then.
        setup.openWindow();
    }

    // Stands in for the user confirming a question. Tests that check the wording or a refusal pass
    // their own lambda.
    static bool yes(const QString&) { return true; }

    // Builds a level 1 node. The level decides the mode: 0 is an estate, 1 a building and 2 a
    // house. The estate is fixed to E1, so the helper fits B1 and B2 but not the building in 西苑.
    HouseTreeNode building(const QString& code, const QString& name) {
        HouseTreeNode n;
        n.level = 1;
        n.estateCode = QStringLiteral("E1");
        n.estateName = QStringLiteral("东苑");
        n.buildingCode = code;
        n.buildingName = name;
        return n;
    }
    // A house node also carries its building's code and name, fixed here to B1, so pass only
    // houses of that building.
    HouseTreeNode house(const QString& mph) {
        HouseTreeNode n = building(QStringLiteral("B1"), QStringLiteral("1号楼"));
        n.level = 2;
        n.houseNumber = mph;
        return n;
    }
    // Work-table row of an item code.
    int rowOf(const QString& code) {
        // The row is searched anew on each call, so tests do not depend on row positions that a
        // reload might change. An unknown code gives -1, which flag() and tick() pass on
        // unchecked.
        Dataset* ds = setup.workTable();
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, QStringLiteral("费项编号")).toString() == code) return r;
        return -1;
    }
    bool flag(const QString& code, const char* field) {
        // Any non-zero number counts as set, so the test does not depend on how the engine stores
        // a true value.
        return setup.workTable()->value(rowOf(code), QString::fromUtf8(field)).toLongLong() != 0;
    }
    // A click toggles, so ticking an item that is already ticked takes the tick off. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void tick(const QString& code) { ASSERT_TRUE(setup.clickCell(rowOf(code), QStringLiteral("选择")).ok); }
    // Returns a set, which hides duplicate rows. Where duplicates matter, the tests add a count(*)
    // query.
    QSet<QString> codes(const QString& sql, const QString& key) {
        Statement st(conn(), sql);
        st.bind(1, key);
        QSet<QString> out;
        while (st.step()) out.insert(st.value(0).toString());
        return out;
    }
    QSet<QString> buildingItems(const QString& b) {
        return codes(QStringLiteral("select [费项编号] from [楼宇物业费] where [楼宇编号]=?"), b);
    }
    // Reads only the rows stored for the house itself. Items it owes through its building do not
    // appear here.
    QSet<QString> houseItems(const QString& h) {
        return codes(QStringLiteral("select [费项编号] from [房屋物业费] where [门牌号]=?"), h);
    }
    // The values go in untrimmed and unchecked, so tests can pass blanks and bad prices through to
    // saveItem().
    FeeItemValues item(const char* code, const char* name, double price, const char* method = "按住户") {
        FeeItemValues v;
        v.code = QString::fromUtf8(code);
        v.name = QString::fromUtf8(name);
        v.price = UnitPrice::fromDouble(price);
        v.method = QString::fromUtf8(method);
        return v;
    }

    // Constructed before SetUp runs, so it must not need the seeded rows until openWindow().
    FeeSetup setup{dm()};
};

// Most cases break one rule, and some break two to fix which message wins: code " 01 " with name
// 水费 repeats both an existing code and an existing name, and the code is reported.
TEST_F(FeeSetupTest, ItemValidationsInOrderWriteNothing) {
    struct Case {
        const char* what;
        bool edit;  // edit the item "02"
        FeeItemValues values;
        QString message;
        Field focus;
    };
    FeeItemValues noPrice = item("09", "保洁费", 0);
    // An empty price is a different value from 0, but both must be refused with the same message.
    noPrice.price.reset();
    // Prices keep three decimals, so 0.0004 becomes 0 and is refused like a typed zero. Blanks
    // around a code or name do not get it past the duplicate checks.
    const std::vector<Case> cases = {
        {"code and name empty: code first", false, item("  ", " ", 0), QStringLiteral("费项编号不能为空！"),
         FeeItemField::ItemCode},
        {"name empty before price", false, item("09", "  ", 0), QStringLiteral("费项名称不能为空！"), FeeItemField::ItemName},
        {"price 0", false, item("09", "保洁费", 0), QStringLiteral("请输入单位价格！"), FeeItemField::ItemPrice},
        {"price not a number", false, noPrice, QStringLiteral("请输入单位价格！"), FeeItemField::ItemPrice},
        {"price rounds to 0", false, item("09", "保洁费", 0.0004), QStringLiteral("请输入单位价格！"),
         FeeItemField::ItemPrice},
        {"code exists, before the name", false, item(" 01 ", "水费", 2), QStringLiteral("重复的费项编号！"),
         FeeItemField::ItemCode},
        {"name used by another item", false, item("09", " 电费 ", 2), QStringLiteral("重复的费项名称！"),
         FeeItemField::ItemName},
        {"edit: name of another item", true, item("02", "水费", 2), QStringLiteral("重复的费项名称！"),
         FeeItemField::ItemName},
        {"edit: price 0", true, item("02", "电费", 0), QStringLiteral("请输入单位价格！"), FeeItemField::ItemPrice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edit) {
            // startEdit() takes the current row of items(), so the cursor has to be on 02 first.
            setup.items()->moveTo(1);
            ASSERT_TRUE(setup.startEdit().has_value());
        } else {
            setup.startAdd();
        }
        const Outcome o = setup.saveItem(c.values);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.icon, MessageIcon::Error);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.focus, c.focus);
        // Checked after each case: a refused save neither adds a row nor touches the item being
        // edited.
        EXPECT_EQ(rows("费项信息"), 4);
        EXPECT_EQ(scalar(QStringLiteral("select [费项名称] from [费项信息] where [费项编号]='02'")).toString(),
                  QStringLiteral("电费"));
    }
}

TEST_F(FeeSetupTest, ItemAddEditRefreshTheListsAndTheWorkTable) {
    SKIP_ON_SERVER("the file engine's text of a number in a joined text");
    setup.startAdd();
    // Code and name are stored trimmed, which the query for '05' below relies on.
    FeeItemValues v = item(" 05 ", " 热水费 ", -2.5, "按使用量");
    v.months = 3;
    ASSERT_TRUE(setup.saveItem(v).ok) << "a negative price can be saved";
    EXPECT_EQ(scalar(QStringLiteral("select [费项名称]||'/'||[收费方式]||'/'||[单位价格]||'/'||[收费周期(月)] "
                                    "from [费项信息] where [费项编号]='05'"))
                  .toString(),
              QStringLiteral("热水费/按使用量/-2.5/3"));
    EXPECT_EQ(setup.items()->recordCount(), 5);
    EXPECT_EQ(setup.workTable()->recordCount(), 5);
    // 水费, 电费 and the new 热水费 are charged by usage.
    EXPECT_EQ(setup.meteredItems()->recordCount(), 3);

    // Edit keeps its own name and its code, whatever the code box says.
    setup.items()->moveTo(1);
    std::optional<FeeItemValues> e = setup.startEdit();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code, QStringLiteral("02"));
    EXPECT_FALSE(setup.isAdding());
    e->code = QStringLiteral("99");
    e->price = UnitPrice::fromDouble(0.85);
    e->method = fee_items::kCustom;
    ASSERT_TRUE(setup.saveItem(*e).ok);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [费项信息] where [费项编号]='02' and [单位价格]=0.85 "
                                   "and [收费方式]='自定义'")),
              1);
    // 02 has just become custom, so 01 and 05 remain. The list has to follow a change of method,
    // not only added items.
    EXPECT_EQ(setup.meteredItems()->recordCount(), 2);
    EXPECT_EQ(setup.workTable()->value(rowOf(QStringLiteral("02")), QStringLiteral("收费方式")).toString(),
              fee_items::kCustom);
}

// A renamed item keeps its meters and its unpaid fee rows: they take the new name with it, in
// one transaction; paid rows keep the name they were billed under.
TEST_F(FeeSetupTest, RenamingAnItemCarriesTheNameToItsMetersAndUnpaidRows) {
    exec(QStringLiteral("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G1','水费',10)"));
    exec(QStringLiteral("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G2','电费',10)"));
    TestData data(conn());
    // Two unpaid rows and one paid row for 水费; the unpaid 电费 row is the control that must keep its
    // name.
    for (bool paid : {false, false, true}) data.fee("01-101", "水费").amount("5").paid(paid);
    data.fee("01-101", "电费").amount("5").paid(false);
    data.build();
    // Returns one column sorted by its own value, so the expected lists do not depend on insertion
    // order. The field name fills both places marked %1.
    auto itemOf = [&](const char* field, const char* table, const char* where) {
        return readTexts(conn(), QStringLiteral("select [%1] from [%2] where %3 order by [%1]")
                                     .arg(QString::fromUtf8(field), QString::fromUtf8(table), QString::fromUtf8(where)));
    };
    setup.items()->moveTo(0);
    std::optional<FeeItemValues> e = setup.startEdit();
    ASSERT_TRUE(e.has_value());
    ASSERT_EQ(e->name, QStringLiteral("水费"));

    // A failure on the way leaves every name as it was.
    refuseWrites(conn(), QStringLiteral("refuse"), QStringLiteral("update"), QStringLiteral("物业费明细"));
    e->name = QStringLiteral("自来水费");
    EXPECT_THROW(setup.saveItem(*e), DbError);
    EXPECT_EQ(itemOf("费用名称", "公表信息", "[公表编号]='G1'"), QStringList{QStringLiteral("水费")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from [费项信息] where [费项名称]='水费'")), 1);
    allowWritesAgain(conn(), QStringLiteral("refuse"), QStringLiteral("物业费明细"));

    // Saves the same values without a new startEdit(), so a save that threw must leave the edit
    // open for another try.
    ASSERT_TRUE(setup.saveItem(*e).ok);
    EXPECT_EQ(itemOf("费用名称", "公表信息", "1=1"), (QStringList{QStringLiteral("电费"), QStringLiteral("自来水费")}));
    EXPECT_EQ(itemOf("费项名称", "物业费明细", "[是否已缴]=0"),
              (QStringList{QStringLiteral("电费"), QStringLiteral("自来水费"), QStringLiteral("自来水费")}));
    EXPECT_EQ(itemOf("费项名称", "物业费明细", "[是否已缴]<>0"), QStringList{QStringLiteral("水费")});
}

TEST_F(FeeSetupTest, TreeListsOnlyBuildingsAndHousesWithOwners) {
    const std::vector<TreeEstate> tree = setup.loadTree();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].name, QStringLiteral("东苑"));
    ASSERT_EQ(tree[0].buildings.size(), 2u);
    EXPECT_EQ(tree[0].buildings[0].name, QStringLiteral("1号楼"));
    EXPECT_EQ(tree[0].buildings[0].houses, (QStringList{QStringLiteral("01-101"), QStringLiteral("01-102")}));
    EXPECT_EQ(tree[0].buildings[1].houses, QStringList{QStringLiteral("02-101")});
    EXPECT_EQ(tree[1].name, QStringLiteral("西苑"));
    // An estate stays in the tree even when none of its buildings qualifies.
    EXPECT_TRUE(tree[1].buildings.empty()) << "3号楼 has no house with an owner";

    // After an owner moves in, the building is listed the next time.
    exec(QStringLiteral("update [房屋信息] set [业主名称]='赵六' where [门牌号]='03-101'"));
    // The tree is read from the tables on each call, so a new owner shows without reopening the
    // window.
    const std::vector<TreeEstate> again = setup.loadTree();
    ASSERT_EQ(again[1].buildings.size(), 1u);
    EXPECT_EQ(again[1].buildings[0].houses, QStringList{QStringLiteral("03-101")});
}

TEST_F(FeeSetupTest, NodeModesCaptionsAndButtons) {
    EXPECT_EQ(setup.caption(), QStringLiteral("要缴纳的物业费"));
    EXPECT_FALSE(setup.buttonsEnabled());
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    EXPECT_EQ(setup.mode(), AssignMode::Building);
    EXPECT_EQ(setup.caption(), QStringLiteral("1号楼  所属房屋共有的物业费"));
    EXPECT_EQ(setup.note(), QStringLiteral("注：下面数据表中列示的为所有物业费项，选择保存后将作用于当前楼宇所有的房屋。"));
    EXPECT_TRUE(setup.resetVisible());
    EXPECT_TRUE(setup.buttonsEnabled());
    setup.selectNode(house(QStringLiteral("01-101")));
    EXPECT_EQ(setup.mode(), AssignMode::House);
    EXPECT_EQ(setup.caption(), QStringLiteral("01-101  应交的物业费"));
    EXPECT_EQ(setup.note(), QStringLiteral("注：不能对当前楼宇所属房屋共有的物业费项进行取消操作。"));
    EXPECT_FALSE(setup.resetVisible());
    // A house node sets the building code too; an estate node empties it again, as checked below.
    EXPECT_EQ(setup.buildingCode(), QStringLiteral("B1"));
    HouseTreeNode estate;
    estate.level = 0;
    setup.selectNode(estate);
    EXPECT_EQ(setup.mode(), AssignMode::None);
    EXPECT_FALSE(setup.buttonsEnabled());
    EXPECT_TRUE(setup.buildingCode().isEmpty());

    // No node: a tick asks for one; saving does nothing.
    const Outcome o = setup.clickCell(0, QStringLiteral("费项名称"));
    EXPECT_EQ(o.message, QStringLiteral("选择楼宇或房屋进行设置！"));
    EXPECT_EQ(o.icon, MessageIcon::Warning);
    EXPECT_FALSE(setup.save().ok);
}

TEST_F(FeeSetupTest, BuildingSaveLeavesExactlyTheTickedItems) {
    // The row for B2 is the control: saving B1 must not touch it.
    TestData(conn()).buildingItem("E1", "B1", "02").buildingItem("E1", "B2", "03").build();
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    EXPECT_TRUE(flag(QStringLiteral("02"), "选择"));
    // For a building node, 公用 marks the items already stored for it. This mark is what locks them
    // against a single click.
    EXPECT_TRUE(flag(QStringLiteral("02"), "公用"));
    // A saved item cannot be unticked one by one.
    EXPECT_EQ(setup.clickCell(rowOf(QStringLiteral("02")),
              QStringLiteral("选择")).message, QStringLiteral("此物业费项是当前楼宇共有的费项，不能对此费项进行取消操作！"));
    EXPECT_TRUE(flag(QStringLiteral("02"), "选择"));
    // A click outside the tick column changes nothing.
    EXPECT_FALSE(setup.clickCell(rowOf(QStringLiteral("01")), QStringLiteral("费项名称")).ok);
    EXPECT_FALSE(flag(QStringLiteral("01"), "选择"));
    tick(QStringLiteral("01"));
    tick(QStringLiteral("04"));
    const Outcome saved = setup.save();
    EXPECT_EQ(saved.message, QStringLiteral("物业费设置保存成功！"));
    // Success comes with the Warning icon, the same as a refusal, so the icon does not tell the
    // two apart.
    EXPECT_EQ(saved.icon, MessageIcon::Warning);
    EXPECT_EQ(buildingItems(QStringLiteral("B1")),
              (QSet<QString>{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("04")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from [楼宇物业费] where [楼宇编号]='B1' and [小区编号]='E1'")), 3);
    EXPECT_EQ(buildingItems(QStringLiteral("B2")), QSet<QString>{QStringLiteral("03")});

    // Saving twice does not add rows; with nothing ticked the building has none.
    EXPECT_TRUE(setup.save().ok);
    // The set above would look the same with doubled rows; the count shows three and not six.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [楼宇物业费] where [楼宇编号]='B1'")), 3);
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    // Saved items cannot be unticked by clicking, so the ticks are cleared directly in the table.
    // The work table must then be reopened to pick up the change.
    exec(QStringLiteral("update [临时房屋物业费] set [选择]=0"));
    setup.workTable()->reopen();
    EXPECT_TRUE(setup.save().ok);
    EXPECT_TRUE(buildingItems(QStringLiteral("B1")).isEmpty());
}

TEST_F(FeeSetupTest, HouseShowsBuildingItemsRedAndLockedAndNeverStoresThem) {
    // One item comes from the building and one is the house's own, so each flag can be checked
    // separately.
    TestData(conn()).buildingItem("E1", "B1", "01").houseItem("01-101", "B1", "E1", "03").build();
    setup.selectNode(house(QStringLiteral("01-101")));
    EXPECT_TRUE(flag(QStringLiteral("01"), "选择"));
    EXPECT_TRUE(flag(QStringLiteral("01"), "公用"));
    EXPECT_TRUE(flag(QStringLiteral("03"), "选择"));
    EXPECT_FALSE(flag(QStringLiteral("03"), "公用"));
    EXPECT_FALSE(flag(QStringLiteral("02"), "选择"));
    EXPECT_EQ(setup.clickCell(rowOf(QStringLiteral("01")),
              QStringLiteral("选择")).message, QStringLiteral("此物业费项是当前楼宇共有的费项，不能对此费项进行取消操作！"));

    // "重选" keeps the building's items; "全选" ticks everything.
    setup.untickAll();
    EXPECT_TRUE(flag(QStringLiteral("01"), "选择"));
    EXPECT_FALSE(flag(QStringLiteral("03"), "选择"));
    setup.tickAll();
    EXPECT_TRUE(flag(QStringLiteral("02"), "选择"));
    EXPECT_TRUE(flag(QStringLiteral("04"), "选择"));
    tick(QStringLiteral("04"));  // and off again
    ASSERT_TRUE(setup.save().ok);
    // After 全选 and the click on 04, the ticks are on 01, 02 and 03. 01 is left out of the house's
    // rows because the building already holds it.
    EXPECT_EQ(houseItems(QStringLiteral("01-101")), (QSet<QString>{QStringLiteral("02"), QStringLiteral("03")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from [房屋物业费] where [门牌号]='01-101' and [楼宇编号]='B1' "
                                   "and [小区编号]='E1'")),
              2);
    EXPECT_EQ(buildingItems(QStringLiteral("B1")), QSet<QString>{QStringLiteral("01")});
    // Another house of the building is untouched.
    EXPECT_TRUE(houseItems(QStringLiteral("01-102")).isEmpty());
}

TEST_F(FeeSetupTest, ItemOfHouseLaterGivenToBuildingIsDroppedWhenHouseIsSavedAgain) {
    // The order matters: the house must hold 02 before the building gets it, or its row would
    // never be written.
    setup.selectNode(house(QStringLiteral("01-101")));
    tick(QStringLiteral("02"));
    ASSERT_TRUE(setup.save().ok);
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    tick(QStringLiteral("02"));
    ASSERT_TRUE(setup.save().ok);
    // Saving a building does not clean up the rows of its houses; the double entry stays until the
    // house is saved again.
    EXPECT_EQ(houseItems(QStringLiteral("01-101")), QSet<QString>{QStringLiteral("02")}) << "held in both tables";
    EXPECT_EQ(buildingItems(QStringLiteral("B1")), QSet<QString>{QStringLiteral("02")});
    setup.selectNode(house(QStringLiteral("01-101")));
    // When both tables hold an item, the building's entry decides and the item counts as shared.
    EXPECT_TRUE(flag(QStringLiteral("02"), "公用"));
    ASSERT_TRUE(setup.save().ok);
    EXPECT_TRUE(houseItems(QStringLiteral("01-101")).isEmpty());
}

TEST_F(FeeSetupTest, ResetClearsTheBuildingAndItsHousesOnly) {
    // B1 and its two houses should be emptied. B2 and its house 02-101 hold the same items as
    // controls, so a delete by item code alone would be noticed.
    TestData(conn())
        .buildingItem("E1", "B1", "01")
        .buildingItem("E1", "B2", "01")
        .houseItem("01-101", "B1", "E1", "03")
        .houseItem("01-102", "B1", "E1", "04")
        .houseItem("02-101", "B2", "E1", "03")
        .build();
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    QString asked;
    // The callback records the question and declines, and nothing may be deleted before it agrees.
    EXPECT_FALSE(setup.resetBuilding([&](const QString& q) { asked = q; return false; }).ok);
    EXPECT_EQ(asked, QStringLiteral("此楼宇所属房屋的物业费设置将被清空！真的要清空吗？"));
    EXPECT_EQ(buildingItems(QStringLiteral("B1")).size(), 1);

    ASSERT_TRUE(setup.resetBuilding(yes).ok);
    EXPECT_TRUE(buildingItems(QStringLiteral("B1")).isEmpty());
    EXPECT_TRUE(houseItems(QStringLiteral("01-101")).isEmpty());
    EXPECT_TRUE(houseItems(QStringLiteral("01-102")).isEmpty());
    EXPECT_EQ(buildingItems(QStringLiteral("B2")), QSet<QString>{QStringLiteral("01")});
    EXPECT_EQ(houseItems(QStringLiteral("02-101")), QSet<QString>{QStringLiteral("03")});
    // The work table is refreshed as part of the reset, without selecting the node again.
    EXPECT_FALSE(flag(QStringLiteral("01"), "选择"));
    EXPECT_FALSE(flag(QStringLiteral("01"), "公用"));

    // A house node has no reset.
    setup.selectNode(house(QStringLiteral("01-101")));
    // The confirmation is given, so the refusal can only come from the kind of node.
    EXPECT_FALSE(setup.resetBuilding(yes).ok);
}

TEST_F(FeeSetupTest, DeletingAnItemRemovesItsAssignmentsOnly) {
    TestData data(conn());
    // 02-101 also holds item 02, which must survive the deletion of 01.
    data.buildingItem("E1", "B1", "01").houseItem("02-101", "B2", "E1", "01").houseItem("02-101", "B2", "E1", "02");
    data.fee("01-101", "水费").amount("3").paid(false);
    data.build();
    // This insert and the next name no columns, so they depend on the number and order of columns
    // in their tables.
    exec(QStringLiteral("insert into [费项当前读数] values('01-101','01',12)"));
    exec(QStringLiteral("insert into [公表信息] values('G1','水费',10,'按住户')"));
    setup.items()->moveTo(0);
    ASSERT_EQ(setup.items()->field(QStringLiteral("费项编号")).toString(), QStringLiteral("01"));
    EXPECT_FALSE(setup.deleteCurrentItem([](const QString&) { return false; }).ok);
    EXPECT_EQ(rows("费项信息"), 4);

    QString asked;
    ASSERT_TRUE(setup.deleteCurrentItem([&](const QString& q) { asked = q; return true; }).ok);
    EXPECT_EQ(asked, QStringLiteral("删除后将不能恢复！真的要删除？"));
    EXPECT_EQ(rows("费项信息"), 3);
    EXPECT_EQ(rows("楼宇物业费"), 0);
    EXPECT_EQ(houseItems(QStringLiteral("02-101")), QSet<QString>{QStringLiteral("02")});
    // The reading, the meter and the fee row refer to the deleted item and are kept; only its
    // assignments go with it.
    EXPECT_EQ(rows("费项当前读数"), 1);
    EXPECT_EQ(rows("公表信息"), 1);
    EXPECT_EQ(rows("物业费明细"), 1);
    EXPECT_EQ(setup.workTable()->recordCount(), 3);
    EXPECT_EQ(setup.meteredItems()->recordCount(), 1);
}

TEST_F(FeeSetupTest, ItemChangeKeepsTheTicksOfTheChosenBuilding) {
    TestData(conn()).buildingItem("E1", "B1", "01").buildingItem("E1", "B1", "03").build();
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    setup.startAdd();
    ASSERT_TRUE(setup.saveItem(item("05", "垃圾费", 5)).ok);
    // Saving a building stores exactly the ticked items. Had adding 05 lost the ticks on 01 and
    // 03, this save would delete both.
    tick(QStringLiteral("05"));
    ASSERT_TRUE(setup.save().ok);
    EXPECT_EQ(buildingItems(QStringLiteral("B1")),
              (QSet<QString>{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("05")}));
}

TEST_F(FeeSetupTest, UnitPriceOnlyForCustomItemsAndNeverZero) {
    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    // A price change starts from the current row of the work table, not from that of items().
    setup.workTable()->moveTo(rowOf(QStringLiteral("03")));
    PriceTarget target;
    const Outcome refused = setup.startPriceChange(&target);
    EXPECT_EQ(refused.message, QStringLiteral("非自定义类型的物业费不能修改单价！"));
    EXPECT_EQ(refused.icon, MessageIcon::Warning);

    setup.workTable()->moveTo(rowOf(QStringLiteral("04")));
    ASSERT_TRUE(setup.startPriceChange(&target).ok);
    EXPECT_EQ(target.code, QStringLiteral("04"));
    EXPECT_EQ(target.name, QStringLiteral("停车费"));
    EXPECT_EQ(target.price, UnitPrice::fromDouble(1.5));
    // A default UnitPrice is zero. An empty price is refused as well, and the stored 1.5 must
    // outlast both attempts.
    const Outcome zero = setup.changePrice(target, UnitPrice());
    EXPECT_EQ(zero.message, QStringLiteral("请输入单位价格！"));
    EXPECT_EQ(zero.focus, FeeItemField::NewPrice);
    EXPECT_FALSE(setup.changePrice(target, std::nullopt).ok);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select [单位价格] from [费项信息] where [费项编号]='04'")).toDouble(), 1.5);

    ASSERT_TRUE(setup.changePrice(target, UnitPrice::parse(QStringLiteral("120.1255"))).ok);
    // Rounded to three decimals, 120.1255 is stored as 120.126.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select [单位价格] from [费项信息] where [费项编号]='04'")).toDouble(),
                     120.126);
    EXPECT_DOUBLE_EQ(setup.workTable()->field(QStringLiteral("单位价格")).toDouble(), 120.126);
    // The refresh after the change must leave the cursor on the item edited, since field() reads
    // the current row.
    EXPECT_EQ(setup.workTable()->field(QStringLiteral("费项编号")).toString(), QStringLiteral("04"));
}

// Faults injected by refused writes: every cascade leaves the tables as they were.
TEST_F(FeeSetupTest, FailingCascadesLeaveTheAssignmentsAsTheyWere) {
    TestData(conn())
        .buildingItem("E1", "B1", "01")
        .houseItem("01-101", "B1", "E1", "03")
        .houseItem("01-102", "B1", "E1", "03")
        .build();
    // Only the row of item 04 is refused, so other rows may already have been written when the
    // save fails. That makes the test depend on a rollback.
    refuseWrites(conn(), QStringLiteral("fail_b"), QStringLiteral("insert"), QStringLiteral("楼宇物业费"), QStringLiteral("new.[费项编号]='04'"));
    refuseWrites(conn(), QStringLiteral("fail_h"), QStringLiteral("insert"), QStringLiteral("房屋物业费"), QStringLiteral("new.[费项编号]='04'"));
    // This rule has no row condition, so it is not limited to item 04.
    refuseWrites(conn(), QStringLiteral("fail_r"), QStringLiteral("delete"), QStringLiteral("楼宇物业费"));
    // Refuses the removal of the item itself, so any assignments of 01 deleted before that have to
    // come back.
    refuseWrites(conn(), QStringLiteral("fail_d"), QStringLiteral("delete"), QStringLiteral("费项信息"));

    setup.selectNode(building(QStringLiteral("B1"), QStringLiteral("1号楼")));
    tick(QStringLiteral("02"));
    tick(QStringLiteral("04"));
    EXPECT_THROW(setup.save(), DbError);
    EXPECT_THROW(setup.resetBuilding(yes), DbError);
    // The same setup object goes on after two failed calls, so an exception must not leave it
    // unusable.
    setup.selectNode(house(QStringLiteral("01-101")));
    tick(QStringLiteral("04"));
    EXPECT_THROW(setup.save(), DbError);
    setup.items()->moveTo(0);
    EXPECT_THROW(setup.deleteCurrentItem(yes), DbError);

    // The tables must hold exactly the rows built at the top, although four different operations
    // have failed by now.
    EXPECT_EQ(buildingItems(QStringLiteral("B1")), QSet<QString>{QStringLiteral("01")});
    EXPECT_EQ(houseItems(QStringLiteral("01-101")), QSet<QString>{QStringLiteral("03")});
    EXPECT_EQ(houseItems(QStringLiteral("01-102")), QSet<QString>{QStringLiteral("03")});
    EXPECT_EQ(rows("费项信息"), 4);
    // A rollback must also close its transaction, or later writes on this connection would join
    // it.
    EXPECT_FALSE(conn().inTransaction());
}

}  // namespace
