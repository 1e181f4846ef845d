// A click on a column title orders a list grid: numbers, money and dates by value, Chinese text
// in pinyin order, the other way round on a second click, and the current record stays on the
// row the operator had selected.
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "ui/dataset_model.h"
#include "ui/sort_order.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sorting is tested first as a bare comparison of two values, then through a visible grid over a
// four-row table in a temporary database. The fixture fills the table and opens the dataset; the
// grid tests attach a grid to it, click the column titles with the mouse and read the resulting
// order back from the dataset. A first click on a title sorts ascending and a second one
// descending. The current record has to follow its row through each of these moves, in the dataset
// and in the grid alike.
TEST(SortOrder, ComparesEachKindByWhatItHolds) {
    struct Case {
        const char* what;
        QVariant a, b;
        FieldKind kind;
        int sign;  // of compare(a, b)
    };
    const Case cases[] = {
        {"money by value, not text", 9.5, 10.25, FieldKind::Money, -1},
        {"money equal to the fen", 2.5, 2.50, FieldKind::Money, 0},
        {"negative money first", -3.0, 0.0, FieldKind::Money, -1},
        {"integers by value", qlonglong(12), qlonglong(3), FieldKind::Integer, 1},
        {"a number stored as text", QStringLiteral("100"), QStringLiteral("20"), FieldKind::Number, 1},
        {"dates in time order", QStringLiteral("2026-01-31"), QStringLiteral("2026-12-01"), FieldKind::Date, -1},
        {"times within a day", QStringLiteral("2026-12-20 09:05:00"), QStringLiteral("2026-12-20 10:00:00"),
         FieldKind::DateTime, -1},
        {"安 before 北 (an, bei)", QStringLiteral("安"), QStringLiteral("北"), FieldKind::Text, -1},
        {"北 before 陈 (bei, chen)", QStringLiteral("北"), QStringLiteral("陈"), FieldKind::Text, -1},
        {"陈 before 张 (chen, zhang)", QStringLiteral("陈"), QStringLiteral("张"), FieldKind::Text, -1},
        {"张 after 安 although its code point is lower", QStringLiteral("张三"), QStringLiteral("安娜"),
         FieldKind::Text, 1},
        {"house numbers with their numbers", QStringLiteral("2号楼"), QStringLiteral("10号楼"), FieldKind::Text, -1},
        {"empty first", QVariant(), QStringLiteral("安"), FieldKind::Text, -1},
        {"empty money first", QVariant(), 0.0, FieldKind::Money, -1},
        {"computed numbers by value", 9.0, 10.0, FieldKind::Unknown, -1},
    };
    for (const Case& c : cases) {
        const int got = ui::compareForSort(c.a, c.b, c.kind);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1: a result of 7 gives
        // 1 - 0 = 1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.what;
        // Swapping the arguments must flip the sign, and equal values must stay at 0. A comparison
        // that broke this would give a sort no consistent order.
        const int back = ui::compareForSort(c.b, c.a, c.kind);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.what << " (reversed)";
    }
}

class GridSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp, and the test body is then not run, so no test works on
        // a database that could not be created.
        ASSERT_TRUE(dir.isValid());
        conn.open(dir.filePath(QStringLiteral("s.qhd")), "sort-key", Connection::Mode::CreateNew);
        conn.exec(QStringLiteral("create table [收费] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT, [业主名称] TEXT,"
                                 " [金额] REAL_MONEY, [收费日期] TEXT_DATE, [户数] INTEGER)"));
        Statement ins(conn, QStringLiteral("insert into [收费] ([业主名称],[金额],[收费日期],[户数])"
                                           " values (:mc,:je,:rq,:hs)"));
        struct R { const char* name; double amount; const char* date; int count; };
        // The values make text order differ from value order. As text the counts would sort 100,
        // 12, 25, 3, but by value they are 3, 12, 25, 100. No column holds a value twice, so each
        // order has just one right answer.
        const R rows[] = {{"张三", 10.5, "2026-03-01", 12},
                          {"安娜", 9.99, "2027-01-31", 3},
                          {"陈明", 100, "2026-12-20", 100},
                          {"北岛", 2.5, "2026-01-05", 25}};
        for (const R& r : rows) {
            ins.bind(QStringLiteral("mc"), QString::fromUtf8(r.name));
            ins.bind(QStringLiteral("je"), r.amount);
            ins.bind(QStringLiteral("rq"), QString::fromLatin1(r.date));
            ins.bind(QStringLiteral("hs"), r.count);
            ins.exec();
            // The one prepared statement serves all four rows; it is reset after each run so that
            // it can be bound and run again.
            ins.reset();
        }
        // Ordering by the automatic number gives the order of insertion: 张三, 安娜, 陈明, 北岛. The tests
        // count on this as the order before the first click.
        ds = std::make_unique<Dataset>(conn, QStringLiteral("ADODS_sf"), QStringLiteral("select * from [收费] order by [编号]"));
        ds->open();
    }

    // Row r is a position in the dataset's present order, so the list shows what sorting or
    // filtering has done to it.
    QStringList column(const QString& field) const {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r) out << ds->value(r, field).toString();
        return out;
    }

    // The dataset's field index is used as the header section, so this holds while the grid shows
    // the fields in dataset order. The click lands in the middle of the title, away from the edges
    // where a header takes a press as resizing: a section at 200 that is 100 wide is hit at x =
    // 250. It goes to the viewport, which is the widget that receives a header's mouse events.
    void clickTitle(ui::StripedGrid& grid, const QString& field) {
        QHeaderView* h = grid.horizontalHeader();
        const int section = ds->fieldIndex(field);
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    // Members are destroyed in reverse order: the dataset before the connection it was built on,
    // and the connection before the directory that holds its file. Keep this order when adding
    // members.
    QTemporaryDir dir;
    Connection conn;
    std::unique_ptr<Dataset> ds;
};

TEST_F(GridSortTest, ATitleClickOrdersByValueOrPinyinAndASecondClickReverses) {
    ui::StripedGrid grid;
    // The tester is attached before the dataset is set, so it also watches the model change its
    // contents and every sort after that. In Fatal mode a broken model rule ends the program at
    // once.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setDataset(ds.get());
    grid.resize(700, 300);
    grid.show();
    // The header needs its final geometry before clickTitle works out a position in it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());  // statement order until asked

    struct Case {
        const char* field;
        QStringList ascending;  // of 业主名称
    };
    const Case cases[] = {
        {"业主名称", {"安娜", "北岛", "陈明", "张三"}},
        {"金额", {"北岛", "安娜", "张三", "陈明"}},
        {"收费日期", {"北岛", "张三", "陈明", "安娜"}},
        {"户数", {"安娜", "张三", "北岛", "陈明"}},
    };
    // Each field is left descending when the next one is clicked, so this also shows that a new
    // title starts ascending and does not inherit the previous direction.
    for (const Case& c : cases) {
        const QString field = QString::fromUtf8(c.field);
        clickTitle(grid, field);
        EXPECT_EQ(column(QStringLiteral("业主名称")), c.ascending) << c.field;
        EXPECT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
        EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), ds->fieldIndex(field));
        EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder) << c.field;

        clickTitle(grid, field);
        QStringList descending = c.ascending;
        // With no equal values in a column, descending is exactly the ascending list turned round.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(QStringLiteral("业主名称")), descending) << c.field << " again";
        EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder) << c.field;
        // What the grid shows is the dataset's order.
        EXPECT_EQ(grid.model()->index(0, ds->fieldIndex(QStringLiteral("业主名称"))).data().toString(), descending[0]);
    }

    // The order holds when the list is fetched again.
    ds->reopen();
    // The last click left 户数 descending: 100, 25, 12, 3. Had reopening gone back to the
    // statement's order, 张三 would come first.
    EXPECT_EQ(column(QStringLiteral("业主名称")), (QStringList{"陈明", "北岛", "张三", "安娜"}));
}

TEST_F(GridSortTest, TheCurrentRowAfterSortingIsStillTheOneSelected) {
    ui::StripedGrid grid;
    grid.setDataset(ds.get());
    grid.resize(700, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int nameCol = ds->fieldIndex(QStringLiteral("业主名称"));
    grid.setCurrentIndex(grid.model()->index(2, nameCol));  // 陈明, selected by the operator
    ASSERT_EQ(ds->field(QStringLiteral("业主名称")).toString(), QStringLiteral("陈明"));

    // 陈明 starts at row 2 and moves to row 3 by amount, row 2 by name, row 1 by name reversed and
    // row 2 by date. The last click leaves the dates ascending, which the added row below depends
    // on.
    for (const char* field : {"金额", "业主名称", "业主名称", "收费日期"}) {
        clickTitle(grid, QString::fromUtf8(field));
        EXPECT_EQ(ds->field(QStringLiteral("业主名称")).toString(), QStringLiteral("陈明")) << field;
        // The grid and the dataset each keep a current row, and the two must agree after the move;
        // the next check makes sure the grid also shows the right name there.
        EXPECT_EQ(grid.currentIndex().row(), ds->currentIndex()) << field;
        EXPECT_EQ(grid.model()->index(grid.currentIndex().row(), nameCol).data().toString(), QStringLiteral("陈明"));
    }

    // A filter keeps the order; a row added is shown once, where it falls, and becomes current.
    ds->setFilter(QStringLiteral("明"), {QStringLiteral("业主名称")});
    EXPECT_EQ(ds->recordCount(), 1);
    ds->clearFilter();
    ds->append();
    ds->setField(QStringLiteral("业主名称"), QStringLiteral("丁一"));
    // The date falls between 2026-01-05 and 2026-03-01, so the new row belongs second, not at the
    // end where an append would leave it.
    ds->setField(QStringLiteral("收费日期"), QStringLiteral("2026-02-01"));
    ds->post();
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->field(QStringLiteral("业主名称")).toString(), QStringLiteral("丁一"));
    EXPECT_EQ(column(QStringLiteral("业主名称")), (QStringList{"北岛", "丁一", "张三", "陈明", "安娜"}));
}

}  // namespace
