// The dataset model and the striped grid: the model stays consistent through every change of
// its dataset, values show as the program prints them, and the grid's layout by field name
// survives reopening.
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "ui/column_widths.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test a new database with one table of three rows, and a dataset on it that is
// prepared but not yet open. A test attaches its model or grid first and then calls openWith, so
// it also covers the change from closed to open.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        conn.open(dir.filePath(QStringLiteral("g.qhd")), "grid-key", Connection::Mode::CreateNew);
        // The declared types decide how values show: the tests expect two decimals for REAL_MONEY,
        // three for REAL_PRICE and a check box for INTEGER_BOOL. The order of the columns counts
        // too, because cells are addressed by index: 1 is 门牌号, 2 应交费用, 5 是否已缴.
        conn.exec(QStringLiteral(
            "create table [费用] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT, [门牌号] TEXT,"
            " [应交费用] REAL_MONEY, [单位价格] REAL_PRICE, [房屋面积] REAL, [是否已缴] INTEGER_BOOL DEFAULT 0,"
            " [本次日期] TEXT_DATE)"));
        Statement ins(conn, QStringLiteral(
            "insert into [费用] ([门牌号],[应交费用],[单位价格],[房屋面积],[是否已缴],[本次日期])"
            " values (:mph,:je,:dj,:mj,:yj,:rq)"));
        struct R { const char* mph; double je; double dj; double mj; int yj; };
        // The numbers serve the display test: 3 has to be padded to 3.00, 2.675 lies on a rounding
        // boundary and 90 has no fraction to show.
        const R rows[] = {{"1-101", 3, 1.5, 85.5, 0}, {"1-102", 2.675, 0.1, 90, 1}, {"2-101", 10.1, 2, 120.25, 0}};
        for (const R& r : rows) {
            ins.bind(QStringLiteral("mph"), QString::fromUtf8(r.mph));
            ins.bind(QStringLiteral("je"), r.je);
            ins.bind(QStringLiteral("dj"), r.dj);
            ins.bind(QStringLiteral("mj"), r.mj);
            ins.bind(QStringLiteral("yj"), r.yj);
            ins.bind(QStringLiteral("rq"), QStringLiteral("2024-03-05"));
            ins.exec();
            // The one prepared statement serves all three rows and has to be reset before it is
            // bound again.
            ins.reset();
        }
        // The parameter leaves out one house number: XXXYYYZZZ fits no row and so lists all three,
        // while 1-102 leaves two. The sort order fixes the row numbers the tests use: 1-101 is row
        // 0, 1-102 row 1 and 2-101 row 2.
        ds = std::make_unique<Dataset>(conn, QStringLiteral("ADOQ_fy"),
                                       QStringLiteral("select * from [费用] where [门牌号]<>:mph order by [门牌号]"));
    }

    // A new parameter value takes effect when the query runs again, hence the close and reopen.
    // The first call in a test closes a dataset that was never opened.
    void openWith(const QString& mph) {
        ds->close();
        ds->setParam(QStringLiteral("mph"), mph);
        ds->open();
    }

    QTemporaryDir dir;
    Connection conn;
    std::unique_ptr<Dataset> ds;
};

TEST_F(GridTest, ModelStaysConsistentThroughOpenFilterEditAndClose) {
    ui::DatasetModel model;
    // Attached before the dataset, so the tester sees each reset, insertion and removal that
    // follows. In Fatal mode a breach of the model's contract ends the process on the spot.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataset(ds.get());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);

    openWith(QStringLiteral("XXXYYYZZZ"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("门牌号"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignCenter);

    // 2-101 does not contain "1-" and drops out, which leaves 1-101 and 1-102.
    ds->setFilter(QStringLiteral("1-"), {QStringLiteral("门牌号")});
    EXPECT_EQ(model.rowCount(), 2);
    ds->clearFilter();
    EXPECT_EQ(model.rowCount(), 3);

    // The change is made on the dataset, not through the model, which has to notice it and show
    // the posted 7.5 as 7.50.
    ds->moveTo(1);
    ds->edit();
    ds->setField(QStringLiteral("应交费用"), 7.5);
    ds->post();
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("7.50"));

    // Removes 1-101 from the table itself, so it stays away when the dataset is opened again
    // below.
    ds->moveTo(0);
    ds->remove();
    EXPECT_EQ(model.rowCount(), 2);

    openWith(QStringLiteral("1-102"));  // reopened for another key: 1-101 is gone, 1-102 left out
    EXPECT_EQ(model.rowCount(), 1);
    ds->close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(GridTest, ValuesShowAsPrinted) {
    ui::DatasetModel model;
    model.setDataset(ds.get());
    openWith(QStringLiteral("XXXYYYZZZ"));
    auto text = [&](int row, int col) { return model.index(row, col).data().toString(); };
    EXPECT_EQ(text(0, 2), QStringLiteral("3.00"));   // money
    // The double nearest to 2.675 lies slightly below it, so plain formatting to two decimals
    // would give 2.67.
    EXPECT_EQ(text(1, 2), QStringLiteral("2.68"));   // money rounds half away from zero
    EXPECT_EQ(text(0, 3), QStringLiteral("1.500"));  // unit price
    EXPECT_EQ(text(0, 4), QStringLiteral("85.5"));   // plain number, shortest form
    EXPECT_EQ(text(1, 4), QStringLiteral("90"));
    EXPECT_EQ(text(0, 6), QStringLiteral("2024-03-05"));
    // The flag is read through the check state and not as text; in the fixture 1-102 is the one
    // row that is paid.
    EXPECT_EQ(model.index(1, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.index(0, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_F(GridTest, EditableModelWritesBackOnlyAllowedColumns) {
    ui::DatasetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDataset(ds.get());
    openWith(QStringLiteral("XXXYYYZZZ"));
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);  // read-only by default
    model.setEditable(true);
    // The lock goes by field name and holds although the model as a whole is now editable: the
    // write to 门牌号 is refused, the one to 是否已缴 accepted.
    model.setReadOnlyColumn(QStringLiteral("门牌号"));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("9-999")));
    EXPECT_TRUE(model.flags(model.index(0, 5)) & Qt::ItemIsUserCheckable);
    // The test posts nothing itself, so setData has to carry the new value all the way into the
    // table.
    EXPECT_TRUE(model.setData(model.index(0, 5), int(Qt::Checked), Qt::CheckStateRole));

    // Asks the table and not the model, which could show a value that was never stored.
    Statement q(conn, QStringLiteral("select [是否已缴] from [费用] where [门牌号]='1-101'"));
    EXPECT_EQ(q.scalar().toInt(), 1);
    Statement n(conn, QStringLiteral("select count(*) from [费用] where [门牌号]='9-999'"));
    EXPECT_EQ(n.scalar().toInt(), 0);
}

TEST_F(GridTest, ARefusedCellWriteIsToldAndTheRowKeepsItsValue) {
    ui::DatasetModel model;
    model.setDataset(ds.get());
    openWith(QStringLiteral("XXXYYYZZZ"));
    model.setEditable(true);
    QStringList messages;
    // Collects the messages instead of showing them. The handler refers to the local list, so it
    // has to be taken away before the test ends.
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });
    // Fails each update on the table with a constraint error. As a temp trigger it belongs to this
    // connection alone and is not stored in the file.
    conn.exec(QStringLiteral("create temp trigger refuse before update on [费用] begin select raise(abort, 'refused'); end"));
    const int area = ds->fieldIndex(QStringLiteral("房屋面积"));
    // Starts as true, so the check below passes only if setData came back and returned false.
    bool written = true;
    EXPECT_NO_THROW(written = model.setData(model.index(0, area), QStringLiteral("99")));
    EXPECT_FALSE(written);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("要保存的数据与已有记录重复或不符合要求，本次操作未保存。"))) << messages[0].toStdString();
    // The refused edit has to be abandoned entirely: a dataset left in its edit state, or still
    // holding 99, would no longer match the table.
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_DOUBLE_EQ(ds->value(0, area).toDouble(), 85.5);
    // Once the cause is gone the same cell is written as usual.
    conn.exec(QStringLiteral("drop trigger refuse"));
    EXPECT_TRUE(model.setData(model.index(0, area), QStringLiteral("99")));
    Statement q(conn, QStringLiteral("select [房屋面积] from [费用] where [门牌号]='1-101'"));
    EXPECT_DOUBLE_EQ(q.scalar().toDouble(), 99);
    // The count is still one, so the write that succeeded gave no message.
    EXPECT_EQ(messages.size(), 1);
    ui::setMessageHandler({});
}

TEST_F(GridTest, LayoutByNameIsKeptAcrossReopening) {
    ui::StripedGrid grid;
    grid.setDataset(ds.get());
    // Set while the dataset is closed and there are no columns, so the grid has to keep the layout
    // by name and apply it on opening. The widths go to the columns that are not hidden, in order:
    // 80 to 门牌号, 60 to 应交费用 and 90 to 单位价格.
    grid.setColumnLayout({QStringLiteral("编号"), QStringLiteral("是否已缴")}, {80, 60, 90});
    grid.setColumnWidthByName(QStringLiteral("本次日期"), 111);
    openWith(QStringLiteral("XXXYYYZZZ"));

    // Run after each opening, since reopening rebuilds the columns and would lose a layout tied to
    // them alone.
    auto check = [&] {
        EXPECT_TRUE(grid.isColumnHiddenByName(QStringLiteral("编号")));
        EXPECT_TRUE(grid.isColumnHiddenByName(QStringLiteral("是否已缴")));
        EXPECT_EQ(grid.visibleFieldNames(),
                  (QStringList{"门牌号", "应交费用", "单位价格", "房屋面积", "本次日期"}));
        EXPECT_EQ(grid.layoutWidthByName(QStringLiteral("门牌号")), 80);
        EXPECT_EQ(grid.layoutWidthByName(QStringLiteral("应交费用")), 60);
        EXPECT_EQ(grid.layoutWidthByName(QStringLiteral("单位价格")), 90);
        EXPECT_EQ(grid.layoutWidthByName(QStringLiteral("本次日期")), 111);
    };
    check();
    openWith(QStringLiteral("1-101"));
    check();
    EXPECT_EQ(grid.model()->rowCount(), 2);
}

// Widths are given in pixels of a small font: at a larger font they keep their proportions,
// and no column is cut below its title or its typical value.
TEST_F(GridTest, WidthsFollowTheFontAndNeverCutTheTitleOrTheValue) {
    // A house number far longer than the others, so that a width that merely fits the title is not
    // enough for it.
    conn.exec(QStringLiteral("update [费用] set [门牌号]='0101-0502-01' where [门牌号]='1-101'"));
    for (const int pixelSize : {12, 24}) {
        SCOPED_TRACE(pixelSize);
        ui::StripedGrid grid;
        QFont font = grid.font();
        font.setPixelSize(pixelSize);
        grid.setFont(font);
        // The header has a font of its own, and the titles are drawn and measured with that one.
        grid.horizontalHeader()->setFont(font);
        grid.setDataset(ds.get());
        // 编号 and 是否已缴 hidden; 门牌号 20, 应交费用 20, 单位价格 20, 房屋面积 200, 本次日期 20.
        grid.setColumnLayout({QStringLiteral("编号"), QStringLiteral("是否已缴")}, {20, 20, 20, 200, 20});
        openWith(QStringLiteral("XXXYYYZZZ"));  // no rows yet: titles and kinds alone
        const QFontMetrics fm(font);
        // The scale is the width of one full-width character divided by 12, but at least 1: a
        // character 24 pixels wide gives 2.0, one 9 pixels wide still gives 1.0.
        EXPECT_NEAR(grid.fontScale(), std::max(1.0, fm.horizontalAdvance(QChar(0x6C34)) / 12.0), 1e-9);
        EXPECT_EQ(grid.layoutWidthByName(QStringLiteral("房屋面积")), 200);
        // The layout width stays at the 200 that was set, while the column on screen is scaled: at
        // a scale of 2.0 it is at least 399, the 1 allowing for rounding.
        EXPECT_GE(grid.columnWidthByName(QStringLiteral("房屋面积")), int(200 * grid.fontScale()) - 1);
        // These columns were given 20 pixels, too few for titles of three or four characters even
        // at the small font, so the title has to win over the layout.
        for (const char* title : {"门牌号", "应交费用", "单位价格", "本次日期"})
            EXPECT_GT(grid.columnWidthByName(QString::fromUtf8(title)), fm.horizontalAdvance(QString::fromUtf8(title)))
                << title;
        // No amount in the table is this long, so the room for it has to come from the kind of the
        // column and not from its rows.
        EXPECT_GT(grid.columnWidthByName(QStringLiteral("应交费用")), fm.horizontalAdvance(QStringLiteral("9999999.99")));
        EXPECT_GT(grid.columnWidthByName(QStringLiteral("本次日期")), fm.horizontalAdvance(QStringLiteral("2024-03-05")));
        openWith(QStringLiteral("none"));  // the rows: the longest house number fits
        EXPECT_GT(grid.columnWidthByName(QStringLiteral("门牌号")), fm.horizontalAdvance(QStringLiteral("0101-0502-01")));
    }
}

TEST_F(GridTest, AWidthTheOperatorDragsIsRememberedForThatGrid) {
    // The remembered widths outlive a single grid, so they are cleared here and again at the end
    // to keep tests from affecting each other.
    ui::forgetColumnWidths();
    QWidget window;
    window.setObjectName(QStringLiteral("TtestForm"));
    auto* grid = new ui::StripedGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->resize(600, 200);
    grid->setDataset(ds.get());
    grid->setColumnLayout({QStringLiteral("编号")}, {80, 80});
    openWith(QStringLiteral("none"));
    window.show();
    // Lets the window finish its layout, as the position of the drag is computed from the header's
    // real geometry.
    QCoreApplication::processEvents();
    const int col = ds->fieldIndex(QStringLiteral("门牌号"));
    const int before = grid->columnWidth(col);
    // Drag the column's right edge 60 pixels to the right.
    QHeaderView* header = grid->horizontalHeader();
    // One pixel inside the right end of the section, where a header takes a press as the start of
    // a resize.
    const QPoint edge(header->sectionViewportPosition(col) + header->sectionSize(col) - 1, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(header->viewport(), edge + QPoint(30, 0));
    QTest::mouseMove(header->viewport(), edge + QPoint(60, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(60, 0));
    const int dragged = grid->columnWidth(col);
    // Half of the 60 pixels is enough to show that the drag took hold, without tying the test to
    // the exact width.
    ASSERT_GT(dragged, before + 30);
    EXPECT_EQ(ui::rememberedColumnWidth(grid->widthMemoryKey(), QStringLiteral("门牌号")), dragged);

    openWith(QStringLiteral("1-102"));  // a reopening keeps the operator's width
    EXPECT_EQ(grid->columnWidth(col), dragged);
    ui::StripedGrid other(&window);  // another grid of the window does not take it
    other.setDataset(ds.get());
    other.setColumnLayout({QStringLiteral("编号")}, {80, 80});
    EXPECT_NE(other.columnWidth(col), dragged);
    grid->setColumnWidth(col, before);  // a width set by the program is not remembered
    EXPECT_EQ(ui::rememberedColumnWidth(grid->widthMemoryKey(), QStringLiteral("门牌号")), dragged);
    ui::forgetColumnWidths();
}

TEST_F(GridTest, CurrentRowFollowsTheDatasetBothWays) {
    ui::StripedGrid grid;
    grid.setDataset(ds.get());
    grid.setHiddenColumns({QStringLiteral("编号")});
    openWith(QStringLiteral("XXXYYYZZZ"));
    ds->moveTo(2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    // The move changes the row alone, so the grid has to choose a column, and a current cell in
    // the hidden 编号 could not be seen.
    EXPECT_FALSE(grid.isColumnHidden(grid.currentIndex().column()));
    // Now the other way round: a cell chosen in the grid has to move the dataset to the same row.
    grid.setCurrentIndex(grid.model()->index(1, 3));
    EXPECT_EQ(ds->currentIndex(), 1);
    EXPECT_EQ(ds->field(QStringLiteral("门牌号")).toString(), QStringLiteral("1-102"));
}

TEST_F(GridTest, PaintsStripesLinesAndTheSelectedCell) {
    ui::StripedGrid grid;
    grid.setDataset(ds.get());
    grid.setVisibleColumnWidths({60, 60, 60, 60, 60, 60, 60});
    grid.resize(600, 200);
    openWith(QStringLiteral("XXXYYYZZZ"));
    grid.setCurrentIndex(grid.model()->index(2, 1));  // row 3, column 门牌号
    grid.show();
    // The image and visualRect share the viewport's coordinates, so a cell's rectangle can be used
    // directly to look up pixels.
    const QImage img = grid.viewport()->grab().toImage();
    auto cellRect = [&](int row, int col) { return grid.visualRect(grid.model()->index(row, col)); };

    // Row 1 (odd) and row 2 (even), sampled away from text in the 编号 column's right part.
    const QRect r0 = cellRect(0, 2), r1 = cellRect(1, 2);
    // The point lies 3 pixels from the left and 2 above the bottom line, away from the amounts,
    // which are right-aligned. Index 0 is the odd row because the stripes count from 1.
    EXPECT_EQ(QColor(img.pixel(r0.left() + 3, r0.bottom() - 2)), ui::kOddRowFill);
    EXPECT_EQ(QColor(img.pixel(r1.left() + 3, r1.bottom() - 2)), ui::kEvenRowFill);
    // The orange lines along the bottom and right edges.
    EXPECT_EQ(QColor(img.pixel(r0.center().x(), r0.bottom())), ui::kCellLine);
    // QRect::right() and bottom() are the last pixels inside the cell, and the lines are drawn
    // there.
    EXPECT_EQ(QColor(img.pixel(r0.right(), r0.center().y())), ui::kCellLine);
    // The selected cell is green, with red text somewhere in it.
    const QRect sel = cellRect(2, 1);
    EXPECT_EQ(QColor(img.pixel(sel.right() - 1, sel.bottom() - 1)), ui::kSelectedCellFill);
    // Where the strokes fall depends on the font, so the whole cell is searched until one red
    // pixel turns up.
    bool redText = false;
    for (int x = sel.left(); x < sel.right() && !redText; ++x)
        for (int y = sel.top(); y < sel.bottom() && !redText; ++y) {
            const QColor c(img.pixel(x, y));
            // The limits are loose because smoothing blends the edges of the letters with the
            // fill.
            redText = c.red() > 200 && c.green() < 200 && c.blue() < 150;
        }
    EXPECT_TRUE(redText);
}

// A list that is not striped keeps the lines and the selected cell on white rows, and may write
// some rows' text in a colour of their own.
TEST_F(GridTest, AnUnstripedListKeepsLinesOnWhiteRowsWithItsTextColours) {
    ui::StripedGrid grid;
    grid.setDataset(ds.get());
    grid.resize(600, 200);
    grid.stripedDelegate()->setStriped(false);
    // Returns a colour for row 1 alone; an empty result leaves a row with its usual text colour.
    grid.stripedDelegate()->setTextColour([](const QModelIndex& index) -> std::optional<QColor> {
        return index.row() == 1 ? std::optional<QColor>(QColor(Qt::blue)) : std::nullopt;
    });
    openWith(QStringLiteral("XXXYYYZZZ"));
    grid.setCurrentIndex(grid.model()->index(2, 1));
    grid.show();
    const QImage img = grid.viewport()->grab().toImage();
    auto cellRect = [&](int row, int col) { return grid.visualRect(grid.model()->index(row, col)); };
    const QRect r0 = cellRect(0, 2), r1 = cellRect(1, 2);
    EXPECT_EQ(QColor(img.pixel(r0.left() + 3, r0.bottom() - 2)), ui::kEvenRowFill);  // row 1: white, not sage
    EXPECT_EQ(QColor(img.pixel(r1.left() + 3, r1.bottom() - 2)), ui::kEvenRowFill);
    EXPECT_EQ(QColor(img.pixel(r0.center().x(), r0.bottom())), ui::kCellLine);
    const QRect sel = cellRect(2, 1);
    EXPECT_EQ(QColor(img.pixel(sel.right() - 1, sel.bottom() - 1)), ui::kSelectedCellFill);
    // Searches a cell for one pixel that passes the test. The loops stop short of the last column
    // and row of pixels, where the cell lines are.
    auto hasText = [&](const QRect& r, auto test) {
        for (int x = r.left(); x < r.right(); ++x)
            for (int y = r.top(); y < r.bottom(); ++y)
                if (test(QColor(img.pixel(x, y)))) return true;
        return false;
    };
    // Pure blue passes, white fails on its red and black on its blue, so neither the background
    // nor ordinary text counts.
    const auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
    EXPECT_TRUE(hasText(cellRect(1, 1), blue));   // 1-102 in blue
    EXPECT_FALSE(hasText(cellRect(0, 1), blue));  // 0101-... in black
}

}  // namespace
