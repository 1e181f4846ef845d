// The collection window bound to its logic.
#include "collection/collection_datasets.h"
#include "collection/late_fee_waiver_dialog.h"
#include "collection/fee_collection_window.h"
#include "common/current_operator.h"
#include "estate/estate_changes.h"
#include "estate/late_fee_rules.h"
#include "ui/modal.h"

#include "common/dates.h"
#include "common/id_number.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// In 优惠 the amount typed and Enter are enough: Enter presses 确定; a discount too large is
// refused and the dialog stays.
TEST(SqwyfFormTest, EnterInTheDiscountDialogConfirmsIt) {
    // Today stays overridden until the matching call with an empty date at the end of the test, so
    // a value left set would reach the tests that run after this one.
    setTodayForTesting(QDate(2024, 3, 15));
    TestDatabase db;
    Connection& conn = db.conn();
    TestData data(conn);
    data.house("01-101").owner("张三").balance("10");
    data.fee("01-101", "物业费").amount("161.50").period("2024-01-01", "2024-01-31").paid(false);
    data.build();
    QStringList messages;
    // Each message is recorded and answered with true, so a question would count as confirmed. The
    // later check on an empty list therefore means that nothing was said at all.
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });
    TsqwyfForm form(*db.dm);
    form.prepareForHouse(QStringLiteral("01-101"));
    struct Case { const char* typed; int result; const char* discount; };
    // Both cases use the same form, and the refused one goes first: 999 is more than the 161.50
    // owed, so the figure must still read 0.00 before 1.5 turns it into 1.50.
    for (const Case& c : {Case{"999", QDialog::Rejected, "0.00"}, Case{"1.5", QDialog::Accepted, "1.50"}}) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // -1 is neither Rejected (0) nor Accepted (1), so if the handler does not run or leaves
        // early, the comparison below fails.
        int result = -1;
        // The handler runs in place of the dialog's own event loop, so it has to show and activate
        // the dialog itself; without an active window there is no focus widget to type into. It
        // captures loop variables by reference and is cleared before they go out of scope.
        ui::setModalHandler([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QWidget* box = QApplication::focusWidget();
            // Nothing here sets the focus: the dialog must open with the cursor already in its
            // amount box.
            EXPECT_TRUE(qobject_cast<ui::MoneyEdit*>(box));
            if (!box) return int(QDialog::Rejected);
            static_cast<QLineEdit*>(box)->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            // Return goes to whatever holds the focus after typing, as on a real keyboard, and no
            // button is clicked by the test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // A dialog that is still open also reports 0, the value of Rejected. The result alone
            // does not tell a refusal from no reaction, which is why the messages are checked as
            // well.
            result = d.result();
            d.hide();
            return d.result();
        });
        // The button is found by its caption. Its click returns after the modal handler has
        // finished, so result and messages are filled in by then.
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("优惠")) b->click();
        ui::setModalHandler({});
        EXPECT_EQ(result, c.result);
        // Exactly one of the two must hold: a message and no acceptance, or acceptance in silence.
        EXPECT_EQ(messages.isEmpty(), c.result == QDialog::Accepted) << messages.join('|').toStdString();
        EXPECT_EQ(form.figure(QStringLiteral("优惠金额："))->text(), QString::fromLatin1(c.discount));
    }
    ui::setMessageHandler({});
    setTodayForTesting({});
}

// Follows one payment from load to stored balance: rows of 1.10 and 2.20 are loaded ticked (3.30),
// the first is unticked, and the remaining 2.20 is taken from the balance of 10, leaving 7.80.
TEST(SqwyfFormTest, DashboardHouseIsLoadedTickedAndPaidThroughTheWindow) {
    setTodayForTesting(QDate(2024, 3, 15));
    TestDatabase db;
    Connection& conn = db.conn();
    TestData data(conn);
    data.house("01-101").owner("张三").balance("10");
    // The two rows differ in amount alone, so the sum that is finally paid tells which of them was
    // unticked.
    for (const char* amount : {"1.10", "2.20"})
        data.fee("01-101", "物业费").amount(amount).period("2024-01-01", "2024-01-31").paid(false);
    data.build();
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });

    TsqwyfForm form(*db.dm);
    // The front desk shows the house: paying it closes the window, and its money is announced.
    EstateChanges::of(conn).setShownHouse(QStringLiteral("01-101"));
    QStringList announced;
    // Every announcement is collected, not just the last, so the comparison with a one-element
    // list also fails on a second announcement.
    QObject::connect(&EstateChanges::of(conn), &EstateChanges::houseMoneyChanged,
                     [&](const QString& house) { announced << house; });
    form.prepareForHouse(QStringLiteral("01-101"));
    // The tester watches the model through the clicks and the payment that follow; in Warning mode
    // it logs an inconsistency instead of failing the test.
    QAbstractItemModelTester tester(form.workGrid()->datasetModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The form has not been shown, so isVisible() would be false whatever the panel's state.
    // isVisibleTo() asks whether the panel would appear along with the form.
    EXPECT_FALSE(form.housePanel()->isVisibleTo(&form));
    // The working list keeps the cell rules and the focused cell, without stripes; the house list is striped.
    EXPECT_FALSE(form.workGrid()->stripedDelegate()->isStriped());
    EXPECT_TRUE(form.houseGrid()->stripedDelegate()->isStriped());
    // The number is the prefix SF, the date as yyMMdd (240315) and a four-digit counter, which
    // starts at 0001 in a new database.
    EXPECT_EQ(form.figure(QStringLiteral("帐单号："))->text(), QStringLiteral("SF2403150001"));
    EXPECT_EQ(form.figure(QStringLiteral("欠费合计："))->text(), QStringLiteral("3.30"));
    EXPECT_EQ(form.amountEdit()->text(), QStringLiteral("3.30"));

    // A click on the tick column unticks; elsewhere it only moves.
    const int tick = ADODS_tmpjfd(*db.dm)->fieldIndex(QStringLiteral("交费"));
    form.clickWorkCell(0, tick + 1);
    EXPECT_EQ(form.figure(QStringLiteral("选定笔数："))->text(), QStringLiteral("2"));
    form.clickWorkCell(0, tick);
    EXPECT_EQ(form.figure(QStringLiteral("选定笔数："))->text(), QStringLiteral("1"));

    // Paying out of the prepaid balance fixes the amount to the ticked total, so the amount box is
    // locked.
    form.methodBox()->setCurrentText(QStringLiteral("预收款"));
    EXPECT_FALSE(form.amountEdit()->isEnabled());
    // Printing is switched off because no modal handler is installed here to answer a preview.
    form.printCheck()->setChecked(false);
    // collect() asks its question through the message handler, whose true lets the payment go on.
    // The list comparison also shows that this question was the single message.
    form.collect();
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "确定交费吗？\n\n门牌号：01-101\n交费笔数：1 笔\n实收金额：2.20 元\n收款方式：预收款")});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(announced, QStringList{QStringLiteral("01-101")});
    // The balance is read straight from the table, so the check does not depend on what the form
    // displays.
    Statement st(conn, QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]='01-101'"));
    EXPECT_EQ(formatMoney(st.scalar().toDouble()), QStringLiteral("7.80"));  // the 1.10 row was unticked
    ui::setMessageHandler({});
    setTodayForTesting(QDate());
}

// Paying a house the front desk does not show (another one, or none) keeps the window open,
// emptied for the next payment with the next receipt number.
TEST(SqwyfFormTest, PayingAHouseNotOnShowKeepsTheWindowOpenForTheNext) {
    setTodayForTesting(QDate(2024, 3, 15));
    // Every question is confirmed and the texts are ignored, since this test looks at the state of
    // the window afterwards.
    ui::setMessageHandler([](MessageIcon, const QString&, bool) { return true; });
    // Each pass builds its own database, so the receipt counter and the count of receipts start
    // afresh. House 01-102 is not created: being shown is just a house number held by
    // EstateChanges.
    for (const char* shown : {"01-102", ""}) {
        SCOPED_TRACE(shown);
        TestDatabase db;
        Connection& conn = db.conn();
        TestData data(conn);
        data.house(QStringLiteral("01-101")).owner(QStringLiteral("张三")).balance("0.00");
        data.fee(QStringLiteral("01-101"), QStringLiteral("物业费"))
            .amount("5.00")
            .period(QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"))
            .paid(false);
        data.build();
        EstateChanges::of(conn).setShownHouse(QString::fromLatin1(shown));
        TsqwyfForm form(*db.dm);
        form.prepareForHouse(QStringLiteral("01-101"));
        form.printCheck()->setChecked(false);
        form.collect();
        // Rejected is 0, which is also the result of a dialog that has not been closed; a payment
        // that closed the window would give Accepted.
        EXPECT_EQ(form.result(), QDialog::Rejected);
        // The payment used up 0001, so the emptied window already offers 0002, while the table
        // holds the one receipt that was saved.
        EXPECT_EQ(form.figure(QStringLiteral("帐单号："))->text(), QStringLiteral("SF2403150002"));
        EXPECT_EQ(form.workGrid()->model()->rowCount(), 0);
        EXPECT_EQ(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toInt(), 1);
    }
    ui::setMessageHandler({});
    setTodayForTesting(QDate());
}

TEST(SqwyfFormTest, TheLateFeeIsShownAndWaivedOnlyWithTheRight) {
    setTodayForTesting(QDate(2024, 3, 15));
    TestDatabase db;
    Connection& conn = db.conn();
    TestData data(conn);
    data.house("01-101").owner("张三").balance(Money());
    // The deadline lies 15 days before the fixed today. The 0.90 expected below is 120 at 0.5 per
    // thousand a day over those days: 120 × 0.0005 × 15.
    data.fee("01-101", "物业费").amount("120").period("2024-02-01", "2024-02-29").deadline("2024-02-29").paid(false);
    data.build();
    saveLateFeeRule(conn, QStringLiteral("物业费"), {0.5, 0, 100});
    // The row carries 0 as the permission of 小王 for this function, which makes the first attempt
    // below a refusal.
    runSql(conn, QStringLiteral("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                                "values('小王','收费管理','减免滞纳金',0)"));
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });
    int dialogs = 0;
    // Only waiver dialogs are counted and filled in; any other dialog is rejected, so it cannot
    // raise the count by mistake.
    ui::setModalHandler([&](QDialog& dialog) {
        auto* waiver = dynamic_cast<TjmznjForm*>(&dialog);
        if (!waiver) return int(QDialog::Rejected);
        ++dialogs;
        waiver->waiverEdit()->setMoney(*Money::parse(QStringLiteral("0.40")));
        waiver->reasonBox()->setText(QStringLiteral("老人"));
        waiver->confirm();
        return waiver->result();
    });
    TsqwyfForm form(*db.dm);
    form.prepareForHouse(QStringLiteral("01-101"));
    EXPECT_EQ(form.figure(QStringLiteral("滞纳金："))->text(), QStringLiteral("0.90"));
    EXPECT_EQ(form.figure(QStringLiteral("应收金额："))->text(), QStringLiteral("120.90"));
    // The operator is changed while the form is open, so the right has to be looked up at the time
    // of the waiver and not when the form is loaded.
    setCurrentOperator(QStringLiteral("小王"));
    form.waiveLateFee();
    EXPECT_EQ(messages, QStringList{QStringLiteral("对不起，您无权进行减免滞纳金操作！")});
    // The refusal comes before the dialog is opened, not when it is confirmed.
    EXPECT_EQ(dialogs, 0);
    setCurrentOperator(QStringLiteral("超级用户"));
    form.waiveLateFee();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(form.figure(QStringLiteral("减免滞纳金："))->text(), QStringLiteral("0.40"));
    // 120.00 + 0.90 late fee - 0.40 waived = 120.50.
    EXPECT_EQ(form.figure(QStringLiteral("应收金额："))->text(), QStringLiteral("120.50"));
    ui::setModalHandler({});
    ui::setMessageHandler({});
    // The operator's name is shared state like the date, so it is emptied again for the tests that
    // follow.
    setCurrentOperator(QString());
    setTodayForTesting(QDate());
}

TEST(SqwyfFormTest, TheHouseListMasksTheIdentityNumberAsTheOwnerCardDoes) {
    TestDatabase db;
    struct Case {
        const char* house;
        const char* id;
        const char* shown;
    };
    // The last four characters are replaced whatever the length: 18 characters keep their first
    // 14, "12345" keeps the "1", and an empty number stays empty instead of turning into
    // asterisks.
    const Case cases[] = {{"01-101", "110101199003071234", "11010119900307****"},
                          {"01-102", "12345", "1****"},
                          {"01-103", "", ""}};
    TestData data(db.conn());
    data.estate("01", "青禾苑");
    data.building("0101", "1号楼", "01");
    for (const Case& c : cases)
        data.house(c.house).owner("张三").set("身份证号", QString::fromUtf8(c.id)).in("01", "0101");
    data.build();
    TsqwyfForm form(*db.dm);
    // prepare() is the way in without a given house and fills the house list; the rest of the test
    // reads that list, so a failure stops here.
    ASSERT_TRUE(form.prepare());
    Dataset* houses = form.houseGrid()->dataset();
    const int idCol = houses->fieldIndex(QStringLiteral("身份证号"));
    const int houseCol = houses->fieldIndex(QStringLiteral("门牌号"));
    ASSERT_GE(idCol, 0);
    ASSERT_EQ(houses->recordCount(), 3);
    for (int r = 0; r < houses->recordCount(); ++r) {
        const QString house = houses->value(r, houseCol).toString();
        // Rows are matched by house number, not by position, so the check does not rely on the
        // order of the list.
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& k) { return house == QString::fromUtf8(k.house); });
        ASSERT_NE(c, std::end(cases));
        // The model's text is compared with a literal and with maskIdNumber(). The second ties the
        // list to the shared rule, and the first still fails if that rule itself changes.
        EXPECT_EQ(form.houseGrid()->model()->index(r, idCol).data().toString(), QString::fromUtf8(c->shown)) << c->house;
        EXPECT_EQ(form.houseGrid()->model()->index(r, idCol).data().toString(), maskIdNumber(QString::fromUtf8(c->id)));
        EXPECT_EQ(houses->value(r, idCol).toString(), QString::fromUtf8(c->id));  // the stored number is kept
    }
}

// The house panel of the menu way in: the tree of estates and buildings narrows the houses to
// the node the cursor is on; the find boxes (Enter) keep the houses whose number, owner and
// mobile contain what was typed, in either case, and clear the tree's narrowing.
TEST(SqwyfFormTest, TheTreeAndTheFindBoxesNarrowTheHousesFromTheKeyboard) {
    TestDatabase db;
    Connection& conn = db.conn();
    // Two estates, three buildings and four houses with an owner give each tree node a different
    // set of houses, so a wrong narrowing cannot pass for the right one.
    runSql(conn, QStringLiteral("insert into [小区信息] ([小区编号],[小区名称]) values('01','东苑'),('02','西苑')"));
    runSql(conn, QStringLiteral("insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) "
                                "values('0101','1号楼','01'),('0102','2号楼','01'),('0201','3号楼','02')"));
    runSql(conn, QStringLiteral("insert into [房屋信息] ([门牌号],[业主名称],[手机],[小区编号],[楼宇编号]) values"
                                "('01-101','Li Ming','13900001111','01','0101'),('01-102','张三','13800002222','01','0101'),"
                                "('02-101','Wang','','01','0102'),('03-1x1','李四','13700003333','02','0201'),"
                                "('03-102','','13900001111','02','0201')"));  // no owner: not listed
    TsqwyfForm form(*db.dm);
    ASSERT_TRUE(form.prepare());
    form.show();
    // Key events are sent to the focus widget below, and there is none until the form is shown and
    // active.
    QApplication::setActiveWindow(&form);
    Dataset* houses = form.houseGrid()->dataset();
    // Reads the dataset afresh on each call, so it returns the houses as currently narrowed, in
    // list order.
    auto listed = [houses] {
        QStringList out;
        for (int r = 0; r < houses->recordCount(); ++r) out << houses->value(r, QStringLiteral("门牌号")).toString();
        return out;
    };
    const QStringList all{"01-101", "01-102", "02-101", "03-1x1"};
    EXPECT_EQ(listed(), all);

    auto* tree = form.housePanel()->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "所有小区");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    struct Step { Qt::Key key; const char* node; QStringList houses; };
    // The steps are cumulative, each starting from the node where the last one ended. While 东苑 is
    // closed, Down goes from it to 西苑; after Right has opened it, the same key reaches 1号楼.
    const Step steps[] = {
        {Qt::Key_Down, "东苑", {"01-101", "01-102", "02-101"}},
        {Qt::Key_Down, "西苑", {"03-1x1"}},
        {Qt::Key_Up, "东苑", {"01-101", "01-102", "02-101"}},
        {Qt::Key_Right, "东苑", {"01-101", "01-102", "02-101"}},  // opens the estate
        {Qt::Key_Down, "1号楼", {"01-101", "01-102"}},
        {Qt::Key_Down, "2号楼", {"02-101"}},
        {Qt::Key_Home, "所有小区", all},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.node);
        // The key goes to the current focus widget and not to the tree by name, so reloading the
        // houses must leave the focus in the tree.
        QTest::keyClick(QApplication::focusWidget(), s.key);
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8(s.node));
        EXPECT_EQ(listed(), s.houses);
    }

    // The find boxes in their order: 门牌号, 业主姓名, 手机/电话.
    QList<QLineEdit*> boxes;
    // findChildren() searches at every depth, so a line edit whose parent is the tree is left out.
    // The indexes used below rely on the order in which it returns the rest.
    for (QLineEdit* box : form.housePanel()->findChildren<QLineEdit*>())
        if (qobject_cast<QTreeWidget*>(box->parentWidget()) == nullptr) boxes << box;
    ASSERT_EQ(boxes.size(), 3);
    // 西苑 holds just 03-1x1. The second find returns 01-102 from the other estate, which is
    // possible only if the tree's narrowing has been dropped.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));  // 西苑 narrows first
    struct Find { const char *house, *owner, *phone; QStringList houses; };
    // In the third find "01" occurs in 01-101, 01-102 and 02-101, and "1111" then leaves 01-101
    // alone.
    const Find finds[] = {
        {"x", "", "", {"03-1x1"}},          // a literal letter of the number
        {"", "", "2222", {"01-102"}},
        {"01", "", "1111", {"01-101"}},     // every box together
        {"", "WANG", "", {"02-101"}},       // either case
        {"", "li", " ", {"01-101"}},        // a box of spaces asks nothing
        {"9", "", "", {}},
        {"", "", "", all},
    };
    for (const Find& f : finds) {
        SCOPED_TRACE(std::string(f.house) + "/" + f.owner + "/" + f.phone);
        // All three boxes are retyped for every find, because they keep their text and are
        // combined; a leftover would narrow the next result.
        const char* typed[] = {f.house, f.owner, f.phone};
        for (int i = 0; i < 3; ++i) {
            boxes[i]->setFocus();
            boxes[i]->selectAll();
            // Backspace removes the selected text. Typing alone would not do, since an empty
            // string sends no keys and the old text would stay.
            QTest::keyClick(boxes[i], Qt::Key_Backspace);
            QTest::keyClicks(boxes[i], QString::fromLatin1(typed[i]));
        }
        // The focus is still in the third box, so Return is tried from there and must apply the
        // other two as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(listed(), f.houses);
        EXPECT_EQ(QApplication::focusWidget(), form.houseGrid());  // Enter goes on to the houses
    }
}

}  // namespace
