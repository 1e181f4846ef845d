// The generation window in metered and shared-meter mode: estate and building choice, the
// reading window, apportioning and the share dialog (offscreen, dialogs answered by handlers).
#include "billing/billing_datasets.h"
#include "billing/meter_reading_window.h"
#include "billing/fee_batch_window.h"
#include "billing/batch_period_dialog.h"
#include "billing/new_ledger_dialog.h"
#include "billing/shared_usage_dialog.h"

#include "billing_fixture.h"
#include "reports/pavo_preview.h"
#include "storage/dataset.h"
#include "ui/choice_box.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Calls the generation window's methods directly while two installed handlers stand in for the
// operator. SetUp stores the item, the readings and the common meters before prepare(), so each
// test starts by picking an item with click() and then calls generate(). Messages land in shown
// and dialog names in dialogs, and a test that needs to act inside another dialog sets onDialog
// first. The tests then compare the working datasets, the preview and the stored tables after
// save().
class MeterFormTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("003", "水费", "按使用量", 2.8, 1);
        assignBuilding("B1", "003");
        // Only 01-101 gets a last reading here; 01-103 has none, and the reading window must show
        // 0.00 for it.
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','003',120.5)");
        exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G1','水费',100)");
        exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G2','水费',0)");
        // All three houses hang on G1 and none on G2, so one meter has a cost to share and the
        // other has nobody to share with.
        for (const char* m : {"01-101", "01-103", "02-101"})
            exec("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values('G1',:m,'x')", {{"m", QString::fromUtf8(m)}});
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool) {
            shown << text;
            return true;
        });
        // The name is recorded before any branch, so dialogs.isEmpty() proves that no dialog
        // opened. The building label and the proposed name are copied before the click on OK,
        // while the dialog still shows them.
        ui::setModalHandler([this](QDialog& d) {
            dialogs << d.objectName();
            if (auto* p = qobject_cast<TscwyftzForm*>(&d)) {
                periodBuilding = p->buildingLabel()->text();
                p->okButton()->click();
            } else if (auto* l = qobject_cast<TwyftzdaForm*>(&d)) {
                proposedName = l->nameBox()->text();
                l->okButton()->click();
            } else if (onDialog) {
                onDialog(d);
            }
            return d.result();
        });
        form.prepare();
    }
    void TearDown() override {
        // Both handlers capture this, so they must be gone before the fixture is destroyed.
        ui::setMessageHandler({});
        ui::setModalHandler({});
        BillingTest::TearDown();
    }
    // Selects and then calls treeClicked() itself, because setCurrentItem() does not emit a click.
    // Without a matching child it does nothing, and the mistake shows up only in later
    // expectations.
    void click(const QString& root, const QString& item) {
        for (int i = 0; i < form.tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = form.tree()->topLevelItem(i);
            for (int j = 0; r->text(0) == root && j < r->childCount(); ++j)
                if (r->child(j)->text(0) == item) {
                    form.tree()->setCurrentItem(r->child(j));
                    form.treeClicked(r->child(j));
                }
        }
    }
    // The rows of the report "打印" previews.
    int printedRows() {
        // Stays -1 when no preview opens, which tells that case from a preview with 0 rows.
        int rows = -1;
        onDialog = [&](QDialog& d) {
            if (auto* p = dynamic_cast<TPavoPreview*>(&d)) rows = p->rendered().rowCount;
        };
        form.print();
        // The handler refers to the local rows, so it is dropped before returning. A handler the
        // test had set earlier is lost as well.
        onDialog = {};
        return rows;
    }
    double value(Dataset* ds, int row, const char* field) { return ds->value(row, QString::fromUtf8(field)).toDouble(); }

    QStringList shown, dialogs;
    QString periodBuilding, proposedName;
    std::function<void(QDialog&)> onDialog;
    TscwyfForm form{*db.dm};
};

TEST_F(MeterFormTest, MeteredBatchThroughTheReadingWindow) {
    QAbstractItemModelTester tester(form.workGrid()->model());
    click(scwyf_text::kFeeRoot, QStringLiteral("水费"));
    EXPECT_FALSE(form.estateBox()->isHidden());
    EXPECT_EQ(form.columnColour(QStringLiteral("本次读数")), QColor(0, 0, 255));
    EXPECT_EQ(form.columnColour(QStringLiteral("本次用量")), QColor(255, 0, 0));
    // Run once with no estate and once with an estate but no building: each call must stop at its
    // own message, before the period dialog opens.
    form.generate();
    form.estateBox()->setCurrentIndex(1);
    EXPECT_EQ(form.buildingBox()->count(), 3);
    form.generate();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("请选择小区名称！"), QStringLiteral("请选择楼宇名称！")}));
    EXPECT_TRUE(dialogs.isEmpty());
    form.buildingBox()->setCurrentIndex(1);
    form.generate();
    EXPECT_EQ(periodBuilding, QStringLiteral("1号楼"));
    Dataset* work = ADODS_tmpwyfyb(dm());
    ASSERT_EQ(form.workGrid()->model()->rowCount(), 2);

    // Reading window: Enter in "本次读数：" moves on; at the last row it stays there.
    TcbxxForm* w = form.readingDialog();
    // The handler presses no button of the window: moving between owners is what stores a reading,
    // as the 131.00 found on the way back shows.
    onDialog = [&](QDialog& d) {
        if (&d != w) return;
        EXPECT_EQ(w->meterLabel()->text(), QStringLiteral("01-101_003"));
        w->currentBox()->setText(QStringLiteral("131"));
        w->nextOwner();
        EXPECT_EQ(w->houseLabel()->text(), QStringLiteral("01-103"));
        EXPECT_EQ(w->previousBox()->text(), QStringLiteral("0.00"));
        w->currentBox()->clear();
        w->nextOwner();  // empty reading: 0
        EXPECT_EQ(w->houseLabel()->text(), QStringLiteral("01-103"));
        w->currentBox()->setText(QStringLiteral("35"));
        w->previousOwner();
        EXPECT_EQ(w->houseLabel()->text(), QStringLiteral("01-101"));
        EXPECT_EQ(w->currentBox()->text(), QStringLiteral("131.00"));
    };
    // The window opens on the current row, and the handler expects 01-101 there.
    work->first();
    form.readMeters();
    EXPECT_TRUE(dialogs.contains(QStringLiteral("TcbxxForm")));
    EXPECT_DOUBLE_EQ(value(work, 0, "本次读数"), 131);
    EXPECT_DOUBLE_EQ(value(work, 1, "本次读数"), 35);
    EXPECT_DOUBLE_EQ(value(work, 0, "上次读数"), 120.5);

    EXPECT_EQ(printedRows(), 2);
    EXPECT_TRUE(form.save());
    EXPECT_EQ(proposedName, QStringLiteral("1号楼水费yb240305"));
    // The save must store a last reading even for 01-103, for which SetUp inserted none.
    EXPECT_DOUBLE_EQ(scalar("select [当前表读数] from [费项当前读数] where [门牌号]='01-103'").toDouble(), 35);
    // 01-101 used 131 - 120.5 = 10.5, which costs 29.40 at 2.8; 01-103 used 35 - 0, which costs
    // 98.00.
    EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细]").toDouble(), 29.4 + 98);
}

TEST_F(MeterFormTest, SharedBatchApportionAndShareDialog) {
    QAbstractItemModelTester meters(form.workGrid()->model());
    QAbstractItemModelTester sharesTester(form.shareGrid()->model());
    click(scwyf_text::kSharedRoot, QStringLiteral("水费"));
    // Shared mode needs no estate or building: generate() goes straight to the period dialog,
    // which names all buildings.
    form.generate();
    EXPECT_EQ(periodBuilding, QStringLiteral("所有楼宇"));
    EXPECT_FALSE(form.button(QStringLiteral("分摊费用"))->isHidden());
    Dataset* m = ADODS_tmpgtf(dm());
    Dataset* s = ADODS_tmpgtfmx(dm());
    ASSERT_EQ(m->recordCount(), 2);
    m->first();
    m->edit();
    m->setField(QStringLiteral("本次读数"), QStringLiteral("100.1"));  // 0.1 × 2.8 = 0.28 over three
    m->post();
    form.button(QStringLiteral("分摊费用"))->click();
    ASSERT_EQ(s->recordCount(), 3);
    // Added up as Money, so the comparison is exact in fen. 28 fen do not divide by three: the
    // first share is 0.10, leaving 0.18 for the other two, and nothing is lost to rounding.
    Money total;
    for (int i = 0; i < 3; ++i) total += Money::fromDouble(value(s, i, "分摊金额"));
    EXPECT_EQ(total.fen(), 28);
    EXPECT_DOUBLE_EQ(value(s, 0, "分摊金额"), 0.10);
    // The share grid follows the clicked meter. Going back to G1 must bring its three shares back,
    // and the edit below relies on them being listed.
    form.meterClicked(1);  // G2 has no users
    EXPECT_EQ(form.shareGrid()->model()->rowCount(), 0);
    form.meterClicked(0);
    EXPECT_EQ(form.shareGrid()->model()->rowCount(), 3);

    TxggtlForm* sd = form.shareDialog();
    onDialog = [&](QDialog& d) {
        if (&d != sd) return;
        EXPECT_EQ(sd->houseLabel()->text(), QStringLiteral("01-103"));
        // An emptied quantity is stored as 0 and must not recompute the amount typed beside it.
        sd->quantityBox()->clear();
        sd->amountBox()->setMoney(Money::fromFen(5000));
        sd->okButton()->click();
    };
    // editShare() works on the current share row; row 1 is 01-103.
    s->moveTo(1);
    form.editShare();
    EXPECT_DOUBLE_EQ(value(s, 1, "分摊金额"), 50);
    EXPECT_DOUBLE_EQ(value(s, 1, "本次分摊量"), 0);
    EXPECT_EQ(printedRows(), 2);  // the meters, not the shares
    EXPECT_TRUE(form.save());
    EXPECT_EQ(proposedName, QStringLiteral("水费gb240305"));
    // The amount typed by hand is what gets billed, not the share worked out before it.
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [门牌号]='01-103'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='G1'").toDouble(), 100.1);
}

// A common meter not read is asked about like a house meter: left out by default (no meter
// row, no 0.00 shares, its reading kept), or billed when the operator says so.
TEST_F(MeterFormTest, ACommonMeterNotReadIsLeftOutByDefault) {
    // -1 takes the default the window offers; 1 picks the answer that bills the meter anyway.
    for (int answer : {-1, 1}) {
        SCOPED_TRACE(answer);
        exec("delete from [物业公摊费]");
        exec("delete from [物业费明细]");
        exec("delete from [物业费档案]");
        // The first round saves 130 as G1's last reading. Without this reset, the 130 typed in the
        // second round would equal it and G1 would count as not read too.
        exec("update [公表信息] set [公表读数]=100 where [公表编号]='G1'");
        exec("update [公表用户] set [表号]='G2' where [门牌号]='02-101'");  // G2 gets a user to bill
        click(scwyf_text::kFeeRoot, QStringLiteral("水费"));
        click(scwyf_text::kSharedRoot, QStringLiteral("水费"));
        form.generate();
        Dataset* m = ADODS_tmpgtf(dm());
        ASSERT_EQ(m->recordCount(), 2);
        // G2 is left alone, so its reading still equals its last one, 0, and it is the one meter
        // the question names.
        m->setValue(0, m->fieldIndex(QStringLiteral("本次读数")), QStringLiteral("130"));  // G1: 30 × 2.8 = 84.00
        QString question;
        ui::setChoiceHandler([&](const QString& text, const QStringList&, int defaultAnswer) {
            question = text;
            return answer < 0 ? defaultAnswer : answer;
        });
        EXPECT_TRUE(form.save());
        ui::setChoiceHandler({});
        EXPECT_TRUE(question.startsWith(QStringLiteral("本批 2 个公表中有 1 个的本次读数等于上次读数（未抄表）：\nG2")))
            << question.toStdString();
        EXPECT_EQ(scalar("select count(*) from [物业公摊费]").toInt(), answer < 0 ? 1 : 2);
        EXPECT_EQ(scalar("select count(*) from [物业费明细] where [表编号]='G2'").toInt(), answer < 0 ? 0 : 1);
        // The same in both rounds: G2 adds only a 0.00 row when it is billed. The shares button is
        // not pressed here, so save() has to bring G1's 84.00 to its users by itself.
        EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细]").toDouble(), 84);
    }
}

}  // namespace
