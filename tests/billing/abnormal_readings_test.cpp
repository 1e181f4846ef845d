// Abnormal readings of a metered batch are caught before they become fees: the checks, and the
// window "异常读数" in the generation window's save (confirm each, or go back to correct).
#include "billing/abnormal_readings.h"
#include "billing/billing_datasets.h"
#include "billing/meter_change_dialog.h"
#include "billing/fee_batch_window.h"
#include "billing/batch_period_dialog.h"
#include "billing/new_ledger_dialog.h"
#include "billing/abnormal_readings_window.h"

#include "metered_form_fixture.h"
#include "reports/pavo_preview.h"
#include "storage/dataset.h"
#include "ui/choice_box.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// history() and row() both make the meter number from the house number plus _003. They have to
// agree, because the median is looked up by item, house and meter together, and a row under
// another meter number would have nothing to be compared with.
class AbnormalReadingsTest : public MeteredFormTest {
protected:
    // A house's history at its meter: one fee row per usage, oldest first.
    void history(const char* house, std::initializer_list<double> usages, const char* ledger = "旧档") {
        // The rows are marked paid and go under the ledger 旧档 unless a test names another. The
        // window tests below rely on that name to tell this history from the rows a save writes.
        TestData data(conn());
        // No date is set here, so the order of the list is what makes one reading older than
        // another.
        for (double u : usages)
            data.fee(house, "水费").meter(QString::fromUtf8(house) + QStringLiteral("_003")).usage(u).amount(Money())
                .ledger(ledger).paid(true);
        data.build();
    }
    // The usage is the plain difference and may be negative: 500 to 499.5 gives -0.5, which is how
    // a lower reading reaches the check.
    MeteredWorkingRow row(const char* house, double previous, double current) {
        MeteredWorkingRow r;
        r.house = QString::fromUtf8(house);
        r.meter = r.house + QStringLiteral("_003");
        r.previous = previous;
        r.current = current;
        r.usage = current - previous;
        return r;
    }
};

// The last twelve usages of 01-101 in order of size are 8, 9, 9, six times 10, 11, 11, 12. The
// sixth and seventh are both 10, so the median is 10 and the usual range runs from 10 / 3 to 30.
TEST_F(AbnormalReadingsTest, EachCheckAgainstTheHousesLastTwelveReadings) {
    // 01-101 uses about 10 a month (median of the last 12, the oldest three 100s left behind).
    history("01-101", {100, 100, 100, 8, 9, 10, 10, 10, 11, 12, 10, 9, 10, 11, 10});
    history("01-103", {10, 12});  // too few readings to compare
    // 01-102 has no fee rows, so nothing but its state can make its reading abnormal. One unit
    // used is then enough.
    exec("update [房屋信息] set [使用状态]='空闲' where [门牌号]='01-102'");
    struct Case {
        const char* house;
        double previous, current;
        QString reason;  // empty: not abnormal
    };
    // Both limits are tried from either side: 30 passes and 31 does not, 4 passes and 3 does not,
    // since 10 / 3 is about 3.33. The 900 of 01-103 passes because two earlier readings give no
    // median to hold it against.
    const Case cases[] = {
        {"01-101", 500, 499.5, QStringLiteral("本次读数小于上次读数")},
        {"01-101", 500, 531, QStringLiteral("用量超过近期用量中位数 10.00 的 3 倍")},  // 31 > 3 × 10
        {"01-101", 500, 530, {}},                               // exactly 3 × is still usual
        {"01-101", 500, 503, abnormal_readings::lowText(10)},   // 3 < 10 / 3
        {"01-101", 500, 504, {}},
        {"01-101", 500, 500, {}},  // not read: asked about separately
        {"01-102", 20, 21, QStringLiteral("空闲房屋有用量")},
        {"01-103", 0, 900, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.house) + " " + std::to_string(c.current));
        // Each reading is checked as a batch of its own, so whatever is found belongs to this
        // case.
        const auto found = abnormal_readings::check(conn(), QStringLiteral("水费"), {row(c.house, c.previous, c.current)});
        if (c.reason.isEmpty()) {
            // The text after << is evaluated only when the expectation fails, and then the list
            // has a first element, so front() is not called on an empty one.
            EXPECT_TRUE(found.empty()) << found.front().reason.toStdString();
            continue;
        }
        // This has to stop the test when it fails, because the next lines read the first element.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front().reason, c.reason);
        // A lower reading is the one reason that cannot be confirmed away; too much, too little
        // and use in a vacant house leave the decision to the operator.
        EXPECT_EQ(found.front().mustCorrect, c.reason == QStringLiteral("本次读数小于上次读数"));
    }
}

TEST_F(AbnormalReadingsTest, TheLedgerBeingSavedAgainIsNotItsOwnHistory) {
    history("01-101", {10, 10, 10});
    history("01-101", {40}, "本档");
    // With no ledger left out the usages are 10, 10, 10 and 40, and the middle two are both 10.
    EXPECT_DOUBLE_EQ(*abnormal_readings::medianUsage(conn(), QStringLiteral("水费"), QStringLiteral("01-101"),
                                                     QStringLiteral("01-101_003")),
                     10);
    // Leaving out 旧档 leaves the single usage 40, which is too few for a median, so the result is
    // empty rather than 40.
    EXPECT_FALSE(abnormal_readings::medianUsage(conn(), QStringLiteral("水费"), QStringLiteral("01-101"),
                                                QStringLiteral("01-101_003"), QStringLiteral("旧档")));
    // The 40 already stored under 本档 is left out, the three usages of 10 are enough for a median,
    // and the new 40 is over 3 × 10 = 30.
    const auto found = abnormal_readings::check(conn(), QStringLiteral("水费"), {row("01-101", 0, 40)}, QStringLiteral("本档"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().reason, QStringLiteral("用量超过近期用量中位数 10.00 的 3 倍"));
}

// The window in the save of 生成物业费: shown, printed, refused while a lower reading is listed
// or a reading is not ticked; back leaves nothing written; confirmed readings reach the money record.
class AbnormalWindowTest : public AbnormalReadingsTest {
protected:
    // The history and the current readings must be in the database before generate() builds the
    // working rows, because the 500 and 80 stored here become the previous readings the tests type
    // against.
    void SetUp() override {
        AbnormalReadingsTest::SetUp();
        // Three usages are enough for a median of 10. 01-103 gets none, so its readings are not
        // compared with anything.
        history("01-101", {10, 10, 10});
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','003',500)");
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-103','003',80)");
        // Plays the operator for the dialogs the form opens, choosing by the type of dialog. The
        // tests fill in inWindow and inChange after SetUp, so both are looked up when a dialog
        // comes and may still be empty.
        onDialog = [this](QDialog& d) {
            if (auto* w = qobject_cast<TycdsForm*>(&d)) {
                // Counted before the handler is looked at, so a window that comes up in a test
                // without a handler still shows in the count.
                ++windows;
                if (inWindow) inWindow(*w);
            }
            if (auto* p = dynamic_cast<TPavoPreview*>(&d)) printed = p->rendered().rowCount;
            if (auto* h = qobject_cast<ThbdjForm*>(&d); h && inChange) inChange(*h);
        };
        chooseMeteredItem();
        form.generate();
    }
    // Writes the reading as text into the working rows of the house. A house without a row is
    // passed over silently, so the form must have generated its rows first.
    void typeReading(const char* house, const char* reading) {
        Dataset* ds = ADODS_tmpwyfyb(dm());
        for (int i = 0; i < ds->recordCount(); ++i)
            if (ds->value(i, QStringLiteral("门牌号")).toString() == QString::fromUtf8(house))
                ds->setValue(i, ds->fieldIndex(QStringLiteral("本次读数")), QString::fromUtf8(reading));
    }

    // printed starts at -1, so a preview with no rows can be told from no preview at all.
    int windows = 0, printed = -1;
    std::function<void(TycdsForm&)> inWindow;
    std::function<void(ThbdjForm&)> inChange;
};

TEST_F(AbnormalWindowTest, ALowerReadingCannotBeConfirmedAndGoingBackWritesNothing) {
    typeReading("01-101", "499");
    // 80 to 85 is a usage of 5 in a house without history, so this row is not listed and the
    // window has one row.
    typeReading("01-103", "85");
    inWindow = [&](TycdsForm& w) {
        // Watches the model until the end of the handler, so the tick and the button clicks below
        // are also checked for breaking the rules of an item model.
        QAbstractItemModelTester tester(w.grid()->model());
        ASSERT_EQ(w.grid()->model()->rowCount(), 1);
        EXPECT_EQ(w.grid()->dataset()->value(0, QStringLiteral("异常原因")).toString(), QStringLiteral("本次读数小于上次读数"));
        w.button(QStringLiteral("打印"))->click();
        // The tick goes in through the model as a check state, the way a click in the grid would
        // set it. It is set here to show that even a ticked lower reading is refused.
        w.grid()->datasetModel()->setData(w.grid()->model()->index(0, w.grid()->dataset()->fieldIndex(QStringLiteral("确认"))),
                                          Qt::Checked, Qt::CheckStateRole);
        w.button(QStringLiteral("确定"))->click();  // refused: the reading must be corrected
        // A dialog's result is Rejected until it is accepted, so this shows that 确定 did not close
        // the window with success.
        EXPECT_EQ(w.result(), QDialog::Rejected);
        w.button(QStringLiteral("返回修改"))->click();
    };
    EXPECT_FALSE(form.save());
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("门牌号 01-101 的本次读数小于上次读数，不能确认，请返回更正读数！")});
    EXPECT_EQ(count("物业费档案"), 0);
    // The history rows of SetUp are in the same table, so they are left out by their ledger name.
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [档案名称]<>'旧档'").toInt(), 0);
    // The reading to correct is current.
    Dataset* work = ADODS_tmpwyfyb(dm());
    EXPECT_EQ(work->value(form.workGrid()->currentIndex().row(),
              QStringLiteral("门牌号")).toString(), QStringLiteral("01-101"));

    // Corrected: nothing abnormal is left and the batch saves without the window.
    typeReading("01-101", "509");
    // 509 - 500 = 9 lies between 10 / 3 and 30, so the count of windows stays at 1.
    EXPECT_TRUE(form.save());
    EXPECT_EQ(windows, 1);
}

TEST_F(AbnormalWindowTest, AConfirmedReadingIsSavedAndNotedInTheMoneyRecord) {
    typeReading("01-101", "560");  // 60 against a usual 10
    typeReading("01-103", "85");
    inWindow = [&](TycdsForm& w) {
        // The first 确定 comes before the tick and leaves one message; the second, after the tick,
        // accepts the window and lets the save go on.
        w.button(QStringLiteral("确定"))->click();  // not ticked yet
        EXPECT_EQ(w.result(), QDialog::Rejected);
        w.grid()->datasetModel()->setData(w.grid()->model()->index(0, w.grid()->dataset()->fieldIndex(QStringLiteral("确认"))),
                                          Qt::Checked, Qt::CheckStateRole);
        w.button(QStringLiteral("确定"))->click();
    };
    EXPECT_TRUE(form.save());
    // The refusal comes first and a second message follows once the save has gone through.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("门牌号 01-101 的读数还未确认：请核对后在“确认”栏打勾，或返回更正读数。"));
    // 560 - 500 = 60 units are charged 120, which is 2 a unit. Confirming a reading does not
    // change what is billed for it.
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [门牌号]='01-101' and [档案名称]<>'旧档'").toDouble(), 120);
    Statement note(conn(), QStringLiteral("select [门牌号],[变更后金额],[说明] from [操作日志] where [操作类型]='确认异常读数'"));
    ASSERT_TRUE(note.step());
    EXPECT_EQ(note.value(0).toString(), QStringLiteral("01-101"));
    EXPECT_DOUBLE_EQ(note.value(1).toDouble(), 120);
    EXPECT_EQ(note.value(2).toString(),
              QStringLiteral("确认异常读数：表编号 01-101_003，上次读数 500.00，本次读数 560.00，用量 60.00，") +
                  QStringLiteral("用量超过近期用量中位数 10.00 的 3 倍"));
    // There is one note in all: the ordinary reading of 01-103 in the same batch leaves none.
    EXPECT_FALSE(note.step());
}

// The meter reader finds a replaced meter: the change is recorded from the working grid's menu,
// and the lower reading is then billed over the change without being listed.
TEST_F(AbnormalWindowTest, ALowerReadingOfAReplacedMeterIsBilledOnceTheChangeIsRecorded) {
    typeReading("01-101", "499");
    typeReading("01-103", "85");
    EXPECT_TRUE(form.meterChangeAction()->isVisible());
    Dataset* work = ADODS_tmpwyfyb(dm());
    // The change is recorded for the current row, so the cursor has to stand on 01-101 first; the
    // meter number checked in the dialog shows that it does.
    for (int i = 0; i < work->recordCount(); ++i)
        if (work->value(i, QStringLiteral("门牌号")).toString() == QStringLiteral("01-101")) work->moveTo(i);
    inChange = [&](ThbdjForm& h) {
        EXPECT_EQ(h.meterLabel()->text(), QStringLiteral("01-101_003"));
        h.oldFinalBox()->setText(QStringLiteral("499.9"));  // below the last reading 500
        h.okButton()->click();
        // The refusal leaves the dialog open, so the same handler can go on to enter good values.
        EXPECT_FALSE(h.saved());
        h.oldFinalBox()->setText(QStringLiteral("505"));
        h.newFirstBox()->setText(QStringLiteral("495"));
        h.okButton()->click();
    };
    // The dialog runs inside this call, so inChange must be set before it.
    form.recordMeterChange();
    EXPECT_EQ(shown, QStringList{QStringLiteral("旧表止码不能小于上次读数 500.00！")});
    EXPECT_TRUE(form.save());
    // Without the recorded change 499 would be listed as lower than 500. With it the usage is 9,
    // which is within the usual range, so the window does not come up.
    EXPECT_EQ(windows, 0);
    // The old meter gives 505 - 500 = 5 and the new one 499 - 495 = 4, together 9.
    EXPECT_DOUBLE_EQ(scalar("select [本次用量] from [物业费明细] where [门牌号]='01-101' and [档案名称]<>'旧档'").toDouble(), 9);
    // The save writes the name of its ledger into the change record, which ties the change to the
    // batch that billed it.
    EXPECT_EQ(scalar("select [计费档案] from [换表记录]").toString(), QStringLiteral("1号楼水费yb240305"));
}

}  // namespace
