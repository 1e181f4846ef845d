// Every operation that moves a house's balance treats a house deleted since it was listed the
// same way: it is refused with "此房屋已不存在！" and nothing is written, neither the receipt,
// the voucher, the paid rows nor the audit line.
#include "collection/fee_collection.h"
#include "collection/prepayment.h"
#include "collection/receipts.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "estate/house_account.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kHouse = QStringLiteral("01-101");

class MissingHouseTest : public ::testing::Test {
public:  // the cases of the table below reach the fixture
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        TestData data(conn());
        data.house(kHouse).in("E1", "B1").owner("张三").balance("50");
        data.fee(kHouse, "物业费")
            .owner("张三")
            .cycle(1)
            .price(0.3)
            .usage(1)
            .amount("0.30")
            .period("2024-01-01", "2024-01-31")
            .deadline("2024-01-31")
            .ledger("档案")
            .recordedBy("录入")
            .paid(false)
            .receipt("");
        data.voucher("PZ2403010001", kHouse, "2024-03-01").name("张三").amount("50").handler("李出纳").enteredBy("王会计");
        data.build();
    }
    void TearDown() override {
        setTodayForTesting({});
        setCurrentOperator({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }
    void dropHouse() { runSql(conn(), QStringLiteral("delete from [房屋信息] where [门牌号]=:mph"), {{"mph", kHouse}}); }

    // The rows an operation on the balance may write, for before/after comparisons.
    QStringList written() {
        QStringList out;
        for (const char* sql : {"select count(*) from [收款单]", "select count(*) from [收款单号]",
                                "select count(*) from [作废收款单]", "select count(*) from [操作日志]",
                                "select group_concat([凭证号]||'|'||[金额]) from [预收款]",
                                "select group_concat([编号]||'|'||ifnull(cast([是否已缴] as text),'')||'|'||ifnull([单据编号],'')) "
                                "from [物业费明细]"}) {
            Statement st(conn(), QString::fromUtf8(sql));
            out << st.scalar().toString();
        }
        return out;
    }
    // Pays the house's unpaid row from its balance; the payment is checked while the house is
    // there.
    FeeCollection& prepaidPayment() {
        logic.prepare();
        logic.loadHouse(kHouse);
        logic.setMethod(kPrepaidMethod);
        EXPECT_TRUE(logic.checkPayment().ok);
        return logic;
    }

    TestDatabase db;
    FeeCollection logic{dm()};
};

TEST_F(MissingHouseTest, EveryBalanceMoveRefusesAHouseThatIsGoneAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<std::function<void()>(MissingHouseTest&)> prepare;  // runs while the house is there
    };
    const Case cases[] = {
        {"payment from the balance",
         [](MissingHouseTest& t) -> std::function<void()> {
             FeeCollection& pay = t.prepaidPayment();
             return [&pay] { pay.pay(QStringLiteral("青禾物业")); };
         }},
        {"prepayment",
         [](MissingHouseTest& t) -> std::function<void()> {
             VoucherInput v;
             v.voucherNumber = QStringLiteral("PZ2403150001");
             v.houseNumber = kHouse;
             v.ownerName = QStringLiteral("张三");
             v.handler = QStringLiteral("李出纳");
             v.amount = Money::fromFen(1000);
             return [&t, v] { saveVoucher(t.dm(), v, nullptr); };
         }},
        {"deleting a voucher",
         [](MissingHouseTest& t) -> std::function<void()> {
             Statement st(t.conn(), QStringLiteral("select [编号] from [预收款]"));
             const qint64 key = st.scalar().toLongLong();
             return [&t, key] { deleteVoucher(t.dm(), key, QStringLiteral("录错了")); };
         }},
        {"reversing a payment from the balance",
         [](MissingHouseTest& t) -> std::function<void()> {
             const QString number = t.prepaidPayment().pay(QStringLiteral("青禾物业")).receiptNumber;
             return [&t, number] { ReceiptBook(t.dm()).reverse(number, QStringLiteral("收错")); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case leaves the fixture as it was, so the cases share one database.
        const std::function<void()> run = c.prepare(*this);
        dropHouse();
        const QStringList before = written();
        try {
            run();
            ADD_FAILURE() << "the operation went through";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("此房屋已不存在！"));
        }
        EXPECT_EQ(written(), before);
        EXPECT_FALSE(conn().inTransaction());
        // The house comes back for the next case.
        TestData data(conn());
        data.house(kHouse).in("E1", "B1").owner("张三").balance("50");
        data.build();
    }
}

TEST_F(MissingHouseTest, TheBalanceOfAHouseThatIsGoneCannotBeRead) {
    EXPECT_EQ(houseBalance(conn(), kHouse), Money::fromFen(5000));
    EXPECT_EQ(moveHouseBalance(conn(), kHouse, Money::fromFen(-1)).after, Money::fromFen(4999));
    dropHouse();
    EXPECT_THROW(houseBalance(conn(), kHouse), AppError);
    EXPECT_THROW(moveHouseBalance(conn(), kHouse, Money::fromFen(100)), AppError);
}

}  // namespace
