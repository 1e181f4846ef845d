// A house's balance as money to the fen, its moves, and the numbers of the vouchers that move it.
#include "common/current_operator.h"
#include "common/dates.h"
#include "estate/house_account.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class HouseBalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 5, 6));
        setCurrentOperator(QStringLiteral("王会计"));
        TestData data(db.conn());
        data.house("01-101").owner("张三").balance("12.50");
        data.house("01-102").owner("李四");  // no balance written: an empty balance
        data.build();
    }
    void TearDown() override {
        setTodayForTesting({});
        setCurrentOperator({});
    }
    Money balance(const char* house) { return houseBalance(db.conn(), QString::fromUtf8(house)); }
    static Money yuan(const char* text) { return TestData::yuan(text); }

    TestDatabase db;
};

TEST_F(HouseBalanceTest, MovesAddToTheFenAndAnEmptyBalanceIsZero) {
    EXPECT_EQ(balance("01-102"), Money());
    struct Case {
        const char* house;
        const char* by;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"01-101", "0.10", "12.50", "12.60"},
        {"01-101", "0.20", "12.60", "12.80"},   // 0.1 + 0.2 as doubles would drift
        {"01-101", "-20.00", "12.80", "-7.20"},  // a balance may go below zero
        {"01-102", "-0.01", "0.00", "-0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.house) + " " + c.by);
        const BalanceMove m = moveHouseBalance(db.conn(), QString::fromUtf8(c.house), yuan(c.by));
        EXPECT_EQ(m.before, yuan(c.before));
        EXPECT_EQ(m.after, yuan(c.after));
        EXPECT_EQ(balance(c.house), yuan(c.after));
    }
}

TEST_F(HouseBalanceTest, AMoveOfAHouseThatIsGoneThrowsBeforeItWritesAnything) {
    const std::uint64_t changes = db.conn().changeCount(QStringLiteral("房屋信息"));
    try {
        moveHouseBalance(db.conn(), QStringLiteral("09-999"), yuan("5.00"));
        ADD_FAILURE() << "a balance was moved for a house that is not there";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此房屋已不存在！"));
    }
    EXPECT_EQ(db.conn().changeCount(QStringLiteral("房屋信息")), changes);
    EXPECT_EQ(balance("01-101"), yuan("12.50"));
}

// A voucher number is given once: a deleted voucher keeps its number, another day's numbers do
// not count.
TEST_F(HouseBalanceTest, TheNextVoucherNumberPassesTheDaysDeletedVouchers) {
    EXPECT_EQ(nextVoucherNumber(*db.dm), QStringLiteral("PZ2405060001"));
    TestData data(db.conn());
    data.voucher("PZ2405050007", "01-101", "2024-05-05").amount("1");
    data.voucher("PZ2405060001", "01-101", "2024-05-06").amount("1");
    data.build();
    EXPECT_EQ(nextVoucherNumber(*db.dm), QStringLiteral("PZ2405060002"));
    runSql(db.conn(), QStringLiteral("insert into [作废预收款] ([收款日期],[凭证号],[门牌号],[金额]) values"
                                     "('2024-05-06','PZ2405060003','01-101',1)"));
    EXPECT_EQ(nextVoucherNumber(*db.dm), QStringLiteral("PZ2405060004"));

    Transaction t(db.conn());
    const WrittenVoucher w = writeBalanceVoucher(
        *db.dm, {QStringLiteral("01-102"), QStringLiteral("李四"), QStringLiteral("预交物业费"), QStringLiteral("李出纳"),
                 yuan("100.00")});
    t.commit();
    EXPECT_EQ(w.number, QStringLiteral("PZ2405060004"));
    EXPECT_EQ(w.date, QStringLiteral("2024-05-06"));
    EXPECT_EQ(w.enteredBy, QStringLiteral("王会计"));
    EXPECT_EQ(w.balanceAfter, yuan("100.00"));
    EXPECT_EQ(firstValue(db.conn(), QStringLiteral("select [门牌号]||'|'||[姓名]||'|'||[摘要]||'|'||[经手人]||'|'||[录入员] "
                                                   "from [预收款] where [凭证号]=:n"),
                         {{"n", w.number}})
                  .toString(),
              QStringLiteral("01-102|李四|预交物业费|李出纳|王会计"));
}

}  // namespace
