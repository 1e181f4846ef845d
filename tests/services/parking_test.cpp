// Parking spaces: row colours, adding, the state changes of a sale, a let, an edit and a
// freeing with their dates, the filters, and a sale made for the dashboard's house.
#include "common/dates.h"
#include "services/services_datasets.h"
#include "storage/sql_helpers.h"
#include "services/parking.h"
#include "storage/dataset.h"
#include "support/test_db.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "ui/dataset_model.h"
#include "support/test_server.h"

using namespace parking;

namespace {

// Runs the parking rules through ParkingList on a test database and reads the table back with SQL,
// so both the returned Outcome and the stored row are compared. The fixture fixes today before it
// opens the list, which makes the expected dates repeatable. A change follows one path: choose the
// current row, let startSale or startEdit fill a SaleValues, alter it, call titleChanged after a
// new title, then save. The colour cases need no database, as the day is passed straight in.
TEST(ParkingColour, LetSpacesByTheDaysLeft) {
    const QDate day(2024, 5, 6);
    struct Case {
        const char* state;
        const char* end;
        RowColour colour;
    } cases[] = {
        {"已租", "2024-05-06", RowColour::Blue},   // the end day itself
        {"已租", "2024-05-05", RowColour::Red},    // past it
        {"已租", "2024-05-16", RowColour::Black},  // 10 days left
        {"已租", "2024-05-15", RowColour::Blue},   // 9 days left
        {"已售", "2024-05-01", RowColour::Black},
        {"空闲", "", RowColour::Black},
        {"已租", "", RowColour::Black},
    };
    // The let cases pin both ends of blue, 0 and 9 days left. A sold space stays black although
    // its end date is five days past, and so does a let one with no end date. State and date are
    // streamed so that a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(rowColour(QString::fromUtf8(c.state), QString::fromUtf8(c.end), day), c.colour)
            << c.state << " " << c.end;
}

class ParkingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 1, 10));
        list.openWindow();
    }
    void TearDown() override { setTodayForTesting({}); }

    // Moves to the first row with this number; startSale and startEdit take no space and work on
    // the current row. FAIL returns from this helper only, and it needs a function that returns
    // void.
    void select(const QString& number) {
        Dataset* ds = list.list();
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, "车位编号").toString() == number) return ds->moveTo(r);
        FAIL() << "no space " << number.toStdString();
    }
    // The column name is pasted into the SQL because a name cannot be bound, while the number is
    // bound. NULL reads as '<null>', which keeps it apart from an empty text. If no row matches,
    // value(0) of the empty list also gives an empty string.
    QString stored(const QString& number, const char* field) {
        return readTexts(db.conn(), QStringLiteral("select ifnull([%1],'<null>') from [车位管理] where [车位编号]=:n")
                                        .arg(QString::fromUtf8(field)),
                         {{"n", number}})
            .value(0);
    }

    TestDatabase db;
    // Has to stay below db: members are built in order of declaration and destroyed in reverse, so
    // the data module exists before the list takes it and outlives it.
    ParkingList list{*db.dm};
};

TEST_F(ParkingTest, AddRefusesAnEmptyNumberAndAcceptsADuplicate) {
    // Two blanks count as no number, so the row is refused and the list stays empty.
    Outcome o = list.addSpace("  ", Money::fromFen(100), Money());
    EXPECT_EQ(o.icon, MessageIcon::Error);
    EXPECT_EQ(o.message, "车位编号不能为空！");
    EXPECT_EQ(o.focus, parking::SpaceField::Number);
    EXPECT_EQ(list.list()->recordCount(), 0);

    o = list.addSpace(" A-01 ", *Money::parse("80000.00"), *Money::parse("300.50"));
    EXPECT_TRUE(o.ok);
    // Success comes with a question, since the message asks whether to go on adding.
    EXPECT_EQ(o.icon, MessageIcon::Question);
    EXPECT_EQ(o.message, "已成功录入车位资料！继续录入吗？");
    ASSERT_TRUE(list.addSpace("A-01", Money(), Money()).ok);
    EXPECT_EQ(list.list()->recordCount(), 2);
    EXPECT_EQ(stored("A-01", "当前状态"), "空闲");
    // Ordering by 编号 puts the first added row in front, the one with a rent. 300.50 comes back as
    // "300.5", the database's own text of the number.
    EXPECT_EQ(readTexts(db.conn(), "select [预租价格] from [车位管理] order by [编号]").value(0), "300.5");
    EXPECT_EQ(stored("A-01", "起始使用日"), "<null>");

    ui::DatasetModel model;
    model.setDataset(list.list());
    // The tester examines the model as it is constructed, so the dataset with its two rows is set
    // first. Fatal mode ends the program when a model rule is broken.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

TEST_F(ParkingTest, SaleLetEditAndFreeing) {
    // The checks of 售价/租价 expect texts such as "300" and "80000", and how a number turns into text
    // depends on the engine.
    SKIP_ON_SERVER("the file engine's text of a number");
    ASSERT_TRUE(list.addSpace("A-01", *Money::parse("80000"), *Money::parse("300")).ok);
    select("A-01");
    SaleValues v;
    ASSERT_TRUE(list.startSale(&v).ok);
    EXPECT_EQ(v.spaceNumber, "A-01");
    EXPECT_EQ(v.title, kPurchase);
    EXPECT_EQ(v.priceCaption, "销售价格：");
    EXPECT_EQ(v.price.toString(), "80000.00");
    EXPECT_EQ(v.startDate, "2024-01-10");
    EXPECT_EQ(v.endDate, "2025-01-09");  // 365 days over 29 February
    EXPECT_TRUE(v.userEnabled);

    // The required boxes, in order.
    struct Missing {
        QString user, plate, start, end, message;
        Field focus;
    } missing[] = {
        {" ", "浙A1", "2024-01-10", "2025-01-09", "请填写使用人！", SpaceField::User},
        {"张三", "", "2024-01-10", "2025-01-09", "请填写车牌号！", SpaceField::Plate},
        {"张三", "浙A1", "", "2025-01-09", "请填写起始日期！", SpaceField::StartDate},
        {"张三", "浙A1", "2024-01-10", "", "请填写到期日期！", SpaceField::EndDate},
    };
    // Each case starts from a fresh copy of v and leaves one box blank, so the message and the
    // focus must belong to that box. The user " " shows that blanks do not count as a name.
    for (const Missing& m : missing) {
        SaleValues w = v;
        w.user = m.user;
        w.plate = m.plate;
        w.startDate = m.start;
        w.endDate = m.end;
        const Outcome o = list.save(w);
        EXPECT_EQ(o.icon, MessageIcon::Warning);
        EXPECT_EQ(o.message, m.message);
        EXPECT_EQ(o.focus, m.focus);
    }
    EXPECT_EQ(stored("A-01", "当前状态"), "空闲");

    // Let it instead: the rent and its caption.
    v.title = kLease;
    // A new title alone does not change the price; this call swaps the sale price 80000.00 for the
    // rent 300.00 and sets the caption to match.
    list.titleChanged(&v);
    EXPECT_EQ(v.priceCaption, "月租价格：");
    EXPECT_EQ(v.price.toString(), "300.00");
    v.user = " 张三 ";
    v.plate = " 浙A1 ";
    ASSERT_TRUE(list.save(v).ok);
    select("A-01");
    EXPECT_EQ(stored("A-01", "当前状态"), "已租");
    EXPECT_EQ(stored("A-01", "使用人"), "张三");
    EXPECT_EQ(stored("A-01", "车牌号"), "浙A1");
    EXPECT_EQ(stored("A-01", "起始使用日"), "2024-01-10");
    EXPECT_EQ(stored("A-01", "使用到期日"), "2025-01-09");
    EXPECT_EQ(stored("A-01", "售价/租价"), "300");

    // A space that is let cannot be sold again, but it can be edited.
    SaleValues again;
    const Outcome refused = list.startSale(&again);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.icon, MessageIcon::Warning);
    EXPECT_EQ(refused.message, "此车位已经出租或销售！");

    SaleValues e;
    ASSERT_TRUE(list.startEdit(&e).ok);
    EXPECT_EQ(e.title, kLease);
    EXPECT_EQ(e.priceCaption, "月租价格：");
    EXPECT_EQ(e.user, "张三");
    EXPECT_EQ(e.endDate, "2025-01-09");
    e.title = kPurchase;
    // Turning the let into a sale needs the same call, or the rent of 300 would be saved as the
    // price instead of 80000.
    list.titleChanged(&e);
    ASSERT_TRUE(list.save(e).ok);
    select("A-01");
    EXPECT_EQ(stored("A-01", "当前状态"), "已售");
    EXPECT_EQ(stored("A-01", "售价/租价"), "80000");

    // "空闲" frees it and clears the user's data, with price 0 and no dates.
    ASSERT_TRUE(list.startEdit(&e).ok);
    e.title = kFree;
    list.titleChanged(&e);
    EXPECT_TRUE(e.user.isEmpty());
    EXPECT_TRUE(e.startDate.isEmpty());
    ASSERT_TRUE(list.save(e).ok);
    // Cleared texts are stored as empty strings but cleared dates as NULL, and stored() keeps the
    // two apart.
    for (const char* f : {"使用人", "车牌号", "用户电话", "手机号码", "用户地址", "备注"})
        EXPECT_EQ(stored("A-01", f), "") << f;
    EXPECT_EQ(stored("A-01", "起始使用日"), "<null>");
    EXPECT_EQ(stored("A-01", "使用到期日"), "<null>");
    EXPECT_EQ(stored("A-01", "售价/租价"), "0");
    EXPECT_EQ(stored("A-01", "当前状态"), "空闲");
}

TEST_F(ParkingTest, EmptyListStopsSilently) {
    SaleValues v;
    // With no rows there is no current space. The empty message marks a silent stop, unlike the
    // refusal of a let space, which also has ok false but brings a text to show.
    for (const Outcome& o : {list.startSale(&v), list.startEdit(&v), list.prepareDelete()}) {
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.message.isEmpty());
    }
}

TEST_F(ParkingTest, QueryByStateAndLiteralNumber) {
    for (const char* n : {"A-01", "A-02", "B-01", "XA-03"}) ASSERT_TRUE(list.addSpace(n, Money(), Money()).ok);
    runSql(db.conn(), "update [车位管理] set [当前状态]='已租' where [车位编号] in ('A-01','B-01','XA-03')");
    // The states were changed by direct SQL, so the list is opened again to read them.
    list.openWindow();
    // The text is trimmed and may stand anywhere in the number: XA-03 is found too, B-01 lacks it
    // and A-02 is not let.
    list.search(kLet, " A- ");
    QStringList shown;
    for (int r = 0; r < list.list()->recordCount(); ++r) shown << list.list()->value(r, "车位编号").toString();
    EXPECT_EQ(shown, (QStringList{"A-01", "XA-03"}));
    list.filterByState(kFree);
    ASSERT_EQ(list.list()->recordCount(), 1);
    EXPECT_EQ(list.list()->field("车位编号").toString(), "A-02");
    // B-01 is back as well, so the text of the earlier search no longer narrows the list.
    list.filterByState(kAllStates);
    EXPECT_EQ(list.list()->recordCount(), 4);
    // As a LIKE wildcard "_" would match all four numbers; taken literally it matches none.
    list.search(kAllStates, "_");
    EXPECT_EQ(list.list()->recordCount(), 0);

    list.filterByState(kFree);
    // The filter has left A-02 as the one row, so that is the row deleted.
    ASSERT_TRUE(list.prepareDelete().ok);
    list.deleteCurrent();
    EXPECT_EQ(readTexts(db.conn(), "select [车位编号] from [车位管理] where [当前状态]='空闲'"), QStringList{});
    list.closeWindow();
    EXPECT_FALSE(list.list()->isOpen());
}

TEST_F(ParkingTest, SaleForTheDashboardsHouseRecordsTheHouseNumber) {
    ASSERT_TRUE(list.addSpace("A-01", *Money::parse("1000"), Money()).ok);
    ASSERT_TRUE(list.addSpace("A-02", Money(), Money()).ok);
    list.openWindow("01-101");
    EXPECT_TRUE(list.forHouse());
    select("A-01");
    SaleValues v;
    ASSERT_TRUE(list.startSale(&v).ok);
    // The house number given to openWindow becomes the user, and the box is locked so that the
    // sale cannot go to someone else.
    EXPECT_EQ(v.user, "01-101");
    EXPECT_FALSE(v.userEnabled);
    v.plate = "浙A2";
    ASSERT_TRUE(list.save(v).ok);
    EXPECT_EQ(stored("A-01", "使用人"), "01-101");
    EXPECT_EQ(stored("A-01", "当前状态"), "已售");
    Dataset* mine = ADOQ_cwglsyr(*db.dm);
    // The test never opens this dataset itself; it must already be open and hold the space just
    // sold.
    ASSERT_TRUE(mine->isOpen());
    ASSERT_EQ(mine->recordCount(), 1);
    EXPECT_EQ(mine->field("车位编号").toString(), "A-01");

    // Freed again from the house's window: its list shows the house's spaces, not every free one.
    select("A-01");
    SaleValues e;
    ASSERT_TRUE(list.startEdit(&e).ok);
    EXPECT_TRUE(e.userEnabled);
    e.title = kFree;
    list.titleChanged(&e);
    ASSERT_TRUE(list.save(e).ok);
    // Freeing empties 使用人. Reopening the list with the saved user would look for that empty text,
    // so the parameter has to stay the house number, which no longer matches a row.
    EXPECT_EQ(mine->param("syr").toString(), "01-101");
    EXPECT_EQ(mine->recordCount(), 0);
}

}  // namespace
