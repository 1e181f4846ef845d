// The prepayment window and its voucher dialog, driven through their controls.
#include "prepayment_fixture.h"

#include "collection/voucher_dialog.h"
#include "collection/collection_datasets.h"
#include "collection/void_reason_dialog.h"
#include "collection/prepayment_window.h"
#include "reports/pavo_preview.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// One message as the operator would have seen it; the icon tells a question from an error or a
// notice.
struct Shown {
    MessageIcon icon;
    QString text;
};

// Drives the window without a user: the message handler answers questions, the modal handler fills
// in or records each dialog, and the tests click buttons and then read what was collected. Both
// handlers run inside the click, so the results are complete when it returns.
class YskglFormTest : public PrepaymentTest {
protected:
    void SetUp() override {
        PrepaymentTest::SetUp();
        // The name set here is the one that must appear on the printed ticket.
        exec(QStringLiteral("update [用户信息] set [用户名称]='青禾物业'"));
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool question) {
            shown.push_back({icon, text});
            // Questions get answerOk, so a test can play an operator who says no; errors and
            // notices get false.
            return question && answerOk;
        });
        ui::setModalHandler([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TPavoPreview*>(&dialog)) {
                // The rendered pages are kept by value, since the preview dialog may be gone by
                // the time a test looks at them.
                previews.push_back(preview->rendered());
                return int(QDialog::Accepted);
            }
            if (auto* voucher = dynamic_cast<TaddyskForm*>(&dialog)) {
                // Title, print caption and number are noted before fill runs, so they show the
                // dialog as it opened.
                dialogTitles << voucher->windowTitle();
                printCaptions << voucher->printBox()->text();
                numbers << voucher->numberBox()->text();
                if (fill) fill(*voucher);
                // The result stays 0 unless fill got the dialog accepted. With no fill set, the
                // dialog is left untouched and also returns 0.
                return dialog.result();
            }
            if (auto* reason = dynamic_cast<TfjzyyForm*>(&dialog)) {
                reasonTitles << reason->windowTitle();
                // An empty deleteReason goes through the same confirm(), so a test can try a
                // deletion without a reason by clearing the string.
                reason->reasonBox()->setText(deleteReason);
                reason->confirm();
                return reason->result();
            }
            return int(QDialog::Rejected);
        });
        // prepare() comes last, after the base fixture has set up its data and both handlers are
        // in place.
        form.prepare();
    }
    void TearDown() override {
        // Both handlers capture this fixture, so they are removed before it is destroyed.
        ui::setMessageHandler({});
        ui::setModalHandler({});
        PrepaymentTest::TearDown();
    }

    // Gathers the text items of all pages. The tests look for whole items, so an expected string
    // must match one drawn text exactly.
    static QStringList texts(const report::RenderedReport& r) {
        QStringList out;
        for (const auto& page : r.pages)
            for (const report::DrawItem& item : page)
                if (item.kind == report::DrawItem::Kind::Text) out << item.text;
        return out;
    }

    bool answerOk = true;
    QString deleteReason = QStringLiteral("录错了");
    QStringList reasonTitles;
    std::vector<Shown> shown;
    std::vector<report::RenderedReport> previews;
    QStringList dialogTitles, printCaptions, numbers;
    std::function<void(TaddyskForm&)> fill;
    // The form is built together with the fixture, before SetUp() runs, so its constructor gets
    // dm() while the test data is not yet prepared.
    TyskglForm form{dm()};
};

TEST_F(YskglFormTest, OpensWithItsListsAndDefaults) {
    EXPECT_EQ(form.size(), QSize(912, 566));
    EXPECT_EQ(form.pages()->currentIndex(), 0);
    EXPECT_EQ(form.estateList()->currentText(), "所有小区");
    // The count includes the entry for all: two estates here and three buildings below. Choosing
    // 东苑 later leaves its two buildings plus that entry, hence 3.
    EXPECT_EQ(form.estateList()->count(), 3);
    EXPECT_EQ(form.buildingList()->currentText(), "所有楼宇");
    EXPECT_EQ(form.buildingList()->count(), 4);
    EXPECT_EQ(form.operatorList()->currentText(), "所有操作员");
    // The period runs by default from the first of the month to today, which is 6 May 2024 in
    // these tests.
    EXPECT_EQ(form.fromBox()->dateText(), "2024-05-01");
    EXPECT_EQ(form.toBox()->dateText(), "2024-05-06");
    EXPECT_TRUE(form.voucherGrid()->isColumnHiddenByName("编号"));
    EXPECT_EQ(form.voucherGrid()->layoutWidthByName("摘要"), 102);
    EXPECT_EQ(form.periodGrid()->layoutWidthByName("摘要"), 196);
    // The house list shows the house number and the owner; estate and building are chosen above.
    EXPECT_TRUE(form.houseGrid()->isColumnHiddenByName("所属小区"));
    EXPECT_TRUE(form.houseGrid()->isColumnHiddenByName("所属楼宇"));
    EXPECT_EQ(form.houseGrid()->layoutWidthByName("门牌号"), 96);

    // In Fatal mode a model that breaks the rules of Qt aborts the run. The three testers stay
    // attached while the lists are narrowed and closed below.
    QAbstractItemModelTester houses(form.houseGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester vouchers(form.voucherGrid()->model(),
                                      QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester period(form.periodGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.estateList()->setCurrentIndex(1);  // 东苑
    EXPECT_EQ(form.buildingList()->count(), 3);
    EXPECT_EQ(form.houseGrid()->model()->rowCount(), 2);
    form.buildingList()->setCurrentIndex(2);  // 2号楼
    EXPECT_EQ(form.houseGrid()->model()->rowCount(), 1);
    // The search narrows the list as the operator types, without Enter.
    form.estateList()->setCurrentIndex(0);  // 所有小区
    form.show();
    QApplication::setActiveWindow(&form);
    form.searchBox()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "1");
    EXPECT_EQ(form.houseGrid()->model()->rowCount(), 3);  // every house with an owner
    QTest::keyClicks(QApplication::focusWidget(), "01-");
    // Refreshing the list after each key must not take the focus away, or the rest of the typing
    // would go elsewhere.
    EXPECT_EQ(QApplication::focusWidget(), form.searchBox());
    EXPECT_EQ(form.houseGrid()->model()->rowCount(), 0);  // "101-": none
    // Three backspaces turn "101-" into "1", and the next keys make it "1-1", which is found in
    // the middle of 01-101.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), "-1");
    EXPECT_EQ(form.searchBox()->text(), "1-1");
    EXPECT_EQ(form.houseGrid()->model()->rowCount(), 1);  // 01-101
    form.searchBox()->clear();
    // insert() changes the text without any key event, so the search has to react to the text and
    // not to key presses.
    form.searchBox()->insert("王五");  // as an input method commits it
    EXPECT_EQ(form.houseGrid()->model()->rowCount(), 1);
    form.houseClicked();
    // The click on the single row found must pass that house, 03-101, to the voucher query.
    EXPECT_EQ(ADOQ_yskmx(dm())->param("mph").toString(), "03-101");

    // Closing the window has to close its datasets as well, which both checks confirm.
    form.done(QDialog::Accepted);
    EXPECT_FALSE(ADODS_fwzh(dm())->isOpen());
    EXPECT_FALSE(ADOQ_yskhz(dm())->isOpen());
}

TEST_F(YskglFormTest, ADepositIsSavedAndItsTicketPrinted) {
    fill = [](TaddyskForm& d) {
        d.handlerBox()->setText("李出纳");
        d.amountBox()->setText("88.8");
        d.summaryBox()->setText("预存");
        d.okButton()->click();
    };
    // The first argument picks the page and the second the caption. This one click runs the
    // dialog, the question, the saving and the preview.
    form.button(0, "收款")->click();
    // It asked first, naming the house, the owner and the amount, and said it was saved.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(shown[0].text, "确定存入预收款吗？\n\n门牌号：01-101\n业主姓名：张三\n收款金额：88.80 元");
    EXPECT_EQ(shown[1].icon, MessageIcon::Information);
    // The new balance is the opening 12.50 plus 88.80, that is 101.30.
    EXPECT_EQ(shown[1].text,
              "预收款已保存。\n\n凭证号：PZ2405060001\n门牌号：01-101\n收款金额：88.80 元\n帐户余额：101.30 元");
    EXPECT_EQ(dialogTitles, QStringList({"增加预收款"}));
    EXPECT_EQ(printCaptions, QStringList({"打印收款单"}));
    EXPECT_EQ(numbers, QStringList({"PZ2405060001"}));
    EXPECT_EQ(balance("01-101"), yuan("101.3"));
    EXPECT_EQ(form.voucherGrid()->model()->rowCount(), 1);
    EXPECT_EQ(form.periodGrid()->model()->rowCount(), 1);
    ASSERT_EQ(previews.size(), 1u);
    const QStringList t = texts(previews[0]);
    EXPECT_TRUE(t.contains("青禾物业"));
    EXPECT_TRUE(t.contains("收 款 单"));
    EXPECT_TRUE(t.contains("收款金额：￥88.80"));
    // 88.80 is written out as 捌拾捌元捌角, ending at the jiao because there are no fen.
    EXPECT_TRUE(t.contains("（大写）捌拾捌元捌角")) << t.join('|').toStdString();

    // A withdrawal with the print box cleared: no ticket, and the box stays cleared next time.
    fill = [](TaddyskForm& d) {
        d.printBox()->setChecked(false);
        d.handlerBox()->setText("李出纳");
        // 200 is more than the 101.30 available. The withdrawal is accepted all the same and takes
        // the balance to 101.30 - 200 = -98.70.
        d.amountBox()->setText("200");
        d.okButton()->click();
    };
    form.button(0, "支取")->click();
    EXPECT_EQ(dialogTitles.last(), "支取预收款");
    EXPECT_EQ(printCaptions.last(), "打印支款单");
    EXPECT_EQ(numbers.last(), "PZ2405060002");
    EXPECT_EQ(balance("01-101"), yuan("-98.7"));
    EXPECT_EQ(previews.size(), 1u);
    // With no fill the dialog opens and is left alone, so the state it starts with can be read:
    // the print choice is remembered, while handler and amount are blank again.
    fill = nullptr;
    form.button(0, "收款")->click();
    EXPECT_FALSE(form.voucherDialog()->printBox()->isChecked());
    EXPECT_TRUE(form.voucherDialog()->handlerBox()->text().isEmpty());
    EXPECT_EQ(form.voucherDialog()->amountBox()->moneyOrZero(), Money());
}

TEST_F(YskglFormTest, ADepositTheOperatorDoesNotConfirmWritesNothing) {
    answerOk = false;
    fill = [](TaddyskForm& d) {
        d.handlerBox()->setText("李出纳");
        d.amountBox()->setText("50");
        d.okButton()->click();
    };
    form.button(0, "收款")->click();
    // The question is the single message: after a no, neither a notice of saving nor an error
    // follows.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(voucherCount(), 0);
    EXPECT_EQ(balance("01-101"), yuan("12.5"));
    EXPECT_EQ(form.voucherDialog()->result(), 0);  // still open to be corrected
}

TEST_F(YskglFormTest, ARefusedVoucherKeepsTheDialogOpen) {
    fill = [](TaddyskForm& d) {
        d.amountBox()->setText("10");
        d.okButton()->click();  // no handler
    };
    form.button(0, "收款")->click();
    // One error and no question: the fields are checked before the operator is asked to confirm.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(shown[0].text, "经手人不能为空！");
    EXPECT_EQ(form.voucherDialog()->result(), 0);
    EXPECT_EQ(voucherCount(), 0);
    EXPECT_EQ(balance("01-101"), yuan("12.5"));
}

TEST_F(YskglFormTest, DeleteAsksFirstAndPrintShowsTheList) {
    // A withdrawal of 50 is added as a voucher while the balance stays at 12.50, which explains
    // the sum after the deletion below.
    addVoucher("2024-05-06", "PZ2405060001", "01-101", "张三", -50);
    // Reads the house's vouchers again, so that the row just added is in the list and can be
    // deleted or printed.
    form.houseClicked();
    answerOk = false;
    form.button(0, "删除")->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "删除后将不能恢复！真的要删除？");
    EXPECT_EQ(voucherCount(), 1);

    // answerOk is still false here, and printing works regardless because it asks nothing.
    form.button(0, "打印")->click();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(texts(previews[0]).contains("PZ2405060001"));

    answerOk = true;
    // Without a reason nothing is deleted.
    deleteReason.clear();
    form.button(0, "删除")->click();
    EXPECT_EQ(voucherCount(), 1);
    deleteReason = QStringLiteral("录错了");
    QAbstractItemModelTester voided(form.voidedGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(form.voidedGrid()->model()->rowCount(), 0);
    form.button(0, "删除")->click();
    // value(0) gives an empty string when no title was recorded, so the check fails in the normal
    // way instead of reading past the end.
    EXPECT_EQ(reasonTitles.value(0), "删除原因");
    EXPECT_EQ(voucherCount(), 0);
    // Deleting the voucher takes its -50 back out of the balance: 12.50 + 50 = 62.50.
    EXPECT_EQ(balance("01-101"), yuan("62.5"));
    // The deleted voucher is listed struck out with its reason.
    ASSERT_EQ(form.voidedGrid()->model()->rowCount(), 1);
    EXPECT_TRUE(form.voidedGrid()->font().strikeOut());
    EXPECT_EQ(form.voidedGrid()->dataset()->value(0, "凭证号").toString(), "PZ2405060001");
    EXPECT_EQ(form.voidedGrid()->dataset()->value(0, "作废原因").toString(), "录错了");
    // The earlier messages are dropped so that the check sees just what this last click brings up.
    shown.clear();
    form.button(0, "删除")->click();  // empty list: no question
    EXPECT_TRUE(shown.empty());

    // The period now covers 6 May alone, and its one voucher has been deleted. Printing must still
    // open a preview, with no rows.
    form.fromBox()->setDateText("2024-05-06");
    form.button(1, "查询")->click();
    form.button(1, "打印")->click();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].rowCount, 0);
}

}  // namespace
