// Common meters of a metered item and the houses that share them.
#include "register/common_meters.h"

#include "property_fixture.h"
#include "storage/errors.h"
#include "support/refused_write.h"
#include "support/test_server.h"

namespace {

// The tests drive the meter setup window and the picker that links houses to a meter, without any
// GUI. Each test starts with three meters over two items and the window open on 水费, so S1 is the
// current meter. The picker takes its target from the setup object: start() opens the candidates
// for the current meter, filters or searches narrow them, and confirm() writes the links and
// closes the list. Results are checked both in the window's datasets and directly in the tables.
class CommonMetersTest : public PropertyRegisterTest {
protected:
    // The window is opened last because its lists must be loaded after the rows exist. D1 belongs
    // to 电费, so 水费 shows two meters while the table holds three; the row counts below rely on that
    // difference.
    void SetUp() override {
        seedRegister();  // owners: 01-101 张三, 02-101 李四; 01-102 and 03-101 without
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("02"), QStringLiteral("电费"), QStringLiteral("按使用量"));
        exec(QStringLiteral("insert into [公表信息] values('S1','水费',100,'按住户')"));
        exec(QStringLiteral("insert into [公表信息] values('S2','水费',200,'按面积')"));
        exec(QStringLiteral("insert into [公表信息] values('D1','电费',5,'按住户')"));
        setup.openWindow(QStringLiteral("水费"));
    }
    static bool yes(const QString&) { return true; }
    // Values are passed as typed text, so spaces, an empty reading or a lone point reach saveMeter
    // unchanged.
    MeterValues meter(const char* code, const char* reading, const char* method = "按住户") {
        return {QString::fromUtf8(code), QString::fromUtf8(reading), QString::fromUtf8(method)};
    }
    // Gives the links of one meter as "house:owner" in house order. A house without an owner must
    // read "01-102:", which needs an empty name in the row, since joining with a null gives null
    // in standard SQL.
    QStringList usersOf(const QString& code) {
        QStringList out = {};
        Statement st(conn(), QStringLiteral("select [门牌号]||':'||[业主姓名] from [公表用户] where [表号]=:bh order by [门牌号]"));
        st.bind(QStringLiteral("bh"), code);
        while (st.step()) out << st.value(0).toString();
        return out;
    }
    // A building node carries its estate as well, because the building name alone does not say
    // which estate is meant.
    HouseTreeNode buildingNode(const char* estate, const char* name) {
        HouseTreeNode n;
        n.level = 1;
        n.estateName = QString::fromUtf8(estate);
        n.buildingName = QString::fromUtf8(name);
        return n;
    }

    CommonMeterSetup setup{dm()};
    // Declared after setup because it is built from it; members are destroyed in reverse order, so
    // the picker goes first.
    MeterUserPicker picker{setup};
};

TEST_F(CommonMetersTest, OpeningShowsTheItemsMetersAndTheFirstMetersUsers) {
    exec(QStringLiteral("insert into [公表用户] values('S1','01-101','张三')"));
    // The link was inserted behind the window's back, so the window is opened again to load it.
    setup.openWindow(QStringLiteral("水费"));
    EXPECT_EQ(setup.windowCaption(), QStringLiteral("水费——公用表设置"));
    EXPECT_EQ(setup.meters()->recordCount(), 2);
    EXPECT_EQ(setup.meters()->fieldNames(), (QStringList{"公表编号", "费用名称", "公表读数"}));
    EXPECT_EQ(setup.usersCaption(), QStringLiteral("分摊 S1 公表的用户"));
    EXPECT_EQ(setup.users()->recordCount(), 1);
    setup.meters()->moveTo(1);
    setup.showUsersOfCurrentMeter();
    EXPECT_EQ(setup.usersCaption(), QStringLiteral("分摊 S2 公表的用户"));
    EXPECT_EQ(setup.users()->recordCount(), 0);

    // An item without meters: an empty user list and nothing to add users to.
    addItem(QStringLiteral("03"), QStringLiteral("燃气费"), QStringLiteral("按使用量"));
    setup.openWindow(QStringLiteral("燃气费"));
    // With no current meter the caption carries no code. The user list is still open, so asking
    // for its count gives 0.
    EXPECT_EQ(setup.usersCaption(), QStringLiteral("分摊公表的用户"));
    EXPECT_TRUE(setup.users()->isOpen());
    EXPECT_EQ(setup.users()->recordCount(), 0);
    // start() refuses when there is no meter to add to, and leaves the candidates closed.
    EXPECT_FALSE(picker.start());
    EXPECT_FALSE(picker.candidates()->isOpen());
}

TEST_F(CommonMetersTest, MeterValidationsAndDuplicateCodesOverAllItems) {
    SKIP_ON_SERVER("the file engine's text of a number in a joined text");
    struct Case {
        const char* what;
        MeterValues values;
        QString message;
        Field focus;
    };
    // The first case has a bad reading as well, which fixes the order: the code is checked before
    // the reading. " S1 " is caught only if the code is trimmed before the comparison, and D1 only
    // if the search covers the meters of other items too.
    const std::vector<Case> cases = {
        {"empty code", meter("  ", "."), QStringLiteral("公表编号不能为空！"), MeterField::MeterCode},
        {"code of this item", meter(" S1 ", "1"), QStringLiteral("重复的公表编号！"), MeterField::MeterCode},
        {"code of another item", meter("D1", "1"), QStringLiteral("重复的公表编号！"), MeterField::MeterCode},
        {"reading not a number", meter("S3", "."), QStringLiteral("公表读数必须是数字！"), MeterField::MeterReading},
        {"reading with two points", meter("S3", "1.2.3"), QStringLiteral("公表读数必须是数字！"),
         MeterField::MeterReading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Add mode is set anew for each case, since in edit mode a meter's own code is accepted.
        setup.startAdd();
        const Outcome o = setup.saveMeter(c.values);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.icon, MessageIcon::Error);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.focus, c.focus);
        EXPECT_EQ(rows("公表信息"), 3);
    }

    setup.startAdd();
    ASSERT_TRUE(setup.saveMeter(meter(" S3 ", "", "按面积")).ok);
    // The item name comes from the open window, as the passed values have none. The empty reading
    // is stored as 0, which the file engine joins as "0.0".
    EXPECT_EQ(scalar(QStringLiteral("select [费用名称]||'/'||[公表读数]||'/'||[分摊方法] from [公表信息] where [公表编号]='S3'"))
                  .toString(),
              QStringLiteral("水费/0.0/按面积"));
    EXPECT_EQ(setup.meters()->recordCount(), 3);
    EXPECT_EQ(setup.currentMeterCode(), QStringLiteral("S3"));
}

TEST_F(CommonMetersTest, EditChangesReadingAndMethodButNeverTheCode) {
    setup.meters()->moveTo(1);
    std::optional<MeterValues> v = setup.startEdit();
    ASSERT_TRUE(v.has_value());
    EXPECT_FALSE(setup.isAdding());
    EXPECT_EQ(v->code, QStringLiteral("S2"));
    EXPECT_EQ(v->reading, QStringLiteral("200"));
    EXPECT_EQ(v->method, QStringLiteral("按面积"));
    v->reading = QStringLiteral("250.5");
    v->method = QStringLiteral("按住户");
    // startEdit left add mode, so S2 is saved over its own row although the code already exists;
    // the row count stays at 3.
    ASSERT_TRUE(setup.saveMeter(*v).ok) << "its own code is not a duplicate";
    EXPECT_EQ(scalar(QStringLiteral("select [公表读数]||'/'||[分摊方法] from [公表信息] where [公表编号]='S2'")).toString(),
              QStringLiteral("250.5/按住户"));
    EXPECT_EQ(rows("公表信息"), 3);
}

TEST_F(CommonMetersTest, AddingABuildingTwiceAddsEachHouseOnce) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(picker.start());
        // The second pass shows that start() ticks the box again, although the first pass cleared
        // it. It must be cleared each time, or 01-102, which has no owner, would not be offered.
        EXPECT_TRUE(picker.onlyOccupied());
        picker.setOnlyOccupied(false);
        picker.filterByNode(buildingNode("东苑", "1号楼"));
        // Houses already linked remain candidates: the second pass still lists both, and it is
        // confirm() that skips them.
        EXPECT_EQ(picker.candidates()->recordCount(), 2);
        picker.confirm();
        EXPECT_FALSE(picker.candidates()->isOpen());
    }
    EXPECT_EQ(usersOf(QStringLiteral("S1")), (QStringList{"01-101:张三", "01-102:"}));
    EXPECT_EQ(setup.users()->recordCount(), 2) << "the window shows the new users";
    EXPECT_TRUE(usersOf(QStringLiteral("S2")).isEmpty());
}

TEST_F(CommonMetersTest, OnlyOccupiedHousesAreAddedWhenTicked) {
    ASSERT_TRUE(picker.start());
    EXPECT_EQ(picker.meterCode(), QStringLiteral("S1"));
    EXPECT_EQ(picker.confirm(), 2) << "no node and no search: every house, the occupied ones";
    EXPECT_EQ(usersOf(QStringLiteral("S1")), (QStringList{"01-101:张三", "02-101:李四"}));

    ASSERT_TRUE(picker.start());
    picker.setOnlyOccupied(false);
    // All four houses are candidates now, but the result counts only new links: 4 less the 2 added
    // before.
    EXPECT_EQ(picker.confirm(), 2);
    EXPECT_EQ(usersOf(QStringLiteral("S1")), (QStringList{"01-101:张三", "01-102:", "02-101:李四", "03-101:"}));
}

TEST_F(CommonMetersTest, TreeAndSearchChooseTheGroup) {
    // An estate named like a building elsewhere only picks its own houses.
    addEstate(QStringLiteral("E3"), QStringLiteral("1号楼"));
    ASSERT_TRUE(picker.start());
    picker.setOnlyOccupied(false);
    HouseTreeNode estate;
    estate.level = 0;
    estate.estateName = QStringLiteral("东苑");
    picker.filterByNode(estate);
    EXPECT_EQ(picker.candidates()->recordCount(), 3);
    // The level decides which name is compared. Matched as an estate, 1号楼 has no houses; matched
    // as a building it would wrongly give the two of 东苑.
    HouseTreeNode named;
    named.level = 0;
    named.estateName = QStringLiteral("1号楼");
    picker.filterByNode(named);
    EXPECT_EQ(picker.candidates()->recordCount(), 0);
    // A default node clears the filter, so all four houses return.
    picker.filterByNode(HouseTreeNode{});
    EXPECT_EQ(picker.candidates()->recordCount(), 4);

    // The search replaces the tree's filter; the text is literal.
    picker.filterByNode(buildingNode("东苑", "2号楼"));
    // The text is trimmed and also matched against owners. 张三 lives in 01-101, outside 2号楼, so one
    // hit proves that the tree's filter is gone.
    picker.search(QStringLiteral(" 张 "));
    EXPECT_EQ(picker.candidates()->recordCount(), 1);
    // As a wildcard this would match all four houses; "-10" below does match all four, as a plain
    // part of each house number.
    picker.search(QStringLiteral("%"));
    EXPECT_EQ(picker.candidates()->recordCount(), 0);
    picker.search(QStringLiteral("-10"));
    EXPECT_EQ(picker.candidates()->recordCount(), 4);
    picker.search(QStringLiteral("03-"));
    // confirm() adds just what the search left, here one house without an owner, since the box is
    // still cleared.
    EXPECT_EQ(picker.confirm(), 1);
    EXPECT_EQ(usersOf(QStringLiteral("S1")), QStringList{"03-101:"});

    const std::vector<TreeEstate> tree = picker.loadTree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].buildings.size(), 2u);
    EXPECT_EQ(tree[1].buildings.size(), 1u) << "buildings without owners are listed here";
}

TEST_F(CommonMetersTest, DeletingAMeterRemovesItsUsersAndAUserNeverTheMeter) {
    exec(QStringLiteral("insert into [公表用户] values('S1','01-101','张三')"));
    exec(QStringLiteral("insert into [公表用户] values('S1','02-101','李四')"));
    exec(QStringLiteral("insert into [公表用户] values('S2','01-101','张三')"));
    setup.openWindow(QStringLiteral("水费"));

    QString asked;
    // The first user, 01-101, is current after opening. The callback keeps the question so that
    // its wording can be checked.
    ASSERT_TRUE(setup.deleteCurrentUser([&](const QString& q) { asked = q; return true; }).ok);
    EXPECT_EQ(asked, QStringLiteral("删除后将不能恢复！真的要删除？"));
    EXPECT_EQ(usersOf(QStringLiteral("S1")), QStringList{"02-101:李四"});
    EXPECT_EQ(rows("公表信息"), 3);

    // A refused question gives a result that is not ok and deletes nothing.
    EXPECT_FALSE(setup.deleteCurrentMeter([](const QString&) { return false; }).ok);
    EXPECT_EQ(rows("公表信息"), 3);
    ASSERT_TRUE(setup.deleteCurrentMeter([&](const QString& q) { asked = q; return true; }).ok);
    EXPECT_EQ(asked, QStringLiteral("删除该表分摊用户将一并删除！真的要删除？"));
    EXPECT_TRUE(usersOf(QStringLiteral("S1")).isEmpty());
    // The same house is linked to S2 too; that link stays because the users are removed by meter
    // code. The window then moves on to S2 and loads its users.
    EXPECT_EQ(usersOf(QStringLiteral("S2")), QStringList{"01-101:张三"});
    EXPECT_EQ(setup.usersCaption(), QStringLiteral("分摊 S2 公表的用户"));
    EXPECT_EQ(setup.users()->recordCount(), 1);

    ASSERT_TRUE(setup.deleteCurrentMeter(yes).ok);
    EXPECT_EQ(setup.usersCaption(), QStringLiteral("分摊公表的用户"));
    EXPECT_FALSE(setup.deleteCurrentMeter(yes).ok) << "an empty list ends without a question";
    EXPECT_FALSE(setup.deleteCurrentUser(yes).ok);
    // Both 水费 meters are gone and D1 of the other item is left.
    EXPECT_EQ(rows("公表信息"), 1);
}

TEST_F(CommonMetersTest, FailingCascadesLeaveMetersAndUsersAsTheyWere) {
    exec(QStringLiteral("insert into [公表用户] values('S1','01-101','张三')"));
    setup.openWindow(QStringLiteral("水费"));
    // The meter row itself cannot be deleted, so the users survive only if both deletions share
    // one transaction that is rolled back.
    refuseWrites(conn(), QStringLiteral("fail_m"), QStringLiteral("delete"), QStringLiteral("公表信息"));
    // The condition lets 01-101 through and stops 02-101, so the failure comes after one link has
    // been written.
    refuseWrites(conn(), QStringLiteral("fail_u"), QStringLiteral("insert"), QStringLiteral("公表用户"), QStringLiteral("new.[门牌号]='02-101'"));
    EXPECT_THROW(setup.deleteCurrentMeter(yes), DbError);
    EXPECT_EQ(usersOf(QStringLiteral("S1")), QStringList{"01-101:张三"});
    EXPECT_EQ(rows("公表信息"), 3);

    // S2 has no users yet, so any link found afterwards would be left over from the failed run.
    setup.meters()->moveTo(1);
    ASSERT_TRUE(picker.start());
    EXPECT_THROW(picker.confirm(), DbError) << "01-101 goes in first, 02-101 fails";
    EXPECT_TRUE(usersOf(QStringLiteral("S2")).isEmpty());
    // An open transaction would draw later writes on this connection into the failed work, so the
    // rollback must have ended it.
    EXPECT_FALSE(conn().inTransaction());
}

}  // namespace
