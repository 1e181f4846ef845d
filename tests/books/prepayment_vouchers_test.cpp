// The vouchers of a house's balance as the books keep them: a deleted voucher stays on record
// with its number, which the day's numbering never hands out again.
#include "books/prepayment_vouchers.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/transaction.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

WrittenVoucher write(TestDatabase& db, const char* amount) {
    Transaction t(db.conn());
    const WrittenVoucher w = writeBalanceVoucher(
        *db.dm, {QStringLiteral("90-0101"), QStringLiteral("张三"), QString(), QStringLiteral("经手"),
                 *Money::parse(QString::fromUtf8(amount))});
    t.commit();
    return w;
}

qint64 keyOf(TestDatabase& db, const QString& number) {
    return firstValue(db.conn(), QStringLiteral("select [编号] from [预收款] where [凭证号]=:pzh"), {{"pzh", number}})
        .toLongLong();
}

TEST(PrepaymentVouchers, ADeletedVoucherIsKeptOnceAndItsNumberIsNotIssuedAgain) {
    TestDatabase db;
    TestData data(db.conn());
    data.house("90-0101").owner("张三").balance(Money());
    data.build();
    const WrittenVoucher first = write(db, "0.10");
    const WrittenVoucher second = write(db, "0.20");
    const WrittenVoucher third = write(db, "-0.05");

    const qint64 key = keyOf(db, third.number);
    const std::optional<prepayment_vouchers::StoredVoucher> found = prepayment_vouchers::find(db.conn(), key);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->number, third.number);
    EXPECT_EQ(found->houseNumber, QStringLiteral("90-0101"));
    EXPECT_EQ(found->amount.toString(), QStringLiteral("-0.05"));

    EXPECT_EQ(prepayment_vouchers::voidVoucher(db.conn(), key, QStringLiteral("  录错了 ")), 1);
    // Gone already (another counter was first): nothing removed, and no second voided copy.
    EXPECT_EQ(prepayment_vouchers::voidVoucher(db.conn(), key, QStringLiteral("录错了")), 0);
    EXPECT_FALSE(prepayment_vouchers::find(db.conn(), key));

    const std::vector<prepayment_vouchers::VoidedVoucher> voided = prepayment_vouchers::voided(db.conn());
    ASSERT_EQ(voided.size(), 1u);
    EXPECT_EQ(voided[0].number, third.number);
    std::unique_ptr<Dataset> kept = prepayment_vouchers::voidedOfHouse(db.conn());
    kept->setParam(QStringLiteral("mph"), QStringLiteral("90-0101"));
    kept->open();
    ASSERT_EQ(kept->recordCount(), 1);
    EXPECT_EQ(kept->field(QStringLiteral("凭证号")).toString(), third.number);
    EXPECT_EQ(kept->field(QStringLiteral("作废原因")).toString(), QStringLiteral("录错了"));
    EXPECT_EQ(kept->field(QStringLiteral("作废人")).toString(), currentOperator());

    // The standing vouchers add up to the fen; the deleted one counts no more.
    EXPECT_EQ(prepayment_vouchers::totalsByHouse(db.conn())[QStringLiteral("90-0101")].toString(), QStringLiteral("0.30"));
    EXPECT_EQ(prepayment_vouchers::standingNumbers(db.conn()), (std::set<QString>{first.number, second.number}));

    // The deleted number was the day's highest: the next voucher does not take it again.
    const QString day = QStringLiteral("PZ") + today().toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ(third.number, day + QStringLiteral("0003"));
    EXPECT_EQ(nextVoucherNumber(*db.dm), day + QStringLiteral("0004"));
}

}  // namespace
