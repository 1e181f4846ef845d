// Two counters collecting fees on one database file at once: each has its own working list and
// its own bill lines, and a payment that cannot get the file waits, then is refused whole.
#include "collection/fee_collection.h"

#include "collection/collection_datasets.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <tuple>

#include <gtest/gtest.h>

namespace {

// Returns the bill lines of one counter as "item amount", such as "物业费 20.00". The dataset is
// closed and opened first so that it reads the rows as they are now, and it is left closed.
QStringList billLines(TzavuriDMForm& dm) {
    Dataset* lines = ADODS_tmpjfdmx(dm);
    lines->close();
    lines->open();
    QStringList out;
    for (int r = 0; r < lines->recordCount(); ++r)
        out << lines->value(r, QStringLiteral("费项名称")).toString() + QLatin1Char(' ') +
                   formatMoney(lines->value(r, QStringLiteral("费用金额")).toDouble());
    lines->close();
    return out;
}

// Both counters live in one process but hold separate connections to the same file: db.dm is
// counter A and b is counter B.
class TwoCountersTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("several programs on one file");
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        TestData data(db.conn());
        data.house("A-101").owner("张三").balance(Money());
        data.house("B-202").owner("李四").balance(Money());
        // Each house gets one unpaid fee with its own item and amount, so a total or a bill line
        // tells at once which house it belongs to.
        for (auto [house, item, amount] : {std::tuple{"A-101", "物业费", "20.00"}, std::tuple{"B-202", "水费", "7.00"}})
            data.fee(house, item).owner("业主").amount(amount).period("2024-03-01", "2024-03-31").paid(false).receipt("");
        data.build();
        // B opens the file by A's path and key, after the houses and fees have been written.
        b.openDatabase(db.path, db.key);
    }
    void TearDown() override {
        b.closeDatabase();
        setTodayForTesting(QDate());
    }
    // Gives the receipt number on the house's paid fee row, or an invalid QVariant when no row is
    // paid; the tests use isValid() to tell the two apart.
    QVariant paidBy(const QString& house) {
        Statement st(db.conn(), QStringLiteral("select [单据编号] from [物业费明细] where [门牌号]=:mph and [是否已缴]<>0"));
        st.bind(QStringLiteral("mph"), house);
        return st.scalar();
    }

    TestDatabase db;   // counter A
    TzavuriDMForm b;   // counter B
};

}  // namespace

TEST_F(TwoCountersTest, EachCounterPaysAndPrintsOnlyItsOwnHouse) {
    FeeCollection counterA(*db.dm), counterB(b);
    counterA.prepare();
    counterB.prepare();
    counterA.loadHouse(QStringLiteral("A-101"));
    counterB.loadHouse(QStringLiteral("B-202"));  // must not touch A's working list

    ASSERT_EQ(counterA.workList()->recordCount(), 1);
    const PaymentResult paidA = counterA.pay(QStringLiteral("青禾"));
    EXPECT_EQ(paidA.bill.total, QStringLiteral("20.00"));
    EXPECT_EQ(paidBy(QStringLiteral("A-101")).toString(), paidA.receiptNumber);
    // A's payment must leave B's house unpaid although B has it loaded and ready.
    EXPECT_FALSE(paidBy(QStringLiteral("B-202")).isValid());

    const PaymentResult paidB = counterB.pay(QStringLiteral("青禾"));
    EXPECT_EQ(paidB.bill.total, QStringLiteral("7.00"));
    // Both numbers are drawn on the same day from one file, so the counters must not both hand out
    // the first.
    EXPECT_NE(paidA.receiptNumber, paidB.receiptNumber);
    EXPECT_EQ(paidBy(QStringLiteral("B-202")).toString(), paidB.receiptNumber);

    // Each bill prints its own counter's lines, even after the other counter's payment.
    EXPECT_EQ(billLines(*db.dm), QStringList{QStringLiteral("物业费 20.00")});
    EXPECT_EQ(billLines(b), QStringList{QStringLiteral("水费 7.00")});
}

TEST_F(TwoCountersTest, PaymentBehindALockThatNeverClearsIsRefusedWhole) {
    FeeCollection counterA(*db.dm);
    counterA.prepare();
    counterA.loadHouse(QStringLiteral("A-101"));
    // In SQLite, BEGIN IMMEDIATE takes the write lock at once, without any change being made, so A
    // can still read but cannot write.
    b.mainADOC.exec(QStringLiteral("BEGIN IMMEDIATE"));  // B's write never ends
    // A waits at most 300 ms for the lock, which keeps the test short; the wait has to run out
    // before the error is raised.
    db.conn().setBusyTimeout(300);
    try {
        counterA.pay(QStringLiteral("青禾"));
        FAIL() << "paid through a held lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(), QStringLiteral("数据库正被其他操作员使用，请稍后再试。"));
    }
    // The lock is released before the checks. B changed nothing, so whatever they find would have
    // come from A.
    b.mainADOC.exec(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(paidBy(QStringLiteral("A-101")).isValid());
    // Neither the fee row nor the receipt table may show a trace of the attempt. The working list
    // of counterA must survive too, as the retry below pays without loading the house again.
    EXPECT_EQ(Statement(db.conn(), QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 0);
    // Once the file is free the same payment goes through.
    EXPECT_EQ(counterA.pay(QStringLiteral("青禾")).bill.total, QStringLiteral("20.00"));
}
