// Prepayment vouchers: numbering, the balance they move, refusals, failing writes, deletion,
// the period query, the house picker, the ticket and the list.
#include "prepayment_fixture.h"

#include "collection/collection_reports.h"
#include "common/money_column.h"
#include "reports/report_form.h"
#include "storage/errors.h"
#include "support/refused_write.h"

namespace {

// The house list positioned on a house.
void selectHouse(Dataset* houses, const QString& mph) {
    for (int r = 0; r < houses->recordCount(); ++r)
        if (houses->value(r, QStringLiteral("门牌号")).toString() == mph) return houses->moveTo(r);
    // FAIL returns from this helper only, so the calling test carries on with the cursor where it
    // was.
    FAIL() << "no house " << mph.toStdString();
}

// Reads by row index and never calls moveTo, so a test can compare a whole column, order included,
// between two steps that depend on the current row.
QStringList column(const Dataset* ds, const char* field) {
    QStringList out;
    for (int r = 0; r < ds->recordCount(); ++r) out << ds->value(r, QString::fromUtf8(field)).toString();
    return out;
}

// Adds an open window to the fixture. The base SetUp has to run first, because openWindow loads
// its lists from the rows built there.
class PrepaymentWindowTest : public PrepaymentTest {
protected:
    void SetUp() override {
        PrepaymentTest::SetUp();
        window.openWindow(QDate(2024, 5, 1), QDate(2024, 5, 6));
    }
    // "收款"/"支取" and "确定" for the current house; returns the voucher written.
    SavedVoucher save(VoucherKind kind, const char* amount) {
        VoucherDialogData data;
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void and this one
        // returns the voucher.
        EXPECT_TRUE(window.startVoucher(kind, &data).ok);
        // The empty house number is a placeholder; house, owner and number are then taken from the
        // dialog data, as they depend on the selected house and on the vouchers already saved.
        VoucherInput v = input(kind, "", amount);
        v.houseNumber = data.houseNumber;
        v.ownerName = data.ownerName;
        v.voucherNumber = data.voucherNumber;
        SavedVoucher saved;
        EXPECT_TRUE(saveVoucher(dm(), v, &saved).ok);
        // The save goes through the data module and not through the window, so the window has to
        // be told to reload its lists, here for the period it was opened with.
        window.refreshAfterSave(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-06"));
        return saved;
    }

    // Built after the base fixture's database and destroyed before it, so the data module outlives
    // the window.
    PrepaymentWindow window{dm()};
};

// Both kinds draw from one counter that starts again each day: deposit 0001, withdrawal 0002, then
// 0003 offered for another house.
TEST_F(PrepaymentWindowTest, DepositsAndWithdrawalsShareOneDailySequence) {
    // If the counter ran on across days, the first number offered below would end in 0008 instead
    // of 0001.
    addVoucher("2024-05-05", "PZ2405050007", "02-101", "李四", 10);  // yesterday's series
    selectHouse(window.houses(), "01-101");

    VoucherDialogData data;
    ASSERT_TRUE(window.startVoucher(VoucherKind::Deposit, &data).ok);
    EXPECT_EQ(data.voucherNumber, "PZ2405060001");
    EXPECT_EQ(data.caption, "增加预收款");
    EXPECT_EQ(data.printCaption, "打印收款单");
    EXPECT_EQ(data.houseNumber, "01-101");
    EXPECT_EQ(data.ownerName, "张三");

    EXPECT_EQ(save(VoucherKind::Deposit, "100").input.voucherNumber, "PZ2405060001");
    EXPECT_EQ(save(VoucherKind::Withdrawal, "30").input.voucherNumber, "PZ2405060002");
    selectHouse(window.houses(), "02-101");
    // This dialog is opened but not saved, so 0003 stays free for the late save below.
    ASSERT_TRUE(window.startVoucher(VoucherKind::Withdrawal, &data).ok);
    EXPECT_EQ(data.voucherNumber, "PZ2405060003");
    EXPECT_EQ(data.caption, "支取预收款");
    EXPECT_EQ(data.printCaption, "打印支款单");

    // A number shown in a dialog is not reserved: the save makes it again, so a second dialog
    // opened on the same number does not write it twice.
    VoucherInput late = input(VoucherKind::Deposit, "02-101", "5");
    // 0002 already belongs to the withdrawal of 30, so the save has to replace it with the next
    // free number, 0003.
    late.voucherNumber = QStringLiteral("PZ2405060002");
    SavedVoucher saved;
    ASSERT_TRUE(saveVoucher(dm(), late, &saved).ok);
    EXPECT_EQ(saved.input.voucherNumber, "PZ2405060003");
    // Ordering by 编号 gives the order of insertion, and the date condition leaves out yesterday's
    // 0007.
    EXPECT_EQ(readTexts(conn(), QStringLiteral("select [凭证号] from [预收款] where [收款日期]='2024-05-06' "
                                               "order by [编号]")),
              QStringList({"PZ2405060001", "PZ2405060002", "PZ2405060003"}));
}

TEST_F(PrepaymentWindowTest, TheVoucherRowHoldsWhatWasEntered) {
    selectHouse(window.houses(), "01-101");
    save(VoucherKind::Withdrawal, "30.5");
    Dataset* list = window.vouchers();
    ASSERT_EQ(list->recordCount(), 1);
    list->first();
    EXPECT_EQ(list->field("收款日期").toString(), "2024-05-06");
    EXPECT_EQ(list->field("凭证号").toString(), "PZ2405060001");
    EXPECT_EQ(list->field("门牌号").toString(), "01-101");
    EXPECT_EQ(list->field("姓名").toString(), "张三");
    EXPECT_EQ(list->field("摘要").toString(), "预交物业费");
    // A withdrawal is entered as positive 30.5 and stored negative. A double holds 30.5 exactly,
    // so the plain comparison is sound.
    EXPECT_EQ(list->field("金额").toDouble(), -30.5);
    EXPECT_EQ(list->field("经手人").toString(), "李出纳");
    EXPECT_EQ(list->field("录入员").toString(), "王会计");
    // The period list was reopened too.
    EXPECT_EQ(column(window.period(), "凭证号"), QStringList({"PZ2405060001"}));
}

TEST_F(PrepaymentTest, TheBalanceFollowsSignedMovementsToTheFen) {
    // Starting at 12.50; tenths and hundredths that doubles do not hold exactly.
    struct Step {
        VoucherKind kind;
        const char* amount;
    };
    // Negative amounts are accepted and turn the movement round: a deposit of -0.3 takes 0.30 off,
    // a withdrawal of -0.01 adds 0.01. One round comes to 0.10 + 0.20 + 1234.57 - 0.07 - 0.30 +
    // 0.01 - 999.99 = 234.52.
    const std::vector<Step> steps = {
        {VoucherKind::Deposit, "0.1"},      {VoucherKind::Deposit, "0.2"},   {VoucherKind::Deposit, "1234.57"},
        {VoucherKind::Withdrawal, "0.07"},  {VoucherKind::Deposit, "-0.3"},  {VoucherKind::Withdrawal, "-0.01"},
        {VoucherKind::Withdrawal, "999.99"}};
    Money expected = yuan("12.5");
    // Twenty rounds give small rounding errors time to pile up into a visible difference if the
    // balance were summed in doubles.
    for (int round = 0; round < 20; ++round) {
        for (const Step& s : steps) {
            ASSERT_TRUE(saveVoucher(dm(), input(s.kind, "01-101", s.amount), nullptr).ok);
            // The expected value is kept in Money, apart from the database, with the sign rule
            // written out again: deposits add, withdrawals subtract.
            expected += s.kind == VoucherKind::Deposit ? yuan(s.amount) : -yuan(s.amount);
        }
    }
    EXPECT_EQ(balance("01-101"), expected);
    EXPECT_EQ(expected, yuan("4702.90"));  // 12.50 + 20 x 234.52
    // Stored as the two-decimal value, not a drifted sum.
    Statement st(conn(), QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]='01-101'"));
    EXPECT_EQ(st.scalar().toDouble(), 4702.9);
    // Every voucher's signed amount adds up to the movement.
    Statement sum(conn(), QStringLiteral("select count(*) from [预收款] where [门牌号]='01-101'"));
    // Seven steps in twenty rounds make 140 rows, so no save was dropped or written twice.
    EXPECT_EQ(sum.scalar().toLongLong(), qlonglong(20 * steps.size()));
    EXPECT_EQ(balance("02-101"), Money());  // other houses untouched
}

TEST_F(PrepaymentTest, AWithdrawalBeyondTheBalanceIsTakenAndLeavesItNegative) {
    SavedVoucher saved;
    ASSERT_TRUE(saveVoucher(dm(), input(VoucherKind::Withdrawal, "01-101", "20"), &saved).ok);
    // 12.50 - 20.00 = -7.50. The result handed back must agree with the stored balance, since the
    // ticket is filled from that result.
    EXPECT_EQ(balance("01-101"), yuan("-7.5"));
    EXPECT_EQ(saved.balanceAfter, yuan("-7.5"));
    EXPECT_EQ(voucherCount(), 1);
}

// A refusal comes back as an Outcome with a message and the field to focus; it does not throw.
// Checks run in the order number, handler, amount, and cases with several bad fields pin that
// order.
TEST_F(PrepaymentTest, RefusalsWriteNothing) {
    struct Case {
        const char* number;
        const char* handler;
        const char* amount;
        const char* message;
        Field focus;
    };
    // Blanks alone count as empty. An amount of 0.004 is less than half a fen, so it is refused as
    // zero. The number must be filled in even though the save makes it again.
    const std::vector<Case> cases = {
        {"  ", "李出纳", "10", "凭证号不能为空！", VoucherField::Number},
        {"", "", "0", "凭证号不能为空！", VoucherField::Number},  // the first refusal wins
        {"PZ2405060001", " ", "10", "经手人不能为空！", VoucherField::Handler},
        {"PZ2405060001", "", "0", "经手人不能为空！", VoucherField::Handler},
        {"PZ2405060001", "李出纳", "0", "金额不能为零！", VoucherField::Amount},
        {"PZ2405060001", "李出纳", "0.004", "金额不能为零！", VoucherField::Amount},
    };
    for (const Case& c : cases) {
        // Each case runs for both kinds, as the checks must not depend on the direction of the
        // movement.
        for (VoucherKind kind : {VoucherKind::Deposit, VoucherKind::Withdrawal}) {
            VoucherInput v = input(kind, "01-101", c.amount);
            v.voucherNumber = QString::fromUtf8(c.number);
            v.handler = QString::fromUtf8(c.handler);
            const Outcome o = saveVoucher(dm(), v, nullptr);
            EXPECT_FALSE(o.ok) << c.message;
            EXPECT_EQ(o.icon, MessageIcon::Error);
            EXPECT_EQ(o.message, QString::fromUtf8(c.message));
            EXPECT_EQ(o.focus, c.focus);
        }
    }
    // Checked once after all twelve attempts: a single row or balance change left by one of them
    // would show here.
    EXPECT_EQ(voucherCount(), 0);
    EXPECT_EQ(balance("01-101"), yuan("12.5"));
}

// A database failure, unlike a refusal, throws. Voucher row and balance must change together or
// not at all, so each operation is made to fail at its second write, after the first has gone
// through.
TEST_F(PrepaymentTest, AFailingSaveLeavesRowsAndBalanceAsTheyWere) {
    // Seeded without moving the balance, which stays at 12.50; it also takes number 0001 and
    // provides the row for the delete below.
    addVoucher("2024-05-06", "PZ2405060001", "01-101", "张三", 12.5);
    // The balance update fails after the voucher row has been inserted.
    refuseWrites(conn(), QStringLiteral("fail_balance"), QStringLiteral("update"), QStringLiteral("房屋信息"));
    EXPECT_THROW(saveVoucher(dm(), input(VoucherKind::Deposit, "01-101", "100"), nullptr), DbError);
    EXPECT_EQ(voucherCount(), 1);
    EXPECT_EQ(balance("01-101"), yuan("12.5"));
    // The failed save must end its transaction, or later statements on this connection would still
    // run inside it.
    EXPECT_FALSE(conn().inTransaction());

    // The same for a delete, whose balance update comes first.
    allowWritesAgain(conn(), QStringLiteral("fail_balance"), QStringLiteral("房屋信息"));
    // The refusal on 房屋信息 had to be lifted first, or the delete would stop at its balance update
    // and never reach the row delete refused here.
    refuseWrites(conn(), QStringLiteral("fail_delete"), QStringLiteral("delete"), QStringLiteral("预收款"));
    Statement key(conn(), QStringLiteral("select [编号] from [预收款]"));
    EXPECT_THROW(deleteVoucher(dm(), key.scalar().toLongLong(), QStringLiteral("录错了")), DbError);
    EXPECT_EQ(voucherCount(), 1);
    // Undoing the voucher of 12.50 would have brought the balance to 0.00, so 12.50 shows that the
    // update was rolled back.
    EXPECT_EQ(balance("01-101"), yuan("12.5"));

    // Once the fault is gone the next save gets the next number.
    allowWritesAgain(conn(), QStringLiteral("fail_delete"), QStringLiteral("预收款"));
    SavedVoucher saved;
    ASSERT_TRUE(saveVoucher(dm(), input(VoucherKind::Deposit, "01-101", "100"), &saved).ok);
    // The failed save left no gap: 0001 is the seeded voucher, and 0002 is still the next number.
    EXPECT_EQ(saved.input.voucherNumber, "PZ2405060002");
    EXPECT_EQ(balance("01-101"), yuan("112.5"));
}

// Deleting subtracts the stored signed amount, so one rule serves both kinds: 62.50 - (-50.00) =
// 112.50, then 112.50 - 100.00 = 12.50.
TEST_F(PrepaymentWindowTest, DeletingAVoucherReversesItsSignedAmount) {
    selectHouse(window.houses(), "01-101");
    save(VoucherKind::Deposit, "100");
    save(VoucherKind::Withdrawal, "50");
    EXPECT_EQ(balance("01-101"), yuan("62.5"));
    Dataset* list = window.vouchers();
    ASSERT_EQ(list->recordCount(), 2);

    // Only asks the question; both rows are still there until deleteSelected is called.
    const Outcome question = window.prepareDelete();
    EXPECT_TRUE(question.ok);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.message, "删除后将不能恢复！真的要删除？");

    list->moveTo(1);  // the withdrawal of 50.00
    ASSERT_EQ(list->field("金额").toDouble(), -50);
    window.deleteSelected(QStringLiteral("录错了"));
    EXPECT_EQ(balance("01-101"), yuan("112.5"));
    EXPECT_EQ(column(list, "凭证号"), QStringList({"PZ2405060001"}));
    EXPECT_EQ(column(window.period(), "凭证号"), QStringList({"PZ2405060001"}));

    // The list was reloaded by the first delete and its one remaining row is now the current one,
    // so no moveTo is needed.
    window.deleteSelected(QStringLiteral("录错了"));  // the deposit of 100.00
    EXPECT_EQ(balance("01-101"), yuan("12.5"));
    EXPECT_EQ(list->recordCount(), 0);
    // With no row selected the answer is a stop without text, so there is nothing to show the
    // user.
    EXPECT_FALSE(window.prepareDelete().ok);
    EXPECT_TRUE(window.prepareDelete().message.isEmpty());
    window.deleteSelected(QStringLiteral("录错了"));  // nothing left: nothing happens
    EXPECT_EQ(balance("01-101"), yuan("12.5"));

    // A voucher of a house that is gone (deleted at another counter since the list was shown)
    // is refused like every other move of a balance, and kept.
    addVoucher("2024-05-06", "PZ2405060009", "09-999", "无名", 10);
    Statement key(conn(), QStringLiteral("select [编号] from [预收款] where [门牌号]='09-999'"));
    EXPECT_THROW(deleteVoucher(dm(), key.scalar().toLongLong(), QStringLiteral("录错了")), AppError);
    EXPECT_EQ(voucherCount(), 1);
    // A key that matches no voucher gives a false result, not an exception.
    EXPECT_FALSE(deleteVoucher(dm(), 424242, QStringLiteral("录错了")));
}

// The first and last vouchers lie one day outside the period and two others lie exactly on its
// ends, so an end that is off by a day changes the result.
TEST_F(PrepaymentWindowTest, ThePeriodQueryIncludesBothEndsAndFilters) {
    addVoucher("2024-04-30", "PZ2404300001", "01-101", "张三", 1);
    addVoucher("2024-05-01", "PZ2405010001", "01-101", "张三", 2);
    addVoucher("2024-05-03", "PZ2405030001", "02-101", "李四", 3, "赵出纳");
    addVoucher("2024-05-06", "PZ2405060001", "03-101", "王五", -4);
    addVoucher("2024-05-07", "PZ2405070001", "03-101", "王五", 5);

    // A name filter of blanks alone means no filter.
    window.query("2024-05-01", "2024-05-06", PrepaymentWindow::allOperators(), "  ");
    EXPECT_EQ(column(window.period(), "凭证号"),
              QStringList({"PZ2405010001", "PZ2405030001", "PZ2405060001"}));
    // 2 + 3 - 4 = 1: the total adds signed amounts, so withdrawals reduce it.
    EXPECT_EQ(moneyColumnTotal(*window.period(), QStringLiteral("金额")), yuan("1"));

    window.query("2024-05-01", "2024-05-06", "王会计", "");
    EXPECT_EQ(column(window.period(), "凭证号"), QStringList({"PZ2405010001", "PZ2405060001"}));
    // The name is trimmed and matched in part. PZ2405010001 drops out although 王会计 entered it, so
    // the text is not compared with the operator.
    window.query("2024-05-01", "2024-05-06", "王会计", " 王 ");
    EXPECT_EQ(column(window.period(), "凭证号"), QStringList({"PZ2405060001"}));
    window.query("2024-05-01", "2024-05-06", PrepaymentWindow::allOperators(), "四");
    EXPECT_EQ(column(window.period(), "凭证号"), QStringList({"PZ2405030001"}));
    window.query("2024-05-01", "2024-05-06", PrepaymentWindow::allOperators(), "%");
    EXPECT_EQ(window.period()->recordCount(), 0);  // a literal text, not a pattern
}

TEST_F(PrepaymentWindowTest, TheHousePickerNarrowsTheHouses) {
    HousePicker& picker = window.picker();
    EXPECT_EQ(picker.estateChoices(), QStringList({"所有小区", "东苑", "西苑"}));
    EXPECT_EQ(picker.allBuildingChoices(), QStringList({"所有楼宇", "1号楼", "2号楼", "3号楼"}));
    EXPECT_EQ(window.operatorChoices().first(), "所有操作员");
    // Only houses with an owner, the vouchers of the first one shown.
    EXPECT_EQ(column(window.houses(), "门牌号"), QStringList({"01-101", "02-101", "03-101"}));
    EXPECT_EQ(window.vouchers()->param("mph").toString(), "01-101");

    // One call does two things: it narrows the house list and returns the building choices for
    // that estate.
    EXPECT_EQ(picker.estateChanged("东苑"), QStringList({"所有楼宇", "1号楼", "2号楼"}));
    EXPECT_EQ(column(window.houses(), "门牌号"), QStringList({"01-101", "02-101"}));
    picker.buildingChanged("东苑", "2号楼");
    EXPECT_EQ(column(window.houses(), "门牌号"), QStringList({"02-101"}));
    // Brings the voucher list into line with the house now current after the narrowing.
    window.showCurrentHouse();
    EXPECT_EQ(window.vouchers()->param("mph").toString(), "02-101");
    // 2号楼 belongs to 东苑, so this pair matches no house and sets up the case of an empty house
    // list.
    picker.buildingChanged("西苑", "2号楼");
    EXPECT_EQ(window.houses()->recordCount(), 0);
    window.showCurrentHouse();
    // With no current house the voucher list is bound to kEmptyKey and stays open, so it no longer
    // shows the vouchers of the house before.
    EXPECT_EQ(window.vouchers()->param("mph").toString(), kEmptyKey);
    EXPECT_TRUE(window.vouchers()->isOpen());
    VoucherDialogData data;
    EXPECT_FALSE(window.startVoucher(VoucherKind::Deposit, &data).ok);  // no house: silent stop
    EXPECT_EQ(picker.estateChanged("所有小区"), picker.allBuildingChoices());
    EXPECT_EQ(window.houses()->recordCount(), 3);
    // An unknown estate still gets the entry for all buildings, so the choice list is never empty
    // here.
    EXPECT_EQ(picker.buildingChoices("无此小区"), QStringList({"所有楼宇"}));

    picker.search(" 王五 ");
    EXPECT_EQ(column(window.houses(), "门牌号"), QStringList({"03-101"}));
    // Each search replaces the one before: 王五 matched by owner, and this part of a house number
    // brings back all three houses.
    picker.search("-101");
    EXPECT_EQ(window.houses()->recordCount(), 3);
    // A lone quote is looked for as plain text: no house matches and the query does not fail.
    picker.search("'");
    EXPECT_EQ(window.houses()->recordCount(), 0);
    picker.search("");
    EXPECT_EQ(window.houses()->recordCount(), 3);

    window.closeWindow();
    EXPECT_FALSE(window.houses()->isOpen());
    EXPECT_FALSE(window.vouchers()->isOpen());
    EXPECT_FALSE(window.period()->isOpen());
}

TEST_F(PrepaymentTest, TheTicketOfAWithdrawalShowsThePositiveAmountInWords) {
    SavedVoucher v;
    // Far more than the 12.50 on the account, which is allowed; the voucher holds a negative
    // amount, but the ticket has to show it without the sign.
    ASSERT_TRUE(saveVoucher(dm(), input(VoucherKind::Withdrawal, "01-101", "1234.56"), &v).ok);
    TyskreportForm ticket;
    fillVoucherTicket(ticket, v, QStringLiteral("青禾物业"), QDateTime(QDate(2024, 5, 6), QTime(9, 5, 30)));
    EXPECT_EQ(ticket.captionText("用户名称"), "青禾物业");
    EXPECT_EQ(ticket.captionText("收 款 单"), "支 款 单");
    // The key is the caption's original deposit wording, while the text returned is what was
    // filled in, so keys keep 收款 even on a withdrawal ticket.
    EXPECT_EQ(ticket.captionText("收款日期："), "支款日期：2024-05-06");
    EXPECT_EQ(ticket.captionText("凭证号："), "凭证号：PZ2405060001");
    EXPECT_EQ(ticket.captionText("门牌号："), "门牌号：01-101");
    EXPECT_EQ(ticket.captionText("业主姓名："), "业主姓名：张三");
    EXPECT_EQ(ticket.captionText("收款金额："), "支款金额：￥1234.56");
    EXPECT_EQ(ticket.captionText("（大写）"), "（大写）壹仟贰佰叁拾肆元伍角陆分");
    EXPECT_EQ(ticket.captionText("经手人："), "经手人：李出纳");
    EXPECT_EQ(ticket.captionText("录入员："), "录入员：王会计");
    // The ticket prints minutes only, so the 30 seconds passed in are dropped.
    EXPECT_EQ(ticket.captionText("打印时间："), "打印时间：2024-05-06 09:05");
    EXPECT_GT(ticket.render().pageCount(), 0);

    ASSERT_TRUE(saveVoucher(dm(), input(VoucherKind::Deposit, "01-101", "100"), &v).ok);
    // The same form is filled again on purpose: all wording set for the withdrawal must turn back
    // into that of a deposit.
    fillVoucherTicket(ticket, v, QStringLiteral("青禾物业"), QDateTime(QDate(2024, 5, 6), QTime(9, 6)));
    EXPECT_EQ(ticket.captionText("收 款 单"), "收 款 单");
    EXPECT_EQ(ticket.captionText("收款日期："), "收款日期：2024-05-06");
    EXPECT_EQ(ticket.captionText("收款金额："), "收款金额：￥100.00");
    EXPECT_EQ(ticket.captionText("（大写）"), "（大写）壹佰元整");
}

TEST_F(PrepaymentWindowTest, TheListPrintsTheRowsShownWithTheirSignedTotal) {
    selectHouse(window.houses(), "01-101");
    save(VoucherKind::Deposit, "100.10");
    save(VoucherKind::Withdrawal, "0.2");
    save(VoucherKind::Deposit, "0.2");
    save(VoucherKind::Withdrawal, "50.05");
    // 100.10 - 0.20 + 0.20 - 50.05 = 50.05.
    EXPECT_EQ(moneyColumnTotal(*window.vouchers(), QStringLiteral("金额")), yuan("50.05"));

    TyskmxreportForm report;
    fillVoucherList(report, *window.vouchers(), QStringLiteral("王会计"),
                    QDateTime(QDate(2024, 5, 6), QTime(9, 5, 30)));
    // Unlike the ticket, the list prints the seconds.
    EXPECT_EQ(report.captionText("打印时间："), "打印时间：2024-05-06 09:05:30");
    EXPECT_EQ(report.captionText("操作员："), "操作员：王会计");
    EXPECT_EQ(report.captionText(report::kRecordCountKey), "记录数：4");
    const report::RenderedReport rendered = report.render();
    EXPECT_EQ(rendered.rowCount, 4);
    // Gathers the text of all pages, so the checks below do not depend on where an item is drawn.
    QStringList texts;
    for (const auto& page : rendered.pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    EXPECT_TRUE(texts.contains("住户预收款"));
    // The last withdrawal and the total have the same digits, so the sign is what tells this row
    // apart.
    EXPECT_TRUE(texts.contains("-50.05"));
    // Joined into one string because the total may be part of a longer text; the label is needed,
    // since 50.05 alone would also be found inside -50.05.
    EXPECT_TRUE(texts.join('|').contains("金额合计：50.05")) << texts.join('|').toStdString();
}

}  // namespace
