// Typing a column of numbers into a grid from the keyboard alone: every key goes to the widget
// that has the focus, as the keyboard sends it.
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "support/focused_keys.h"
#include "ui/dataset_model.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using focused_keys::focused;
using focused_keys::press;
using focused_keys::type;

// Builds a grid over a table of twenty rows in a temporary database, turns column entry on and
// gives the grid the focus. The tests choose a cell with startAt, send keys to whatever widget
// holds the focus, and read the result through cell. Because cell asks the dataset and not the
// editor, a value counts only once it has been committed. Current row, current column and
// isEditing then show where the keys left the grid.
class ColumnEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        conn.open(dir.filePath(QStringLiteral("e.qhd")), "entry-key", Connection::Mode::CreateNew);
        conn.exec(QStringLiteral("create table [读数] ([门牌号] TEXT, [上次读数] TEXT, [本次读数] TEXT, [单价] TEXT,"
                                 " [本次用量] TEXT)"));
        // The parameter :sc stands twice, so one bind fills both readings and each row starts with
        // 上次读数 equal to 本次读数.
        Statement ins(conn, QStringLiteral("insert into [读数] values (:mph,:sc,:sc,'2.800','0.00')"));
        for (int i = 1; i <= kRows; ++i) {
            ins.bind(QStringLiteral("mph"), QStringLiteral("1-%1").arg(100 + i));
            // Zero-based row 3 is written with i = 4 and so holds 40.00, the number the later
            // tests expect.
            ins.bind(QStringLiteral("sc"), QStringLiteral("%1.00").arg(i * 10));
            ins.exec();
            ins.reset();
        }
        ds = std::make_unique<Dataset>(conn, QStringLiteral("ADODS_ds"), QStringLiteral("select * from [读数]"));
        ds->open();
        grid.setDataset(ds.get());
        grid.datasetModel()->setEditable(true);
        // Only 本次读数 and 单价 stay editable, which is what decides where Tab may stop.
        for (const char* f : {"门牌号", "上次读数", "本次用量"}) grid.datasetModel()->setReadOnlyColumn(QString::fromUtf8(f));
        grid.setEditTriggers(QAbstractItemView::AllEditTriggers);
        grid.setColumnEntry(true);
        grid.resize(600, 400);
        grid.show();
        // A widget gets the keyboard focus only in the active window, so activation comes before
        // setFocus, and the pending events run before the first key is sent.
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        QCoreApplication::processEvents();
    }

    void startAt(int row, const char* field) {
        grid.setCurrentIndex(grid.model()->index(row, ds->fieldIndex(QString::fromUtf8(field))));
    }
    QString cell(int row, const char* field) { return ds->value(row, QString::fromUtf8(field)).toString(); }
    QString columnOfCurrent() { return ds->column(grid.currentIndex().column()).name; }

    static constexpr int kRows = 20;
    // Members are destroyed in reverse order: the grid goes before the dataset it shows, the
    // dataset before its connection, and the directory with the database file last.
    QTemporaryDir dir;
    Connection conn;
    std::unique_ptr<Dataset> ds;
    ui::StripedGrid grid;
};

TEST_F(ColumnEntryTest, TwentyReadingsTypedDownTheColumnWithEnterAndDown) {
    // Fatal mode ends the run at the first inconsistency the model reports while cells are being
    // edited.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Grids that open a cell as it becomes current, and grids that open it at the first key.
    const QAbstractItemView::EditTriggers triggers[] = {
        QAbstractItemView::AllEditTriggers,
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        grid.setEditTriggers(triggers[round]);
        grid.setFocus();
        startAt(0, "本次读数");
        for (int i = 0; i < kRows; ++i) {
            // The round is part of the number, so row 3 gets 37 and then 38, and a value left from
            // the first round cannot satisfy the second.
            type(QString::number(i * 10 + 7 + round));  // the first key replaces the value shown
            // Even rows are left with Return and odd ones with Down. Row 19 is therefore left with
            // Down, which must commit although no row lies below.
            press(i % 2 == 0 ? Qt::Key_Return : Qt::Key_Down);
        }
        for (int i = 0; i < kRows; ++i)
            EXPECT_EQ(cell(i, "本次读数"), QString::number(i * 10 + 7 + round)) << "row " << i + 1;
        // Enter at the last row commits and stays there.
        EXPECT_EQ(grid.currentIndex().row(), kRows - 1);
        EXPECT_FALSE(grid.isEditing());
    }
}

TEST_F(ColumnEntryTest, EnterOpensTheNextRowWithItsValueSelectedAndUpGoesBack) {
    startAt(2, "本次读数");
    type(QStringLiteral("55"));
    press(Qt::Key_Enter);
    // The cast gives null if the focus is still on the grid, that is, if no editor was opened in
    // the next row.
    auto* box = qobject_cast<QLineEdit*>(focused());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(box->selectedText(), QStringLiteral("40.00"));
    press(Qt::Key_Up);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    type(QStringLiteral("66"));
    press(Qt::Key_Escape);  // Esc drops what was typed
    // The 55 was committed by Enter before the cell was opened again, so Esc loses only the 66.
    EXPECT_EQ(cell(2, "本次读数"), QStringLiteral("55"));
    EXPECT_EQ(cell(3, "本次读数"), QStringLiteral("40.00"));
}

TEST_F(ColumnEntryTest, TabAndShiftTabGoOnlyThroughTheCellsThatCanBeEdited) {
    startAt(0, "本次读数");
    struct Step { Qt::KeyboardModifiers mods; int row; const char* field; };
    // The steps build on each other: each starts in the cell where the one before it stopped.
    const Step steps[] = {
        {Qt::NoModifier, 0, "单价"},      // the next editable cell
        {Qt::NoModifier, 1, "本次读数"},  // 本次用量, 门牌号 and 上次读数 are passed over
        {Qt::ShiftModifier, 0, "单价"},
        {Qt::ShiftModifier, 0, "本次读数"},
    };
    // The 9 is still uncommitted when the first Tab arrives; the check after the loop shows that
    // Tab stored it.
    type(QStringLiteral("9"));
    for (const Step& s : steps) {
        press(Qt::Key_Tab, s.mods);
        EXPECT_EQ(grid.currentIndex().row(), s.row);
        EXPECT_EQ(columnOfCurrent(), QString::fromUtf8(s.field));
        EXPECT_TRUE(grid.isEditing());
    }
    EXPECT_EQ(cell(0, "本次读数"), QStringLiteral("9"));
}

TEST_F(ColumnEntryTest, AKeyOnACellThatCannotBeEditedChangesNothing) {
    startAt(4, "上次读数");
    type(QStringLiteral("3"));
    EXPECT_EQ(cell(4, "上次读数"), QStringLiteral("50.00"));
    EXPECT_FALSE(grid.isEditing());
}

}  // namespace
