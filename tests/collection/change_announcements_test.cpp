// What the collection's operations announce on their connection: a house's fee rows and money
// once each when the operation is kept, nothing when it is refused or rolled back.
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/receipts.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"
#include "support/announcements.h"
#include "support/refused_write.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The house each operation acts on; 01-102 is there for the unrelated write.
const QString kHouse = QStringLiteral("01-101");

// 01-101 (balance 5.00) owes 10.00 of 物业费 and 2.00 of 水费; 01-102 owes nothing.
void plant(Connection& conn) {
    TestData data(conn);
    data.house(kHouse).owner(QStringLiteral("张三")).balance("5.00");
    data.house(QStringLiteral("01-102")).owner(QStringLiteral("李四")).balance("0.00");
    for (const auto& [item, amount] : {std::pair{"物业费", "10.00"}, std::pair{"水费", "2.00"}})
        data.fee(kHouse, QString::fromUtf8(item))
            .owner(QStringLiteral("张三"))
            .amount(amount)
            .period(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"))
            .deadline(QStringLiteral("2024-03-31"))
            .paid(false)
            .receipt(QString(""));
    data.build();
}

// A later write of something else, committed.
void commitAnother(Connection& conn) {
    // It touches only 01-102 through plain SQL, and no expected list names that house, so whatever
    // is heard about 01-101 comes from the operation under test.
    Transaction t(conn);
    runSql(conn, QStringLiteral("update [房屋信息] set [业主名称]='李四' where [门牌号]='01-102'"));
    t.commit();
}

// Pays what the house owes, 10.00 + 2.00 = 12.00. In cash that goes through; from the prepaid
// balance of 5.00 it is refused with an AppError.
QString pay(TzavuriDMForm& dm, const QString& method) {
    FeeCollection logic(dm);
    logic.prepare();
    logic.loadHouse(kHouse);
    logic.setMethod(method);
    return logic.pay(QStringLiteral("青禾物业")).receiptNumber;
}

// The kind is left at its default, which acts as a deposit: the last test sees the balance rise by
// the amount. The number is fixed, so a database is given this voucher only once.
VoucherInput voucher(Money amount) {
    VoucherInput v;
    v.voucherNumber = QStringLiteral("YS001");
    v.houseNumber = kHouse;
    v.ownerName = QStringLiteral("张三");
    v.handler = QStringLiteral("张三");
    v.summary = QStringLiteral("预存");
    v.amount = amount;
    return v;
}

// Both amounts are 50000 fen, that is 500.00.
OtherChargeInput charge() {
    return {kHouse, QStringLiteral("张三"), QStringLiteral("装修押金"), QStringLiteral("现金"), {},
            Money::fromFen(50000), Money::fromFen(50000)};
}

TEST(ChangeAnnouncements, EachKeptOperationTellsItsHouseOnceAndARefusedOneTellsNothing) {
    using Act = std::function<void(TzavuriDMForm&)>;
    // `told` is compared as a whole list, so a repeated announcement or a different order fails
    // the case just as a missing one does.
    const struct Case {
        const char* name;
        Act before;  // not recorded
        Act act;
        QStringList told;
    } cases[] = {
        {"cash payment of two rows", {}, [](TzavuriDMForm& dm) { pay(dm, QStringLiteral("现金")); },
         {"fees 01-101", "money 01-101"}},
        {"payment from a balance too small, refused", {},
         [](TzavuriDMForm& dm) { EXPECT_THROW(pay(dm, kPrepaidMethod), AppError); }, {}},
        {"payment whose receipt the database refuses",
         [](TzavuriDMForm& dm) {
             // Here the insert into the receipts fails in the database while the payment is being
             // written, so a DbError is expected and not the AppError of a refused payment.
             refuseWrites(dm.mainADOC, QStringLiteral("no_receipts"), QStringLiteral("insert"), QStringLiteral("收款单"));
         },
         [](TzavuriDMForm& dm) { EXPECT_THROW(pay(dm, QStringLiteral("现金")), DbError); }, {}},
        {"reversal of a payment", [](TzavuriDMForm& dm) { pay(dm, QStringLiteral("现金")); },
         [](TzavuriDMForm& dm) {
             // The database is new for each case, so the first row is the receipt that `before`
             // has just paid.
             const QString number = readTexts(dm.mainADOC, QStringLiteral("select [单据编号] from [收款单]")).value(0);
             ReceiptBook(dm).reverse(number, QStringLiteral("收错了"));
         },
         {"fees 01-101", "money 01-101"}},
        {"deposit", {},
         [](TzavuriDMForm& dm) { EXPECT_TRUE(saveVoucher(dm, voucher(Money::fromFen(1000)), nullptr).ok); },
         {"money 01-101"}},
        {"deposit of nothing, refused", {},
         [](TzavuriDMForm& dm) { EXPECT_FALSE(saveVoucher(dm, voucher(Money()), nullptr).ok); }, {}},
        {"voucher deleted", [](TzavuriDMForm& dm) { saveVoucher(dm, voucher(Money::fromFen(1000)), nullptr); },
         [](TzavuriDMForm& dm) {
             // The voucher saved by `before` is the only one, so its key is read back and not
             // assumed.
             const qint64 key = readTexts(dm.mainADOC, QStringLiteral("select [编号] from [预收款]")).value(0).toLongLong();
             EXPECT_TRUE(deleteVoucher(dm, key, QStringLiteral("重复")));
         },
         {"money 01-101"}},
        {"other charge", {}, [](TzavuriDMForm& dm) { EXPECT_TRUE(saveOtherCharge(dm, charge(), nullptr).ok); },
         {"fees 01-101", "money 01-101"}},
        {"other charge deleted", [](TzavuriDMForm& dm) { saveOtherCharge(dm, charge(), nullptr); },
         [](TzavuriDMForm& dm) {
             const QString number = readTexts(dm.mainADOC, QStringLiteral("select [凭证号] from [其它收费单]")).value(0);
             EXPECT_TRUE(deleteOtherCharge(dm, number, QStringLiteral("收错了")));
         },
         {"fees 01-101", "money 01-101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The day is set before anything is planted or paid, and lies before the fees' deadline of
        // 31 March.
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        TestDatabase db;
        plant(db.conn());
        // An empty std::function must not be called, as that would throw, so cases without
        // preparation skip it.
        if (c.before) c.before(*db.dm);
        // Listening starts only now, so neither the planted rows nor what `before` did can appear
        // in the list.
        Announcements heard(db.conn());
        c.act(*db.dm);
        commitAnother(db.conn());  // what a refusal left waiting would be told now
        EXPECT_EQ(heard.told, c.told);
        // The fixed day is shared by the whole process and is cleared so that it does not carry
        // over into other tests.
        setTodayForTesting(QDate());
    }
}

// An operation run inside a larger transaction is told when that one commits, and not at all
// when it rolls back.
TEST(ChangeAnnouncements, AnOperationInsideALargerTransactionIsToldWhenThatOneEnds) {
    setTodayForTesting(QDate(2024, 3, 15));
    setCurrentOperator(QStringLiteral("王会计"));
    // Both endings run the same steps on a new database; only the outer commit differs.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "rolled back");
        TestDatabase db;
        plant(db.conn());
        Announcements heard(db.conn());
        {
            // Without a commit, leaving this block rolls the outer transaction back, so the braces
            // decide when it ends.
            Transaction outer(db.conn());
            EXPECT_TRUE(saveVoucher(*db.dm, voucher(Money::fromFen(1000)), nullptr).ok);
            // The deposit has already reported success, yet nothing is told while the outer
            // transaction is open.
            EXPECT_TRUE(heard.told.isEmpty());
            if (keep) outer.commit();
        }
        // Runs after the block, once the outer transaction has ended, so an announcement surviving
        // the rollback would come out with this commit.
        commitAnother(db.conn());
        EXPECT_EQ(heard.told, keep ? QStringList{"money 01-101"} : QStringList{});
        const QStringList balance =
            readTexts(db.conn(), QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]='01-101'"));
        // The money follows the same rule as the announcement: 5.00 + 10.00 = 15.00 when kept, the
        // planted 5.00 when rolled back. Both are whole numbers, so comparing doubles is exact.
        EXPECT_EQ(balance.value(0).toDouble(), keep ? 15.0 : 5.0);
    }
    setTodayForTesting(QDate());
}

}  // namespace
