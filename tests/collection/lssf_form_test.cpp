// The other-charge window and the receipt query, driven through their controls.
#include "prepayment_fixture.h"

#include "collection/void_reason_dialog.h"
#include "collection/other_charge_window.h"
#include "collection/receipt_query_window.h"
#include "collection/paid_rows_query_window.h"
#include "reports/pavo_preview.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"
#include "ui/tinted_delegate.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Works the other-charge window, its item dialog and the query windows through their widgets, and
// checks labels and grids together with the database rows. The handlers set in SetUp stand in for
// the user: message texts go to shown, questions are answered yes, modal dialogs return Accepted
// and previews are counted. So shown is an ordered transcript, which tests clear before the next
// part. A test that needs other answers installs its own handler, which lasts until TearDown.
class LssfFormTest : public PrepaymentTest {
protected:
    void SetUp() override {
        PrepaymentTest::SetUp();
        exec(QStringLiteral("insert into [其它费项名称] ([费项名称],[费用金额]) values('装修押金',500),('门禁卡',25.5)"));
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool question) {
            shown << text;
            // Echoing the flag answers yes to a question and false to a plain message.
            return question;
        });
        ui::setModalHandler([this](QDialog& dialog) {
            // The handler also receives dialogs that are not previews, such as the item dialog or
            // the reason dialog, so the type decides what is counted.
            if (dynamic_cast<TPavoPreview*>(&dialog)) ++previews;
            return int(QDialog::Accepted);
        });
        form.setCompanyName([] { return QStringLiteral("青禾物业"); });
    }
    void TearDown() override {
        // The handlers capture this, so they must be gone before the fixture object is destroyed.
        ui::setMessageHandler({});
        ui::setModalHandler({});
        PrepaymentTest::TearDown();
    }

    // A table name cannot be a bound parameter, so it goes into the text in brackets; callers pass
    // literals only.
    qlonglong count(const char* table) {
        Statement st(conn(), QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table)));
        return st.scalar().toLongLong();
    }

    QStringList shown;
    int previews = 0;
    // dm() can be used here because the base class is constructed before the members. The form
    // exists before SetUp runs, so SetUp can still configure it.
    TlssfForm form{dm()};
};

TEST_F(LssfFormTest, ChargeFromTheDashboardIsLockedAndClearedAfterSaving) {
    form.prepareForOwner("01-101", "张三");
    EXPECT_FALSE(form.houseBox()->isEnabled());
    EXPECT_FALSE(form.payerBox()->isEnabled());
    // No item is preselected, so the operator has to choose one.
    EXPECT_EQ(form.itemList()->currentIndex(), -1);
    EXPECT_EQ(form.changeLabel()->text(), "0.00");
    EXPECT_TRUE(form.printBox()->isChecked());

    form.itemList()->setCurrentText("门禁卡");
    // Choosing the item fills in the amount due from the 25.5 stored for it in SetUp.
    EXPECT_EQ(form.dueBox()->moneyOrZero(), yuan("25.50"));
    form.paidBox()->setMoney(yuan("30"));
    // The label follows the entry by itself: 30.00 handed over less 25.50 due leaves 4.50.
    EXPECT_EQ(form.changeLabel()->text(), "4.50");
    form.save();
    // It asks first, naming what is taken, and says it was saved.
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    // The amount named is the 25.50 that is kept, not the 30 handed over.
    EXPECT_EQ(shown[0], "确定收取该笔费用吗？\n\n门牌号：01-101\n交费人：张三\n费项名称：门禁卡\n实收金额：25.50 元\n"
                        "收款方式：现金");
    EXPECT_TRUE(shown[1].startsWith("收费已保存。\n\n单据编号：LS")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith("门牌号：01-101\n费项名称：门禁卡\n实收金额：25.50 元")) << shown[1].toStdString();
    shown.clear();
    // The print box was still ticked, so saving opened one preview.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(count("收款单"), 1);
    EXPECT_TRUE(form.houseBox()->text().isEmpty());
    EXPECT_TRUE(form.payerBox()->text().isEmpty());
    EXPECT_EQ(form.itemList()->currentText(), "门禁卡");

    form.save();  // the payer was cleared and cannot be typed in
    // A single text means the check comes before the question: the operator is not asked to
    // confirm a charge that would be refused.
    EXPECT_EQ(shown, QStringList{"交费人不能为空！"});
    EXPECT_EQ(count("收款单"), 1);
}

TEST_F(LssfFormTest, AChargeTheOperatorDoesNotConfirmWritesNothing) {
    // Replaces the handler from SetUp with one that records the question and answers no.
    ui::setMessageHandler([this](MessageIcon, const QString& text, bool) {
        shown << text;
        return false;
    });
    form.prepareForOwner("01-101", "张三");
    form.itemList()->setCurrentText("门禁卡");
    form.save();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("确定收取该笔费用吗？")) << shown[0].toStdString();
    // Counts cannot be negative, so a sum of zero shows both tables empty.
    EXPECT_EQ(count("收款单") + count("其它收费单"), 0);
    EXPECT_EQ(form.payerBox()->text(), "张三");  // the form keeps what was entered
}

TEST_F(LssfFormTest, HouseLookupFillsThePayer) {
    form.prepare();
    EXPECT_TRUE(form.houseBox()->isEnabled());
    form.houseBox()->setText(" 02-101 ");
    // Called directly, because setText alone does not leave the field. The blanks around the
    // number show that it is trimmed before the lookup.
    form.houseLeft();
    EXPECT_EQ(form.payerBox()->text(), "李四");
    form.houseBox()->setText("99-999");
    form.houseLeft();
    // An unknown house does not clear the payer; the name from the lookup before stays.
    EXPECT_EQ(form.payerBox()->text(), "李四");
}

TEST_F(LssfFormTest, ReceiptQueryShowsTheChargeAndReversesIt) {
    form.prepare();
    form.printBox()->setChecked(false);
    // The payer is typed in and no house is given, so the receipt is listed under 无 below.
    form.payerBox()->setText("过路人");
    form.itemList()->setCurrentText("装修押金");
    form.save();
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();  // the question and "收费已保存"
    shown.clear();

    TyskcxForm query(dm());
    query.prepare();
    // The tester keeps watching the model, so row changes made later by the reversal are checked
    // too. In this mode it logs a broken model as a warning and does not fail the test.
    QAbstractItemModelTester receipts(query.receiptGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(query.receiptGrid()->model()->rowCount(), 1);
    query.receiptClicked();
    EXPECT_EQ(query.lineGroup()->title(), "无 单据明细");
    QAbstractItemModelTester lines(query.lineGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(query.lineGrid()->model()->rowCount(), 1);
    EXPECT_TRUE(query.lineGrid()->isColumnHiddenByName("凭证号"));
    // The reason is asked after the question; an empty one is refused and the dialog stays.
    ui::setModalHandler([](QDialog& dialog) {
        auto* reason = dynamic_cast<TfjzyyForm*>(&dialog);
        if (!reason) return int(QDialog::Rejected);
        reason->confirm();
        // Were the empty reason accepted, the dialog would end here, its refusal would be missing
        // from shown and the count of three below would fail.
        if (reason->result() == QDialog::Accepted) return int(QDialog::Accepted);
        reason->reasonBox()->setText(" 押金退还 ");
        reason->confirm();
        return reason->result();
    });
    QAbstractItemModelTester voided(query.voidedGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(query.voidedGrid()->model()->rowCount(), 0);
    query.reverse();
    // The question names the receipt, the reason is asked (an empty one refused), a message says
    // it was done.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith("确定要恢复该笔费用？\n\n收款单号：LS")) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "请填写反结账原因！");
    EXPECT_TRUE(shown[2].startsWith("已恢复收款单 LS")) << shown[2].toStdString();
    EXPECT_TRUE(shown[2].contains("元")) << shown[2].toStdString();
    // The reversal refreshes both grids itself; no query is run in between.
    EXPECT_EQ(query.receiptGrid()->model()->rowCount(), 0);
    EXPECT_EQ(count("收款单") + count("其它收费单"), 0);
    ASSERT_EQ(query.voidedGrid()->model()->rowCount(), 1);
    EXPECT_TRUE(query.voidedGrid()->font().strikeOut());
    // Its figures are struck through, its reason is not.
    auto* cells = qobject_cast<TintedStripedDelegate*>(query.voidedGrid()->itemDelegate());
    ASSERT_NE(cells, nullptr);
    // Columns are found by field name, so the checks do not depend on the column order.
    const Dataset* voidedRows = query.voidedGrid()->dataset();
    const QAbstractItemModel* model = query.voidedGrid()->model();
    EXPECT_TRUE(cells->cellOption(model->index(0, voidedRows->fieldIndex("实收金额"))).font.strikeOut());
    EXPECT_TRUE(cells->cellOption(model->index(0, voidedRows->fieldIndex("单据编号"))).font.strikeOut());
    EXPECT_FALSE(cells->cellOption(model->index(0, voidedRows->fieldIndex("作废原因"))).font.strikeOut());
    EXPECT_EQ(count("作废收款单"), 1);
    query.voidedClicked(0);
    EXPECT_EQ(query.lineGroup()->title(), "无 作废单据明细");
    EXPECT_EQ(query.lineGrid()->model()->rowCount(), 1);
}



TEST_F(LssfFormTest, ItemDialogAddsAndDeletesItems) {
    form.prepare();
    TfxmcForm* items = form.itemDialog();
    items->prepare();
    QAbstractItemModelTester tester(items->grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(items->grid()->model()->rowCount(), 2);
    items->nameBox()->setText("   ");
    items->addItem();
    EXPECT_EQ(shown, QStringList{"请填写费项名称！"});
    items->nameBox()->setText(" 停车卡 ");
    items->amountBox()->setMoney(yuan("12.30"));
    items->addItem();
    // The two items from SetUp and the new one; the blank name added nothing.
    EXPECT_EQ(items->grid()->model()->rowCount(), 3);
    EXPECT_TRUE(items->nameBox()->text().isEmpty());
    EXPECT_EQ(otherItemAmount(conn(), "停车卡"), yuan("12.30"));
    // Deleting acts on the current row. Row 0 is 装修押金, as the names left over show.
    items->grid()->dataset()->moveTo(0);
    items->deleteItem();
    EXPECT_EQ(shown.last(), "真的要删除吗？");
    EXPECT_EQ(otherItemNames(conn()), (QStringList{"门禁卡", "停车卡"}));
    // The modal handler returns at once, so the call runs straight on to the refill.
    form.openItems();  // closing the dialog refills the list with no item chosen
    EXPECT_EQ(form.itemList()->count(), 2);
    EXPECT_EQ(form.itemList()->currentIndex(), -1);
}



TEST_F(LssfFormTest, QueriesOpenOnTodayAndFilter) {
    form.prepare();
    form.printBox()->setChecked(false);
    for (const char* house : {"01-101", "02-101"}) {
        form.houseBox()->setText(house);
        form.houseLeft();
        form.itemList()->setCurrentText("门禁卡");
        form.save();
    }
    ASSERT_EQ(shown.size(), 4) << shown.join('|').toStdString();  // each asked and confirmed
    shown.clear();

    TqtsfcxForm* charges = form.queryWindow();
    charges->prepare();
    QAbstractItemModelTester t1(charges->grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(charges->itemList()->currentText(), "所有类型");
    EXPECT_EQ(charges->grid()->model()->rowCount(), 2);
    EXPECT_TRUE(charges->grid()->isColumnHiddenByName("费用起收日"));
    charges->nameBox()->setText("李");
    charges->query();
    EXPECT_EQ(charges->grid()->model()->rowCount(), 1);
    charges->itemList()->setCurrentText("装修押金");
    // Choosing an item filters at once, without query(). Both charges were for 门禁卡, so nothing is
    // left.
    EXPECT_EQ(charges->grid()->model()->rowCount(), 0);

    TyskmxcxForm paid(dm());
    paid.prepare();
    QAbstractItemModelTester t2(paid.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(paid.fromBox()->dateText(), "2024-05-06");
    EXPECT_EQ(paid.grid()->model()->rowCount(), 2);
    // Part of a house number is enough: 02 is found in 02-101 but not in 01-101.
    paid.houseBox()->setText("02");
    paid.query();
    EXPECT_EQ(paid.grid()->model()->rowCount(), 1);
    // The total covers the filtered list only: one charge of 25.50, not the 51.00 of both.
    EXPECT_EQ(paid.logic().total(), yuan("25.50"));
}

}  // namespace
