// A meter reader types a whole month of a building into the working grid of 生成物业费 from
// the keyboard alone and saves it: every key goes to the widget that has the focus.
#include "billing/billing_datasets.h"
#include "billing/fee_batch_window.h"
#include "billing/batch_period_dialog.h"
#include "billing/new_ledger_dialog.h"

#include "billing_fixture.h"
#include "storage/dataset.h"
#include "ui/choice_box.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include "support/focused_keys.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using focused_keys::focused;
using focused_keys::press;
using focused_keys::type;

// Qt's own warnings while a test runs ("closeEditor called with an editor that does not belong
// to this view" is the grid losing track of the cell being typed).
QStringList& qtWarnings() {
    // A static list behind a function, because qInstallMessageHandler() takes a plain function
    // pointer, which cannot capture a test's own list. It outlives each test, so a test clears it
    // before collecting.
    static QStringList warnings;
    return warnings;
}
// Keeps warnings and critical messages; anything else Qt reports is dropped while this handler is
// installed.
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg || type == QtCriticalMsg) qtWarnings() << text;
}

// Shows the real window and types into whatever holds the focus, so the grid's own editing,
// committing and cursor moves are under test. SetUp gives twenty houses of one building a last
// reading, and chooseBuilding() makes the batch. startAtFirstReading() must follow it, since it
// needs the generated rows. The static helpers compute the house, last reading and typed reading
// of number i, so input and expectation come from the same formula.
class MeterKeyboardTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("003", "水费", "按使用量", 2.8, 1);
        assignBuilding("B2", "003");
        // 2号楼: twenty occupied houses 02-101 … 02-120, each with its last reading.
        TestData data(conn());
        // Starts at 2 because 02-101 is already there from the base fixture; the readings below
        // are inserted from 1.
        for (int i = 2; i <= kHouses; ++i) data.house(QStringLiteral("02-%1").arg(100 + i)).in("E1", "B2").owner("住户").area(80, 70);
        data.build();
        for (int i = 1; i <= kHouses; ++i)
            exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values(:m,'003',:r)",
                 {{"m", house(i)}, {"r", lastReading(i)}});
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool) {
            shown << text;
            return true;
        });
        ui::setModalHandler([](QDialog& d) {
            if (auto* p = qobject_cast<TscwyftzForm*>(&d)) p->okButton()->click();
            if (auto* l = qobject_cast<TwyftzdaForm*>(&d)) l->okButton()->click();
            return d.result();
        });
        form.prepare();
        form.show();
        // Key presses reach a focused widget only in an active window, so the window is shown and
        // activated, and the pending events are handled before a test types.
        QApplication::setActiveWindow(&form);
        form.activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // Tests here leave their choice handler installed, and one refers to the test's locals, so
        // it is removed for them.
        ui::setChoiceHandler({});
        ui::setMessageHandler({});
        ui::setModalHandler({});
        BillingTest::TearDown();
    }
    static QString house(int i) { return QStringLiteral("02-%1").arg(100 + i); }
    static double lastReading(int i) { return 100.0 * i + 0.5; }
    // Always above the last reading, so a typed house never counts as unread: house 7 gets 703
    // against 700.5 (usage 2.5), house 6 gets 609 against 600.5 (usage 8.5).
    static QString typed(int i) { return QString::number(100 * i + 3 + i % 7); }  // usage 2.5 … 8.5

    void chooseBuilding() {
        QTreeWidgetItem* fees = form.tree()->topLevelItem(0);
        for (int j = 0; j < fees->childCount(); ++j)
            if (fees->child(j)->text(0) == QStringLiteral("水费")) form.treeClicked(fees->child(j));
        form.estateBox()->setCurrentIndex(1);
        // Found by name, so the position of 2号楼 in the list does not matter.
        form.buildingBox()->setCurrentIndex(form.buildingBox()->findText(QStringLiteral("2号楼")));
        form.generate();
    }

    // The cursor in 本次读数 of the first house, the grid focused.
    void startAtFirstReading() {
        Dataset* work = ADODS_tmpwyfyb(dm());
        ASSERT_EQ(work->recordCount(), kHouses);
        form.workGrid()->setFocus();
        form.workGrid()->setCurrentIndex(form.workGrid()->model()->index(0, work->fieldIndex(QStringLiteral("本次读数"))));
    }

    static constexpr int kHouses = 20;
    QStringList shown;
    TscwyfForm form{*db.dm};
};

TEST_F(MeterKeyboardTest, AWholeBuildingTypedDownTheReadingColumnAndSaved) {
    qtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    chooseBuilding();
    Dataset* work = ADODS_tmpwyfyb(dm());
    startAtFirstReading();
    for (int i = 1; i <= kHouses; ++i) {
        // Row i - 1 must hold house i, or the readings would be typed against the wrong houses.
        ASSERT_EQ(work->value(i - 1, QStringLiteral("门牌号")).toString(), house(i));
        type(typed(i));
        // Return and Down must both commit the cell and move one row down, so every third reading
        // uses Down. The last one ends with Return on the bottom row, where there is no next row,
        // and must still be stored.
        press(i % 3 == 0 ? Qt::Key_Down : Qt::Key_Return);
    }
    Money total;
    for (int i = 1; i <= kHouses; ++i) {
        EXPECT_DOUBLE_EQ(work->value(i - 1, QStringLiteral("本次读数")).toDouble(), typed(i).toDouble()) << house(i).toStdString();
        const double usage = typed(i).toDouble() - lastReading(i);
        EXPECT_DOUBLE_EQ(work->value(i - 1, QStringLiteral("本次用量")).toDouble(), usage) << house(i).toStdString();
        // Each fee is turned into Money before adding, as one fee row per house. House 1 used 104
        // - 100.5 = 3.5, which is 9.80; the twenty houses come to 113 units and 316.40.
        total += Money::fromDouble(usage * 2.8);
    }
    // The earlier handler is put back before the results are checked, so only messages from
    // generating and typing are judged.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings().filter(QStringLiteral("closeEditor")).isEmpty()) << qtWarnings().join('\n').toStdString();
    // The running total follows the typing.
    EXPECT_TRUE(form.totalsLine()->text().contains(total.toString())) << form.totalsLine()->text().toStdString();

    ASSERT_TRUE(form.save());
    EXPECT_EQ(count("物业费明细"), kHouses);
    EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细]").toDouble(), total.toDouble());
    for (int i = 1; i <= kHouses; ++i)
        EXPECT_DOUBLE_EQ(scalar("select [当前表读数] from [费项当前读数] where [门牌号]=:m", {{"m", house(i)}}).toDouble(),
                         typed(i).toDouble())
            << house(i).toStdString();
}

// Saved with 4 of 20 meters read: the batch asks, and by default leaves the other 16 out.
TEST_F(MeterKeyboardTest, UnreadMetersAreAskedAboutAndLeftOutByDefault) {
    struct Case {
        const char* name;
        int answer;       // what the operator picks (-1: Enter on the default)
        int feeRows;      // fee rows written
        bool saved;
    };
    const Case cases[] = {
        {"default: leave them out", -1, 4, true},
        {"bill them with no usage", 1, kHouses, true},
        {"back to the readings", 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows written by the round before would otherwise be counted in this one.
        exec("delete from [物业费明细]");
        exec("delete from [物业费档案]");
        chooseBuilding();
        Dataset* work = ADODS_tmpwyfyb(dm());
        ui::StripedGrid* grid = form.workGrid();
        startAtFirstReading();
        // Houses 5 to 20 keep the reading they were generated with, equal to the last one, which
        // makes the 16 unread.
        for (int i = 1; i <= 4; ++i) {
            type(typed(i));
            press(Qt::Key_Return);
        }
        QString question;
        QStringList answers;
        ui::setChoiceHandler([&](const QString& text, const QStringList& offered, int defaultAnswer) {
            question = text;
            answers = offered;
            return c.answer < 0 ? defaultAnswer : c.answer;
        });
        EXPECT_EQ(form.save(), c.saved);
        EXPECT_TRUE(question.startsWith(QStringLiteral("本批 20 户中有 16 户的本次读数等于上次读数（未抄表）：\n02-105、02-106")))
            << question.toStdString();
        EXPECT_EQ(answers, (QStringList{QStringLiteral("不计费（保留上次读数）"), QStringLiteral("按零用量计费"),
                                        QStringLiteral("返回抄表")}));
        EXPECT_EQ(count("物业费明细"), c.feeRows);
        if (!c.saved) {
            // Nothing written; the first house not read is current, ready for its reading.
            EXPECT_EQ(count("物业费档案"), 0);
            EXPECT_EQ(work->recordCount(), kHouses);
            // Rows count from 0, so row 4 is the fifth house, 02-105.
            EXPECT_EQ(grid->currentIndex().row(), 4);
            EXPECT_EQ(focused(), grid);
        }
        // A house left out (or not saved) keeps its last reading for the next batch.
        for (int i = 1; i <= kHouses; ++i) {
            // Billing an unread meter with no usage leaves its reading as it was, so both saved
            // rounds expect the same: house 1 moves from 100.5 to 104, house 5 stays at 500.5.
            const double expected = c.saved && i <= 4 ? typed(i).toDouble() : lastReading(i);
            EXPECT_DOUBLE_EQ(scalar("select [当前表读数] from [费项当前读数] where [门牌号]=:m", {{"m", house(i)}}).toDouble(),
                             expected)
                << house(i).toStdString();
        }
        // A saved round moves the first four last readings to the typed values. Typing the same
        // values again would then make all 20 houses look unread instead of 16.
        for (int i = 1; i <= kHouses; ++i)
            exec("update [费项当前读数] set [当前表读数]=:r where [门牌号]=:m", {{"r", lastReading(i)}, {"m", house(i)}});
    }
}

// With nothing typed, the default answer leaves out all twenty houses. The save must then fail
// with one message and write neither fee rows nor a ledger.
TEST_F(MeterKeyboardTest, ABatchWithNoMeterReadSavesNothingWhenTheyAreLeftOut) {
    chooseBuilding();
    ui::setChoiceHandler([](const QString&, const QStringList&, int defaultAnswer) { return defaultAnswer; });
    EXPECT_FALSE(form.save());
    EXPECT_EQ(shown, QStringList{QStringLiteral("本批住户都没有新的读数，没有可保存的费用！")});
    EXPECT_EQ(count("物业费明细"), 0);
    EXPECT_EQ(count("物业费档案"), 0);
}

}  // namespace
