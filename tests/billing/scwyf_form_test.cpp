// The generation window with its controls bound to the logic (offscreen, dialogs answered by
// handlers).
#include "billing/billing_datasets.h"
#include "billing/reading_dates_dialog.h"
#include "billing/fee_batch_window.h"
#include "billing/batch_period_dialog.h"
#include "billing/new_ledger_dialog.h"

#include "billing_fixture.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include "billing/ledger_archive_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Drives the generation window from the first tree click to a saved and reopened ledger, with no
// user present. Two handlers stand in for the user: one records each message and returns a preset
// answer, the other fills in and closes whichever modal dialog opens. Tests steer them through
// answer, acceptPeriod and ledgerName, which must be set before the call that opens the dialog,
// and afterwards read what was gathered in shown and dialogs. SetUp writes the fee items and house
// assignments and installs the handlers before it prepares the form, so the form starts with its
// data in place.
class ScwyfFormTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        // The three items are charged by floor area, by household and by usage. The usage item is
        // the one that also appears under the second tree root, which the opening test counts on.
        addItem("01", "物业管理费", "按房屋面积", 1.35, 1);
        addItem("02", "治安费", "按住户", 15, 2);
        addItem("04", "水费", "按使用量", 2.8, 1);
        assignHouse("01-101", "B1", "01");
        assignHouse("01-102", "B1", "01");
        // The flag in the third argument is ignored, so plain messages get the preset answer as
        // well as questions.
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            shown.push_back({icon, text});
            return answer;
        });
        ui::setModalHandler([this](QDialog& d) {
            dialogs << d.objectName();
            if (auto* p = qobject_cast<TscwyftzForm*>(&d)) {
                if (!acceptPeriod) return int(QDialog::Rejected);
                // Clicking the button instead of calling accept() runs whatever the dialog has
                // attached to OK; the outcome is then picked up by d.result() below.
                p->okButton()->click();
            } else if (auto* l = qobject_cast<TwyftzdaForm*>(&d)) {
                // An empty name plays the user who cancels. This returns before the suggestion is
                // read, so proposedName keeps its earlier value.
                if (ledgerName.isEmpty()) return int(QDialog::Rejected);
                proposedName = l->nameBox()->text();
                l->nameBox()->setText(ledgerName);
                l->okButton()->click();
                // A refused name leaves the dialog open for a user to correct; here nobody can, so
                // the refusal ends as a cancel and save() returns false.
                if (!l->confirmed()) return int(QDialog::Rejected);
            } else if (auto* picker = qobject_cast<TwyfdacxForm*>(&d)) {
                // No row is chosen first, so this relies on the picker already standing on the
                // wanted ledger.
                picker->openLedger();
                return int(picker->opened() ? QDialog::Accepted : QDialog::Rejected);
            } else if (auto* e = qobject_cast<TeditcbrqForm*>(&d)) {
                e->allOwnersBox()->setChecked(false);
                e->endBox()->setDateText(QStringLiteral("2024-04-30"));
                e->okButton()->click();
            }
            // QDialog starts with the result Rejected, so a dialog whose OK did not accept it
            // counts as cancelled, and so does one that no branch handles.
            return d.result();
        });
        form.prepare();
    }
    void TearDown() override {
        // Both handlers capture this fixture, so they must be gone before it is destroyed.
        ui::setMessageHandler({});
        ui::setModalHandler({});
        BillingTest::TearDown();
    }
    // The root caption is needed because the same item can hang under both roots, as 水费 does.
    // Returns null when root or item is not found.
    QTreeWidgetItem* node(const QString& root, const QString& item) {
        for (int i = 0; i < form.tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = form.tree()->topLevelItem(i);
            if (r->text(0) != root) continue;
            for (int j = 0; j < r->childCount(); ++j)
                if (r->child(j)->text(0) == item) return r->child(j);
        }
        return nullptr;
    }
    // Moves the current item before telling the form, as a mouse click would. The form then has to
    // move it back itself when it refuses to leave unsaved rows.
    void click(QTreeWidgetItem* n) {
        form.tree()->setCurrentItem(n);
        form.treeClicked(n);
    }

    struct Shown {
        MessageIcon icon;
        QString text;
    };
    std::vector<Shown> shown;
    // True stands for OK and false for Cancel.
    bool answer = true;
    bool acceptPeriod = true;
    QString ledgerName;
    QString proposedName;
    // Object names in opening order; no test clears the list, so it covers the whole test.
    QStringList dialogs;
    // Constructed with the fixture, before SetUp has added any item, which is why prepare() is a
    // separate step. Being the last member, it is destroyed before the ones above.
    TscwyfForm form{*db.dm};
};

TEST_F(ScwyfFormTest, OpeningShowsTreeAndFixedLayout) {
    QAbstractItemModelTester workTester(form.workGrid()->model());
    QAbstractItemModelTester shareTester(form.shareGrid()->model());
    ASSERT_EQ(form.tree()->topLevelItemCount(), 2);
    EXPECT_EQ(form.tree()->topLevelItem(0)->text(0), QStringLiteral("费项管理（物业费）"));
    EXPECT_EQ(form.tree()->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(form.tree()->topLevelItem(1)->childCount(), 1);  // the metered item only
    EXPECT_EQ(form.estateBox()->itemText(0), QStringLiteral("请选择小区"));
    // The prompt plus one estate; the building box stays at a single entry while no estate is
    // chosen.
    EXPECT_EQ(form.estateBox()->count(), 2);
    EXPECT_EQ(form.buildingBox()->count(), 1);
    EXPECT_EQ(form.captionStrip()->text(), QStringLiteral("费项管理（物业费）"));
    EXPECT_TRUE(form.button(QStringLiteral("保存"))->isHidden());
    EXPECT_TRUE(form.button(QStringLiteral("打印"))->isHidden());
    EXPECT_TRUE(form.lowerGroup()->isHidden());
    EXPECT_TRUE(form.estateBox()->isHidden());
    EXPECT_EQ(form.upperGroup()->title(), QStringLiteral("物业费信息"));
    EXPECT_TRUE(form.workGrid()->isColumnHiddenByName(QStringLiteral("编号")));

    // With no item chosen, generate() has to stop at the warning; the empty dialog list shows that
    // the period dialog was not reached.
    form.generate();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("请选择物业费项！"));
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(dialogs.isEmpty());

    // The same item under the shared root turns the window to meter reading, with the lower group
    // shown and other titles.
    click(node(scwyf_text::kSharedRoot, QStringLiteral("水费")));
    EXPECT_FALSE(form.lowerGroup()->isHidden());
    EXPECT_EQ(form.upperGroup()->title(), QStringLiteral("公表抄表信息"));
    EXPECT_TRUE(form.button(QStringLiteral("复制上次费用"))->isHidden());
    EXPECT_EQ(form.noteLine()->text(), QStringLiteral("注：生成费用单后，将光标定位到“本次读数”栏输入抄表数！"));
}

TEST_F(ScwyfFormTest, TheWindowGrowsSoTheWorkingGridCanShowEveryColumn) {
    // The opening size is also the minimum, so the window can grow but not shrink below its
    // layout.
    EXPECT_EQ(form.size(), QSize(972, 606));
    EXPECT_EQ(form.minimumSize(), QSize(972, 606));
    EXPECT_GT(form.maximumWidth(), 972);
    EXPECT_GT(form.maximumHeight(), 606);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Takes one batch through generation, editing, a cancelled save, a real save and a refused
// duplicate. The steps share one form, so each depends on the state the step before left behind.
TEST_F(ScwyfFormTest, GenerateEditSaveThroughTheDialogs) {
    QAbstractItemModelTester workTester(form.workGrid()->model());
    click(node(scwyf_text::kFeeRoot, QStringLiteral("物业管理费")));
    EXPECT_EQ(form.captionStrip()->text(), QStringLiteral("费项管理（物业费）——>物业管理费[单价:1.350]"));
    EXPECT_EQ(form.columnColour(QStringLiteral("应交费用")), QColor(255, 0, 0));
    EXPECT_EQ(form.columnColour(QStringLiteral("单价")), QColor(0, 0, 255));
    form.generate();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TscwyftzForm")});
    // The dialog object outlives its modal run, so its labels can still be read here. No estate
    // was chosen, hence all buildings.
    EXPECT_EQ(form.periodDialog()->buildingLabel()->text(), QStringLiteral("所有楼宇"));
    EXPECT_EQ(form.periodDialog()->monthsLabel()->text(), QStringLiteral("1个月"));
    EXPECT_EQ(form.periodDialog()->startCaption()->text(), QStringLiteral("起收日期："));
    EXPECT_EQ(form.periodDialog()->startBox()->dateText(), QStringLiteral("2024-03-05"));
    QAbstractItemModel* model = form.workGrid()->model();
    ASSERT_EQ(model->rowCount(), 1);  // 01-102 has no owner
    EXPECT_FALSE(form.button(QStringLiteral("保存"))->isHidden());
    // Saving a single row stays off for a fresh batch; it comes on when a saved ledger is
    // reopened.
    EXPECT_FALSE(form.rowSaveAction()->isEnabled());
    const int amount = ADODS_tmpwyfwb(dm())->fieldIndex(QStringLiteral("应交费用"));
    const int units = ADODS_tmpwyfwb(dm())->fieldIndex(QStringLiteral("计费单位"));
    // 85.5 × 1.35 is 115.425, which rounds up to 115.43.
    EXPECT_EQ(model->data(model->index(0, amount)).toString(), QStringLiteral("115.43"));  // 85.5 × 1.35
    EXPECT_TRUE(model->flags(model->index(0, units)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, amount)) & Qt::ItemIsEditable);
    EXPECT_EQ(form.totalsLine()->text(), QStringLiteral("本批费用：1 条，合计 115.43 元"));
    ASSERT_TRUE(model->setData(model->index(0, units), QStringLiteral("100")));
    // A typed unit recomputes the amount and the batch total at once.
    EXPECT_EQ(model->data(model->index(0, amount)).toString(), QStringLiteral("135.00"));
    EXPECT_EQ(form.totalsLine()->text(), QStringLiteral("本批费用：1 条，合计 135.00 元"));

    // The date dialog on the current row only.
    form.changeDates();
    // The date is the one the modal handler types, with the all-owners box cleared.
    EXPECT_EQ(ADODS_tmpwyfwb(dm())->value(0, QStringLiteral("到期日期")).toString(), QStringLiteral("2024-04-30"));

    // Ledger dialog cancelled: nothing written, amounts recomputed.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(proposedName, QString());
    EXPECT_EQ(count("物业费档案"), 0);
    // The edit survives the cancelled save: still 100 × 1.35, not the 115.43 first generated.
    EXPECT_EQ(model->data(model->index(0, amount)).toString(), QStringLiteral("135.00"));

    ledgerName = QStringLiteral("物业管理费wb240305");
    EXPECT_TRUE(form.save());
    // The suggestion is the item name, then wb, then the date as yymmdd, so 2024-03-05 gives
    // 240305.
    EXPECT_EQ(proposedName, QStringLiteral("物业管理费wb240305"));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(count("物业费明细"), 1);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细]").toDouble(), 135);
    ASSERT_EQ(shown.size(), 1u);  // the save says what it wrote
    EXPECT_EQ(shown[0].text, QStringLiteral("已保存 1 条费用，合计 135.00 元。"));
    EXPECT_EQ(shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(form.totalsLine()->text(), QString());
    shown.clear();

    // A second batch under the same name is refused in the dialog, which keeps the focus on the name.
    form.generate();
    EXPECT_FALSE(form.save());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("此档案名称已存在，您好象今天对此项费用已做过抄表记录，\n要想保存此次抄表记录请重写档案名称！"));
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
    // The refusal leaves the first ledger alone on file and keeps the new row in the grid, ready
    // for a save under another name.
    EXPECT_EQ(count("物业费档案"), 1);
    EXPECT_EQ(model->rowCount(), 1);
}

// Goes from saving to reopening through the button itself, so its connection is covered too. The
// save has to come first, as it creates the ledger that the picker opens.
TEST_F(ScwyfFormTest, ASavedLedgerReopensForCorrection) {
    // Without an item the button refuses.
    form.button(QStringLiteral("修改历史明细帐"))->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("请选择物业费项！"));

    click(node(scwyf_text::kFeeRoot, QStringLiteral("物业管理费")));
    form.generate();
    ledgerName = QStringLiteral("物业管理费wb240305");
    ASSERT_TRUE(form.save());
    ASSERT_EQ(form.workGrid()->model()->rowCount(), 0);

    form.button(QStringLiteral("修改历史明细帐"))->click();
    EXPECT_TRUE(dialogs.contains(QStringLiteral("TwyfdacxForm"))) << dialogs.join(' ').toStdString();
    EXPECT_EQ(form.workGrid()->model()->rowCount(), 1);  // the ledger's unpaid row, back for correction
    EXPECT_EQ(form.logic().ledgerName(), QStringLiteral("物业管理费wb240305"));
    EXPECT_FALSE(form.button(QStringLiteral("保存"))->isHidden());
    EXPECT_TRUE(form.rowSaveAction()->isEnabled());
}

TEST_F(ScwyfFormTest, TreeClickWithUnsavedRowsAsksFirst) {
    // Both pointers are used across several clicks, which holds only while the form keeps its tree
    // items instead of rebuilding them.
    QTreeWidgetItem* area = node(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    QTreeWidgetItem* household = node(scwyf_text::kFeeRoot, QStringLiteral("治安费"));
    click(area);
    form.generate();
    ASSERT_EQ(form.workGrid()->model()->rowCount(), 1);
    // OK, but the ledger dialog is cancelled: the click stops, item and rows stay.
    click(household);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("您当前操作的项目还未保存，要保存吗？"));
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(form.logic().item(), QStringLiteral("物业管理费"));
    // The click helper had already made 治安费 current, so the form must have put the old item back.
    EXPECT_EQ(form.tree()->currentItem(), area);
    EXPECT_EQ(form.workGrid()->model()->rowCount(), 1);
    // Cancel: the rows are discarded and the new item is shown.
    answer = false;
    click(household);
    EXPECT_EQ(form.logic().item(), QStringLiteral("治安费"));
    EXPECT_EQ(form.workGrid()->model()->rowCount(), 0);
    // Discarding touches the working rows only; nothing of them reaches the fee details.
    EXPECT_EQ(count("物业费明细"), 0);
    EXPECT_TRUE(form.button(QStringLiteral("保存"))->isHidden());
    EXPECT_EQ(household->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(area->foreground(0).color(), QColor(Qt::black));
}

}  // namespace
