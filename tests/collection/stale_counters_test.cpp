// Two workstations on one database: a document number is never given out twice, even after a
// deletion, and a delete or edit made from a list that another workstation has since changed
// (paid, reversed, deleted) is refused whole instead of undoing the other workstation's work.
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/receipts.h"
#include "common/stale_write.h"
#include "prepayment_fixture.h"
#include "storage/errors.h"

namespace {

class StaleCountersTest : public PrepaymentTest {
protected:
    void SetUp() override {
        PrepaymentTest::SetUp();
        db.openAnother(other);
    }
    void TearDown() override {
        other.closeDatabase();
        PrepaymentTest::TearDown();
    }

    // An unpaid May fee row of the house.
    void addFee(const char* house, const char* item, const char* amount) {
        data.fee(house, item).owner("业主").amount(amount).month(2024, 5).deadline("2024-05-31").paid(false).receipt("");
        data.build();
    }
    SavedCharge charge(TzavuriDMForm& at, const char* house, const char* due) {
        OtherChargeInput in;
        in.houseNumber = QString::fromUtf8(house);
        in.payer = QStringLiteral("张三");
        in.item = QStringLiteral("门禁卡");
        in.method = QStringLiteral("现金");
        in.due = in.paid = yuan(due);
        SavedCharge saved;
        EXPECT_TRUE(saveOtherCharge(at, in, &saved).ok);
        return saved;
    }
    SavedVoucher deposit(TzavuriDMForm& at, const char* house, const char* amount) {
        VoucherInput v = input(VoucherKind::Deposit, house, amount);
        SavedVoucher saved;
        EXPECT_TRUE(saveVoucher(at, v, &saved).ok);
        return saved;
    }
    qlonglong rows(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        return firstValue(conn(), sql, params).toLongLong();
    }
    // Runs the write and expects the refusal that names what another workstation changed.
    static void expectRefused(const std::function<void()>& write, const QString& what) {
        try {
            write();
            ADD_FAILURE() << "the stale write went through";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(),
                      what + QStringLiteral("已被其他工作站更改（已收款、已反结账或已删除），本次操作没有执行。请重新打开列表后再试。"));
        }
    }

    TzavuriDMForm other;  // the second workstation
};

TEST_F(StaleCountersTest, DeletedOtherChargesAndVouchersKeepTheirNumbers) {
    // One workstation deletes what it took; the next document of the day, taken at the other one,
    // gets the next number, not the one that was deleted.
    const SavedCharge first = charge(dm(), "01-101", "299.18");
    ASSERT_TRUE(deleteOtherCharge(dm(), first.number, QStringLiteral("收错了")));
    const SavedCharge second = charge(other, "02-101", "56.92");
    EXPECT_EQ(first.number, "LS2405060001");
    EXPECT_EQ(second.number, "LS2405060002");
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [作废收款单] where [单据编号]=:n and [作废原因]='收错了' "
                                  "and [作废人]='王会计'"),
                   {{"n", first.number}}),
              1);

    const SavedVoucher v1 = deposit(dm(), "01-101", "10.00");
    Statement key(conn(), QStringLiteral("select [编号] from [预收款] where [凭证号]=:n"));
    key.bind(QStringLiteral("n"), v1.input.voucherNumber);
    ASSERT_TRUE(deleteVoucher(dm(), key.scalar().toLongLong(), QStringLiteral("录错了")));
    key.reset();
    const SavedVoucher v2 = deposit(other, "02-101", "20.00");
    EXPECT_EQ(v1.input.voucherNumber, "PZ2405060001");
    EXPECT_EQ(v2.input.voucherNumber, "PZ2405060002");
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [作废预收款] where [凭证号]=:n and [作废原因]='录错了' "
                                  "and [金额]=10"),
                   {{"n", v1.input.voucherNumber}}),
              1);
    // The deleted deposit is off the balance and off the vouchers that make it up.
    EXPECT_EQ(balance("01-101"), yuan("12.50"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [预收款]")), 1);
    // Without a reason nothing is deleted.
    Statement key2(conn(), QStringLiteral("select [编号] from [预收款]"));
    EXPECT_THROW(deleteVoucher(dm(), key2.scalar().toLongLong(), QStringLiteral("  ")), AppError);
    EXPECT_THROW(deleteOtherCharge(dm(), second.number, QString()), AppError);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [预收款]")), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [其它收费单]")), 1);
}

TEST_F(StaleCountersTest, AFeeRowPaidAtTheOtherCounterIsNotDeleted) {
    addFee("02-101", "物业费", "88.80");
    FeeCollection one(dm()), two(other);
    one.prepare();
    two.prepare();
    one.loadHouse(QStringLiteral("02-101"));
    two.loadHouse(QStringLiteral("02-101"));
    const PaymentResult paid = two.pay(QStringLiteral("青禾"));

    ASSERT_EQ(one.workList()->recordCount(), 1);  // counter 1 still shows the row
    expectRefused([&] { one.deleteCurrent(); }, QStringLiteral("该费用"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [物业费明细] where [单据编号]=:n and [是否已缴]<>0"),
                   {{"n", paid.receiptNumber}}),
              1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [操作日志] where [操作类型]='删除费用'")), 0);
}

TEST_F(StaleCountersTest, AReceiptIsReversedOnce) {
    addFee("02-101", "物业费", "50.00");
    FeeCollection counter(dm());
    counter.prepare();
    counter.loadHouse(QStringLiteral("02-101"));
    const QString number = counter.pay(QStringLiteral("青禾")).receiptNumber;
    ReceiptBook one(dm()), two(other);
    two.reverse(number, QStringLiteral("收错户"));
    expectRefused([&] { one.reverse(number, QStringLiteral("重复")); }, QStringLiteral("该收款单"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [作废收款单] where [单据编号]=:n"), {{"n", number}}), 1);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [操作日志] where [操作类型]='反结账'")), 1);
}

TEST_F(StaleCountersTest, AnOtherChargeDeletedAtTheOtherCounterIsNotDeletedAgain) {
    const SavedCharge c = charge(dm(), "01-101", "25.50");
    OtherChargeQuery one(dm());
    one.query(today(), today(), OtherChargeQuery::allItems(), {});
    ASSERT_EQ(one.list()->recordCount(), 1);
    // The other counter reverses it: the receipt is voided, the charge row gone.
    ReceiptBook(other).reverse(c.number, QStringLiteral("退款"));
    ASSERT_EQ(one.list()->recordCount(), 1);  // still shown here
    expectRefused([&] { one.deleteCurrent(QStringLiteral("收错了")); }, QStringLiteral("该笔其它收费"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [作废收款单] where [单据编号]=:n"), {{"n", c.number}}), 1);
    EXPECT_EQ(one.list()->recordCount(), 0);  // the list was read again
    EXPECT_EQ(one.voided()->recordCount(), 1);
}

TEST_F(StaleCountersTest, AVoucherDeletedAtTheOtherCounterIsNotTakenOffTwice) {
    const SavedVoucher v = deposit(dm(), "02-101", "30.00");
    PrepaymentWindow one(dm()), two(other);
    for (PrepaymentWindow* w : {&one, &two}) {
        w->openWindow(today(), today());
        w->picker().search(QStringLiteral("02-101"));
        w->showCurrentHouse();
        ASSERT_EQ(w->vouchers()->recordCount(), 1);
    }
    two.deleteSelected(QStringLiteral("录错了"));
    expectRefused([&] { one.deleteSelected(QStringLiteral("录错了")); }, QStringLiteral("该预收款凭证"));
    EXPECT_EQ(balance("02-101"), Money());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from [作废预收款] where [凭证号]=:n"), {{"n", v.input.voucherNumber}}),
              1);
    EXPECT_EQ(one.voided()->recordCount(), 1);
    one.closeWindow();
    two.closeWindow();
}

}  // namespace
