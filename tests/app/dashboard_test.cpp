// The owner dashboard: the literal four-field lookup, the card formats, the move-in button
// rule, the remarks, the guards and the reset.
#include "app/commands.h"
#include "app/dashboard.h"
#include "app/dashboard_logic.h"
#include "app_fixture.h"
#include "collection/fee_collection.h"
#include "collection/prepayment.h"
#include "common/current_operator.h"
#include "estate/estate_changes.h"
#include "maintenance/database_files.h"
#include "register/owner_movein.h"
#include "storage/dataset.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Seeds five houses and drives the owner dashboard at two levels: DashboardLogic on its own, then
// a DashboardPage widget on the same data module. Typed text filters a lookup list, confirming
// takes the row the list stands on, and the chosen house then feeds the card, the move-in button,
// the grids and the guards. A confirm therefore needs a lookup under way and a current row. Tests
// on the page read its labels, grids and recorded messages, while rows are also written by SQL or
// by other operations to see whether the shown data follows.
class DashboardTest : public AppTest {
protected:
    // The rows carry the edge cases that later tests lean on: a quote in a name, a house with no
    // owner, missing phones, identity numbers of four and three characters, a negative balance and
    // one with half a fen. Adding or changing a row shifts expected counts, such as 5 for the
    // whole list, 4 for the text 12 and 4 houses with untouched remarks.
    void SetUp() override {
        AppTest::SetUp();
        const House houses[] = {
            {"1-101", "张三", "0571-1234", "13800000001", "已售", "2023-05-01", "330102199001011234", 85.5, 3},
            {"1-102", "李四", "", "13912000002", "已售", "", "", 90, 0},
            {"1-201", "O'Neil", "", "", "已售", "2022-01-02", "1234", 100.25, -12.5},
            {"2-112", "", "", "", "空闲", "", "", 60, 0},
            {"2-301", "王五", "88881200", "", "已租", "2021-09-09", "abc", 70, 1.005},
        };
        for (const House& h : houses) addHouse(h);
    }

    // Reads the rows the current filter lets through, in list order, so a comparison with the
    // result checks the order as well as the matches.
    QStringList lookupHouses() {
        QStringList out;
        Dataset* list = logic.lookupList();
        for (int r = 0; r < list->recordCount(); ++r) out << list->value(r, QStringLiteral("门牌号")).toString();
        return out;
    }

    // Typing filters by contained text over several fields and can leave more than one row, so the
    // exact number is sought and made current before the confirm. Returns false when no row
    // carries the number, otherwise what confirm() says.
    bool selectHouse(const QString& number) {
        logic.typeLookup(number);
        Dataset* list = logic.lookupList();
        for (int r = 0; r < list->recordCount(); ++r)
            if (list->value(r, QStringLiteral("门牌号")).toString() == number) {
                list->moveTo(r);
                return logic.confirm();
            }
        return false;
    }

    // Initialised when the fixture is constructed, after the AppTest base, so db.dm has to exist
    // before SetUp runs.
    DashboardLogic logic{*db.dm};
};

TEST_F(DashboardTest, LookupMatchesFourFieldsLiterally) {
    struct Case { const char* typed; QStringList houses; };
    // For 12 the matches come from different fields: 1-101 by phone 0571-1234, 1-102 by mobile
    // 13912000002, 2-112 by its number and 2-301 by phone 88881200. 1-201 stays out although its
    // identity number is 1234. The percent sign and underscore are wildcards in SQL LIKE and must
    // find nothing here.
    const Case cases[] = {
        {"12", {"1-101", "1-102", "2-112", "2-301"}},  // number, phone, mobile all count
        {"  12 ", {"1-101", "1-102", "2-112", "2-301"}},
        {"'", {"1-201"}},                              // a quote is just a character
        {"O'N", {"1-201"}},
        {"%", {}},
        {"_", {}},
        {"李四", {"1-102"}},
        {"330102", {}},                                // the identity number is not searched
    };
    // No cancel between the cases: each text replaces the filter before it. If filters added up,
    // the quote typed after 12 would find no row.
    for (const Case& c : cases) {
        // True even for texts that match no row: the result says that there is something to look
        // up, not that it was found.
        EXPECT_TRUE(logic.typeLookup(QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_EQ(lookupHouses(), c.houses) << c.typed;
    }
    EXPECT_FALSE(logic.typeLookup(QStringLiteral("   ")));  // empty: the lookup ends
    // Blanks alone count as empty, so the filter is dropped and the confirm below has no lookup to
    // finish.
    EXPECT_FALSE(logic.lookupList()->isFiltered());
    EXPECT_FALSE(logic.confirm());

    logic.showWholeList();
    EXPECT_EQ(lookupHouses().size(), 5);
    logic.typeSecondSearch(QStringLiteral("王"));
    EXPECT_EQ(lookupHouses(), QStringList{QStringLiteral("2-301")});
    // Emptying the second search brings all five rows back.
    logic.typeSecondSearch(QString());
    EXPECT_EQ(lookupHouses().size(), 5);
    // Filters again so that the cancel has a filter to remove.
    logic.typeSecondSearch(QStringLiteral("王"));
    logic.cancelLookup();
    EXPECT_TRUE(logic.lookupList()->isOpen());  // kept for the next lookup
    EXPECT_FALSE(logic.lookupList()->isFiltered());
    EXPECT_FALSE(logic.confirm());  // an ended lookup selects nothing
    EXPECT_FALSE(logic.hasHouse());
}

TEST_F(DashboardTest, LookupListIsLoadedOnceAndReadAgainOnlyAfterTheRegisterChanged) {
    // This first selection loads the list that the rest of the test expects to be kept.
    ASSERT_TRUE(selectHouse(QStringLiteral("1-101")));
    // Runs one whole lookup and ends it, so that each call is a new lookup with a fresh chance to
    // read the list again. It reads row 0, so the text passed must match a single house.
    const auto ownerShown = [&](const char* house) {
        logic.typeLookup(QString::fromUtf8(house));
        const QString name = logic.lookupList()->value(0, QStringLiteral("业主名称")).toString();
        logic.cancelLookup();
        return name;
    };
    // Written by another connection: this one does not know, and the kept list stays as loaded.
    const auto writeElsewhere = [&](const char* owner) {
        Connection other;
        db.openAnother(other);
        other.exec(QStringLiteral("update [房屋信息] set [业主名称]='%1' where [门牌号]='1-102'").arg(QString::fromUtf8(owner)));
    };
    writeElsewhere("外人");
    // The database already holds the other name; the old one shows that the list was not read
    // again.
    EXPECT_EQ(ownerShown("1-102"), QStringLiteral("李四"));

    // Written by the program itself: the next lookup reads the list again.
    exec("update [房屋信息] set [业主名称]='赵六' where [门牌号]='1-102'");
    EXPECT_EQ(ownerShown("1-102"), QStringLiteral("赵六"));
    // The list also carries the building's name, so a change to the building table has to make it
    // stale just as a change to the houses does.
    exec("update [楼宇信息] set [楼宇名称]='东楼'");
    logic.typeLookup(QStringLiteral("1-102"));
    EXPECT_EQ(logic.lookupList()->value(0, QStringLiteral("楼宇名称")).toString(), QStringLiteral("东楼"));
    logic.cancelLookup();

    // Reopening the database (restore, compaction) also makes it read again.
    writeElsewhere("外人");
    // Database and kept list now differ, which lets the check after reopening tell a fresh reading
    // from the old list.
    EXPECT_EQ(ownerShown("1-102"), QStringLiteral("赵六"));
    // The same data module is closed and opened again, so the logic keeps its reference and has to
    // notice the reopening by itself.
    db.dm->closeDatabase();
    db.openAnother(*db.dm);
    EXPECT_EQ(ownerShown("1-102"), QStringLiteral("外人"));
}

// Values that SetUp's rows do not give, such as the use, the layout, the orientation and the
// remarks, come from addHouse.
TEST_F(DashboardTest, CardFormats) {
    ASSERT_TRUE(selectHouse(QStringLiteral("1-101")));
    HouseCard c = logic.card();
    EXPECT_EQ(c.houseNumber, QStringLiteral("1-101"));
    EXPECT_EQ(c.ownerName, QStringLiteral("张三"));
    EXPECT_EQ(c.useState, QStringLiteral("自住"));
    EXPECT_EQ(c.phone, QStringLiteral("0571-1234 13800000001"));
    EXPECT_EQ(c.moveInDate, QStringLiteral("2023-05-01"));
    // The last four characters are replaced by stars: of 18 characters, 14 stay readable.
    EXPECT_EQ(c.idNumber, QStringLiteral("33010219900101****"));
    EXPECT_EQ(c.title, QStringLiteral("已售"));
    EXPECT_EQ(c.balance, QStringLiteral("3.00"));
    EXPECT_EQ(c.houseInfo, QStringLiteral("青禾花园 一号楼 2单元 5楼 1-101号"));
    EXPECT_EQ(c.layout, QStringLiteral("三室两厅"));
    EXPECT_EQ(c.area, QStringLiteral("85.5平方米"));
    EXPECT_EQ(c.houseState, QStringLiteral("已售"));
    EXPECT_EQ(c.orientation, QStringLiteral("南北"));
    EXPECT_EQ(c.remarks, QStringLiteral("备注"));
    EXPECT_FALSE(logic.lookupList()->isFiltered());  // every row again after the choice

    struct Case { const char* house; const char* id; const char* area; const char* balance; const char* phone; };
    // An empty identity number stays empty, while one of four characters or fewer shows just four
    // stars. The area drops trailing zeros and the balance has two decimals. 1.005 has to give
    // 1.01, whereas printing the nearest double to two places would give 1.00. The two phone
    // numbers are joined by one space even when one or both are missing, hence the leading,
    // trailing or lone blank.
    const Case cases[] = {
        {"1-102", "", "90平方米", "0.00", " 13912000002"},
        {"1-201", "****", "100.25平方米", "-12.50", " "},
        {"2-301", "****", "70平方米", "1.01", "88881200 "},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(selectHouse(QString::fromUtf8(k.house))) << k.house;
        EXPECT_EQ(logic.card().idNumber, QString::fromUtf8(k.id)) << k.house;
        EXPECT_EQ(logic.card().area, QString::fromUtf8(k.area)) << k.house;
        EXPECT_EQ(logic.card().balance, QString::fromUtf8(k.balance)) << k.house;
        EXPECT_EQ(logic.card().phone, QString::fromUtf8(k.phone)) << k.house;
    }
    // Five characters is the shortest length that leaves one readable.
    EXPECT_EQ(maskIdNumber(QStringLiteral("12345")), QStringLiteral("1****"));
}

TEST_F(DashboardTest, MoveInButtonRule) {
    struct Case { const char* house; const char* caption; bool enabled; };
    // The caption turns on the move-in date and the enabling on the house's state: 2-112 is
    // vacant, 1-102 is sold without a date, and 1-101 has a date and so offers an edit.
    const Case cases[] = {
        {"2-112", "业主入住", false},  // 空闲
        {"1-102", "业主入住", true},   // sold, no move-in date
        {"1-101", "修改信息", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(selectHouse(QString::fromUtf8(c.house)));
        EXPECT_EQ(logic.moveInButton(), (MoveInButton{QString::fromUtf8(c.caption), c.enabled})) << c.house;
    }
}

TEST_F(DashboardTest, GridsFollowTheHouseAndTheResetEmptiesThem) {
    TestData data(db.conn());
    data.fee("1-101", "物业费").amount("120.50").paid(false).to("2024-01-01");
    data.fee("1-101", "水费").amount("30").paid(true).to("2023-12-01");
    // Belongs to another house; if the grid did not filter by house, the unpaid count below would
    // be 2.
    data.fee("1-102", "物业费").amount("90").paid(false).to("2024-01-01");
    data.build();
    exec("insert into [报修管理] ([业主门牌],[业主姓名],[报修单号],[报修日期]) values ('1-101','张三','BX2401010001','2024-01-01')");
    // Reminders carry an owner's name and no house number. The second one, with an empty name,
    // would match a house without an owner if names were simply compared.
    exec("insert into [事件提醒] ([提醒对象],[提醒类型],[提醒时间]) values ('张三','当次提醒','2024-01-01 08:00')");
    exec("insert into [事件提醒] ([提醒对象],[提醒类型],[提醒时间]) values ('','当次提醒','2024-01-01 08:00')");
    logic.reset();
    auto count = [&](DashboardGrid g) { return logic.gridDataset(g)->recordCount(); };

    ASSERT_TRUE(selectHouse(QStringLiteral("1-101")));
    EXPECT_EQ(count(DashboardGrid::Unpaid), 1);
    EXPECT_EQ(count(DashboardGrid::Paid), 1);
    EXPECT_EQ(count(DashboardGrid::Repairs), 1);
    EXPECT_EQ(count(DashboardGrid::Reminders), 1);
    ASSERT_TRUE(selectHouse(QStringLiteral("2-112")));  // no owner: no reminders of nobody
    EXPECT_EQ(count(DashboardGrid::Reminders), 0);

    logic.reset();
    EXPECT_EQ(logic.card(), HouseCard{});
    // A reset closes the lookup list, whereas cancelling a lookup keeps it open.
    EXPECT_FALSE(logic.lookupList()->isOpen());
    for (DashboardGrid g : kDashboardGrids) {
        Dataset* ds = logic.gridDataset(g);
        // Open with no rows, not closed: the fields remain, so a grid on top can still lay out its
        // columns.
        EXPECT_TRUE(ds->isOpen());
        EXPECT_EQ(ds->recordCount(), 0);
        EXPECT_GT(ds->fieldCount(), 4);
    }
}

TEST_F(DashboardTest, RemarksAndGuards) {
    // No house is selected yet, so the save is refused with a warning.
    Outcome o = logic.saveRemarks(QStringLiteral("x"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, QStringLiteral("请首先选择房间！"));
    EXPECT_EQ(o.icon, MessageIcon::Warning);
    EXPECT_EQ(logic.requireOwner().message, QStringLiteral("请首先选择业主！"));

    ASSERT_TRUE(selectHouse(QStringLiteral("1-201")));
    // Blanks and the line break at the ends are trimmed, while the quotes inside must reach the
    // database unchanged.
    o = logic.saveRemarks(QStringLiteral("  门口有'台阶'  \n"));
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.message, QStringLiteral("备注信息保存成功！"));
    Statement q(db.conn(), QStringLiteral("select [业主备注] from [房屋信息] where [门牌号]='1-201'"));
    EXPECT_EQ(q.scalar().toString(), QStringLiteral("门口有'台阶'"));
    // The four other houses keep the remark they were seeded with, which shows that the update
    // touched one house.
    Statement others(db.conn(), QStringLiteral("select count(*) from [房屋信息] where [业主备注]='备注'"));
    EXPECT_EQ(others.scalar().toInt(), 4);

    ASSERT_TRUE(selectHouse(QStringLiteral("2-112")));  // a house without an owner
    // The two guards differ: a selected house is enough for the first, the second also wants an
    // owner.
    EXPECT_TRUE(logic.requireHouse().ok);
    EXPECT_FALSE(logic.requireOwner().ok);
}

// Adds what a page needs besides the data module. The table is a member and the pages are locals
// of the tests, so it outlives them.
class DashboardPageTest : public DashboardTest {
protected:
    CommandTable commands{*db.dm};
};

TEST_F(DashboardPageTest, LookupPanelCardAndButtons) {
    DashboardPage page(*db.dm, commands);
    page.resize(1100, 700);
    page.show();
    // In fatal mode a breach of the item model rules stops the run, which also covers the row
    // changes made by the filtering and the reset below.
    QAbstractItemModelTester tester(page.lookupGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    page.reset();
    EXPECT_FALSE(page.lookupPanel()->isVisible());

    QTest::keyClicks(page.lookupBox(), QStringLiteral("12"));
    EXPECT_TRUE(page.lookupPanel()->isVisible());
    EXPECT_EQ(page.lookupGrid()->model()->rowCount(), 4);
    EXPECT_EQ(page.lookupGrid()->visibleFieldNames().size(), 15);
    EXPECT_TRUE(page.lookupGrid()->isColumnHiddenByName(QStringLiteral("身份证号")));
    EXPECT_EQ(page.lookupGrid()->layoutWidthByName(QStringLiteral("备注")), 150);
    // insert() sends no key events, so the second box has to react to its text changing. It
    // narrows the four rows of the first search to 1-102 and leaves the first box alone.
    page.secondSearchBox()->insert(QStringLiteral("李"));  // typed through the input method
    EXPECT_EQ(page.lookupGrid()->model()->rowCount(), 1);
    EXPECT_EQ(page.lookupBox()->text(), QStringLiteral("12"));

    page.confirmLookup();
    EXPECT_FALSE(page.lookupPanel()->isVisible());
    EXPECT_TRUE(page.lookupBox()->text().isEmpty());
    EXPECT_EQ(page.cardValue(QStringLiteral("门牌编号：")), QStringLiteral("1-102"));
    EXPECT_EQ(page.cardValue(QStringLiteral("帐户余额：")), QStringLiteral("0.00"));
    EXPECT_EQ(page.moveInButton()->text(), QStringLiteral("业主入住"));
    // 1-102 is sold and not moved in, so the logic's rule alone would enable the button; the page
    // also requires a handler.
    EXPECT_FALSE(page.moveInButton()->isEnabled());  // no window registered yet

    // A registered handler enables the button and runs after the permission check.
    int opened = 0;
    page.setActionHandler(DashboardAction::MoveIn, [&] { ++opened; });
    EXPECT_TRUE(page.moveInButton()->isEnabled());
    addOperator(QStringLiteral("小王"), QStringLiteral("1"));
    deny(QStringLiteral("小王"), QStringLiteral("业主入住"));
    setCurrentOperator(QStringLiteral("小王"));
    page.moveInButton()->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.last(), QStringLiteral("对不起，您无权进行业主入住操作！"));
    setCurrentOperator(kSuperUser);
    page.moveInButton()->click();
    EXPECT_EQ(opened, 1);

    // Guards before the handler: no owner selected.
    page.setActionHandler(DashboardAction::Collect, [&] { ++opened; });
    // Clears the chosen house, so both clicks below must stop at their guard: collecting asks for
    // an owner, moving in for a room.
    page.reset();
    EXPECT_EQ(page.cardValue(QStringLiteral("门牌编号：")), QString());
    page.button(DashboardAction::Collect)->click();
    EXPECT_EQ(messages.last(), QStringLiteral("请首先选择业主！"));
    EXPECT_EQ(icons.back(), MessageIcon::Warning);
    // click() does nothing on a disabled button, so the message also shows that the button stays
    // enabled after a reset.
    page.moveInButton()->click();
    EXPECT_EQ(messages.last(), QStringLiteral("请首先选择房间！"));
    EXPECT_EQ(opened, 1);
    // No handler was registered for this action.
    EXPECT_FALSE(page.button(DashboardAction::OtherCharge)->isEnabled());

    // "取消" ends the lookup and hides the panel.
    page.showWholeList();
    EXPECT_TRUE(page.lookupPanel()->isVisible());
    page.cancelLookup();
    EXPECT_FALSE(page.lookupPanel()->isVisible());
    EXPECT_FALSE(page.logic().lookupList()->isFiltered());
}

TEST_F(DashboardPageTest, ResetLeavesEveryGridEmptyWithItsColumns) {
    DashboardPage page(*db.dm, commands);
    page.reset();
    struct Case { DashboardGrid grid; QStringList hidden; int visible; int firstWidth; };
    const Case cases[] = {
        {DashboardGrid::Unpaid, {}, 9, 85},
        {DashboardGrid::Paid, {}, 11, 99},  // with 单据编号, the receipt each row was paid under
        {DashboardGrid::Repairs, {"编号", "业主门牌", "联系方式"}, 9, 80},
        {DashboardGrid::Parking, {"编号"}, 8, 80},
        {DashboardGrid::Suggestions, {"编号"}, 10, 70},
        {DashboardGrid::Reminders, {"编号"}, 5, 120},
    };
    // Checked without any house chosen: columns, hidden fields and widths must be there though
    // there are no rows. The width compared is that of the first visible column.
    for (const Case& c : cases) {
        ui::StripedGrid* g = page.grid(c.grid);
        QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(g->model()->rowCount(), 0);
        const QStringList shown = g->visibleFieldNames();
        EXPECT_EQ(shown.size(), c.visible);
        for (const QString& h : c.hidden) EXPECT_TRUE(g->isColumnHiddenByName(h)) << h.toStdString();
        EXPECT_EQ(g->layoutWidthByName(shown.first()), c.firstWidth);
    }
    EXPECT_EQ(page.grid(DashboardGrid::Reminders)->layoutWidthByName(QStringLiteral("提醒内容")), 292);
    EXPECT_EQ(page.grid(DashboardGrid::Paid)->visibleFieldNames().value(1), QStringLiteral("单据编号"));
    EXPECT_EQ(page.grid(DashboardGrid::Paid)->layoutWidthByName(QStringLiteral("单据编号")), 104);

    // With a house and rows, then the reset after clearing the data: empty again.
    exec("insert into [报修管理] ([业主门牌],[业主姓名],[报修单号]) values ('1-101','张三','BX1')");
    // Calls the slot directly in place of typing; confirming then takes the row found.
    page.lookupTextChanged(QStringLiteral("1-101"));
    page.confirmLookup();
    EXPECT_EQ(page.grid(DashboardGrid::Repairs)->model()->rowCount(), 1);
    // Text not yet saved is dropped by the reset as well.
    page.remarksBox()->setPlainText(QStringLiteral("x"));
    page.reset();
    EXPECT_EQ(page.grid(DashboardGrid::Repairs)->model()->rowCount(), 0);
    EXPECT_EQ(page.grid(DashboardGrid::Repairs)->visibleFieldNames().size(), 9);
    EXPECT_TRUE(page.remarksBox()->toPlainText().isEmpty());
    EXPECT_TRUE(page.cardValue(QStringLiteral("房屋信息：")).isEmpty());
}

TEST_F(DashboardPageTest, DeletingALogRowAsksAndChecksThePermission) {
    exec("insert into [建议意见] ([业主门牌],[单据编号]) values ('1-101','JY1'),('1-101','JY2')");
    DashboardPage page(*db.dm, commands);
    page.reset();
    page.lookupTextChanged(QStringLiteral("1-101"));
    page.confirmLookup();
    Dataset* ds = page.logic().gridDataset(DashboardGrid::Suggestions);
    ASSERT_EQ(ds->recordCount(), 2);

    // The fixture's reply to the question: refusing must leave both rows.
    answer = false;
    page.deleteLogRow(DashboardGrid::Suggestions);
    EXPECT_EQ(messages.last(), QStringLiteral("删除后将不能恢复！真的要删除？"));
    EXPECT_EQ(ds->recordCount(), 2);

    // Agreed this time, so what stops the deletion is the missing right and not the answer.
    answer = true;
    addOperator(QStringLiteral("小王"), QStringLiteral("1"));
    deny(QStringLiteral("小王"), QStringLiteral("建议意见"));
    setCurrentOperator(QStringLiteral("小王"));
    page.deleteLogRow(DashboardGrid::Suggestions);
    EXPECT_EQ(messages.last(), QStringLiteral("对不起，您无权进行建议意见操作！"));
    EXPECT_EQ(ds->recordCount(), 2);

    setCurrentOperator(kSuperUser);
    // The deletion takes the dataset's current row. With the second row current JY2 goes and JY1
    // is left.
    ds->moveTo(1);
    page.deleteLogRow(DashboardGrid::Suggestions);
    Statement left(db.conn(), QStringLiteral("select [单据编号] from [建议意见]"));
    EXPECT_EQ(left.scalar().toString(), QStringLiteral("JY1"));
    // The pointer fetched before the deletions still shows the current rows, so the grid's dataset
    // is refreshed in place.
    EXPECT_EQ(ds->recordCount(), 1);
}

// The shown house follows what the collection's operations announce, with nothing wired between
// them: a payment from the balance empties the unpaid grid, fills the paid one and lowers the
// balance; a deposit raises it; an occupant saved and the house vacated elsewhere show on the
// card; a clearing of the data empties it. The house on show is the
// one the collection window is told of.
TEST_F(DashboardPageTest, TheShownHouseFollowsAPaymentAndADepositMadeElsewhere) {
    // The amounts are chosen to follow by hand: a balance of 3.00 less this fee of 2.50 leaves
    // 0.50, and the deposit of 1000 fen, 10.00, makes 10.50.
    TestData data(db.conn());
    data.fee(QStringLiteral("1-101"), QStringLiteral("物业费"))
        .owner(QStringLiteral("张三"))
        .amount("2.50")
        .period(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"))
        .deadline(QStringLiteral("2024-03-31"))
        .paid(false)
        .receipt(QString(""));
    data.build();
    DashboardPage page(*db.dm, commands);
    page.resize(1100, 700);
    page.show();
    // Keyboard focus needs an active window; without one focusWidget() may be null.
    QApplication::setActiveWindow(&page);
    page.reset();
    page.lookupBox()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1-101"));
    // The focus is asked for again after the typing, so Return goes to whichever widget holds it
    // by then and has to confirm from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(page.cardValue(QStringLiteral("门牌编号：")), QStringLiteral("1-101"));
    EXPECT_EQ(EstateChanges::of(db.conn()).shownHouse(), QStringLiteral("1-101"));
    EXPECT_EQ(page.cardValue(QStringLiteral("帐户余额：")), QStringLiteral("3.00"));
    EXPECT_EQ(page.grid(DashboardGrid::Unpaid)->model()->rowCount(), 1);
    EXPECT_EQ(page.grid(DashboardGrid::Paid)->model()->rowCount(), 0);

    // Shares nothing with the page but the data module, so what the card shows next can have come
    // only through that.
    FeeCollection collection(*db.dm);
    collection.prepare();
    collection.loadHouse(QStringLiteral("1-101"));
    // Pays from the balance, which is why the card's balance falls as the fee moves from the
    // unpaid grid to the paid one.
    collection.setMethod(kPrepaidMethod);
    collection.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(page.cardValue(QStringLiteral("帐户余额：")), QStringLiteral("0.50"));
    EXPECT_EQ(page.grid(DashboardGrid::Unpaid)->model()->rowCount(), 0);
    EXPECT_EQ(page.grid(DashboardGrid::Paid)->model()->rowCount(), 1);

    VoucherInput deposit;
    deposit.voucherNumber = QStringLiteral("YS01");
    deposit.houseNumber = QStringLiteral("1-101");
    deposit.ownerName = QStringLiteral("张三");
    deposit.handler = QStringLiteral("张三");
    deposit.amount = Money::fromFen(1000);
    ASSERT_TRUE(saveVoucher(*db.dm, deposit, nullptr).ok);
    EXPECT_EQ(page.cardValue(QStringLiteral("帐户余额：")), QStringLiteral("10.50"));

    // The occupant edited from the move-in list, then the house vacated: the card follows both.
    OccupantValues occupant;
    occupant.houseNumber = QStringLiteral("1-101");
    // The blanks around the name are trimmed before it shows on the card.
    occupant.name = QStringLiteral(" 王二 ");
    occupant.useState = QStringLiteral("自住");
    occupant.moveInDate = QStringLiteral("2024-05-06");
    occupant.idNumber = QStringLiteral("330102199001019876");
    ASSERT_TRUE(saveOccupant(*db.dm, occupant).ok);
    EXPECT_EQ(page.cardValue(QStringLiteral("业主姓名：")), QStringLiteral("王二"));
    EXPECT_EQ(page.cardValue(QStringLiteral("入住日期：")), QStringLiteral("2024-05-06"));
    EXPECT_EQ(page.cardValue(QStringLiteral("帐户余额：")), QStringLiteral("10.50"));
    ASSERT_TRUE(vacateHouse(*db.dm, QStringLiteral("1-101")).ok);
    // Vacating keeps the house on show but takes away its owner and its balance of 10.50.
    EXPECT_EQ(page.cardValue(QStringLiteral("门牌编号：")), QStringLiteral("1-101"));
    EXPECT_EQ(page.cardValue(QStringLiteral("业主姓名：")), QString());
    EXPECT_EQ(page.cardValue(QStringLiteral("帐户余额：")), QStringLiteral("0.00"));

    // The clearing of the data empties the card: the house is gone.
    DatabaseMaintenance files(*db.dm, db.path, db.key);
    ASSERT_TRUE(files.clear().ok);
    EXPECT_EQ(page.cardValue(QStringLiteral("门牌编号：")), QString());
    EXPECT_EQ(page.grid(DashboardGrid::Paid)->model()->rowCount(), 0);
    // The house announced on the connection is withdrawn together with the card, so a window
    // asking for it gets none.
    EXPECT_TRUE(EstateChanges::of(db.conn()).shownHouse().isEmpty());
}

}  // namespace
