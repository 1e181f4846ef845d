// Workstations on the database server lock only what each operation changes: a payment, a
// prepayment and an other charge of one house go through while a fee batch of other houses is
// still being written, two payments of
// the same house go one after the other (its balance adds up), and workstations drawing numbers
// of one daily series at the same time never get the same number or leave one out. (On the file
// one writer at a time does all this: the tests run in the server run only.)
#include "billing/batch_ledger.h"
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "estate/house_account.h"
#include "storage/audit_chain.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

const QString kWaitedFor = QStringLiteral("所选费用已缴或已删除，请重新选择业主！");

class RowLocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsOnServer()) GTEST_SKIP() << "one writer at a time on the file";
        setTodayForTesting(QDate(2024, 5, 6));
        setCurrentOperator(QStringLiteral("王会计"));
        db.openAnother(other);
    }
    void TearDown() override {
        if (!testsOnServer()) return;
        other.closeDatabase();
        setTodayForTesting({});
        setCurrentOperator({});
    }

    Connection& conn() { return db.conn(); }
    void addHouse(const QString& house, double balance) {
        runSql(conn(), QStringLiteral("insert into [房屋信息] ([门牌号],[业主名称],[帐户余额]) values(:mph,'张三',:ye)"),
               {{"mph", house}, {"ye", balance}});
    }
    void addFee(const QString& house, const QString& item, double amount) {
        runSql(conn(),
               QStringLiteral("insert into [物业费明细] ([门牌号],[业主姓名],[费项名称],[应交费用],[上次日期],[本次日期],"
                              "[交费限期],[是否已缴],[单据编号]) values(:mph,'张三',:fx,:je,'2024-05-01','2024-05-31',"
                              "'2024-05-31',0,'')"),
               {{"mph", house}, {"fx", item}, {"je", amount}});
    }
    // A counter with the house loaded and only the rows of `item` ticked.
    static void load(FeeCollection& counter, const QString& house, const QString& item, const QString& method) {
        counter.prepare();
        counter.loadHouse(house);
        counter.setSelection(false, {}, true, item);
        counter.setMethod(method);
        counter.setAmount(counter.figures().due);
    }
    qlonglong count(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        return firstValue(conn(), sql, params).toLongLong();
    }

    TestDatabase db;      // workstation A
    TzavuriDMForm other;  // workstation B
};

}  // namespace

TEST_F(RowLocksTest, CountersOfOtherHousesGoOnWhileAFeeBatchIsBeingWritten) {
    addHouse(QStringLiteral("P-101"), 0);
    addFee(QStringLiteral("P-101"), QStringLiteral("物业费"), 30.00);
    FeeCollection counter(other);
    load(counter, QStringLiteral("P-101"), QStringLiteral("物业费"), QStringLiteral("现金"));
    // Waiting for the batch would end in a refusal, long before the batch is done.
    other.mainADOC.setBusyTimeout(2000);

    BatchItem item;
    item.item = QStringLiteral("物业费");
    item.newLedger = true;
    const QString ledger = QStringLiteral("2024年5月物业费");
    std::vector<BatchFeeRow> rows;
    for (int i = 0; i < 20000; ++i)
        rows.push_back({QStringLiteral("东苑"), QStringLiteral("1号楼"), QStringLiteral("H-%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("业主"), QString(), 1, 1, UnitPrice::fromDouble(1.5), 1, 1, 1, Money::fromFen(150),
                        FeePeriod{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), QStringLiteral("2024-06-15")}});
    {
        // The batch has written its rows and its transaction is still open.
        Transaction batch(conn(), Transaction::Lock::Rows);
        ASSERT_TRUE(batch_ledger::claimLedger(conn(), item, ledger).ok);
        batch_ledger::writeLedgerAndRows(conn(), item, ledger, QString(), rows);

        const PaymentResult paid = counter.pay(QStringLiteral("青禾"));
        EXPECT_EQ(paid.receiptNumber, QStringLiteral("SF2405060001"));
        // A prepayment and an other charge of the house go through as well.
        VoucherInput deposit;
        deposit.voucherNumber = QStringLiteral("PZ2405060001");
        deposit.houseNumber = QStringLiteral("P-101");
        deposit.ownerName = QStringLiteral("张三");
        deposit.handler = QStringLiteral("李出纳");
        deposit.amount = Money::fromFen(5000);
        SavedVoucher voucher;
        ASSERT_TRUE(saveVoucher(other, deposit, &voucher).ok);
        EXPECT_EQ(voucher.balanceAfter.toString(), QStringLiteral("50.00"));
        OtherChargeInput charge;
        charge.houseNumber = QStringLiteral("P-101");
        charge.payer = QStringLiteral("张三");
        charge.item = QStringLiteral("门禁卡");
        charge.method = QStringLiteral("现金");
        charge.due = charge.paid = Money::fromFen(2000);
        SavedCharge saved;
        ASSERT_TRUE(saveOtherCharge(other, charge, &saved).ok);
        EXPECT_EQ(saved.number, QStringLiteral("LS2405060001"));

        // A writer that does not lock its own rows still waits for the batch, as ever.
        other.mainADOC.setBusyTimeout(300);
        try {
            Transaction alone(other.mainADOC);
            ADD_FAILURE() << "a one-writer transaction began beside the batch";
        } catch (const DbError& e) {
            EXPECT_EQ(e.summary(), kDatabaseBusyMessage);
        }
        batch.commit();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] where [档案名称]=:d"), {{"d", ledger}}), 20000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] where [门牌号]='P-101' and [单据编号]='SF2405060001'")), 1);
    // The money record holds both operations in one unbroken chain.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [操作日志] where [单据编号] in (:d,'SF2405060001','PZ2405060001',"
                                   "'LS2405060001')"),
                    {{"d", ledger}}),
              4);
    EXPECT_FALSE(firstAuditChainBreak(conn()).has_value());
}

TEST_F(RowLocksTest, TwoPaymentsOfOneHouseGoOneAfterTheOther) {
    struct Case {
        const char* secondItem;  // what the second workstation ticks
        bool secondPaid;
        const char* balanceAfter;
    };
    const Case cases[] = {
        {"水费", true, "30.00"},     // another row: both paid from the balance, 100 − 30 − 40
        {"物业费", false, "70.00"},  // the same row: the second finds it paid and writes nothing
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondItem);
        const QString house = QStringLiteral("H-%1").arg(++n);
        addHouse(house, 100.00);
        addFee(house, QStringLiteral("物业费"), 30.00);
        addFee(house, QStringLiteral("水费"), 40.00);
        FeeCollection first(*db.dm), second(other);
        load(first, house, QStringLiteral("物业费"), kPrepaidMethod);
        load(second, house, QString::fromUtf8(c.secondItem), kPrepaidMethod);
        const qlonglong receiptsBefore = count(QStringLiteral("select count(*) from [收款单]"));

        // The first payment is written and not yet committed when the second one begins.
        auto held = std::make_unique<Transaction>(conn(), Transaction::Lock::Rows);
        first.pay(QStringLiteral("青禾"));
        std::atomic<bool> committed{false};
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            committed = true;
            held->commit();
        });
        bool secondPaid = false;
        try {
            second.pay(QStringLiteral("青禾"));
            secondPaid = true;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), kWaitedFor);
        }
        // It went on only once the first was committed.
        EXPECT_TRUE(committed.load());
        commit.join();
        held.reset();

        EXPECT_EQ(secondPaid, c.secondPaid);
        EXPECT_EQ(houseBalance(conn(), house), *Money::parse(QString::fromUtf8(c.balanceAfter)));
        EXPECT_EQ(count(QStringLiteral("select count(*) from [收款单]")) - receiptsBefore, c.secondPaid ? 2 : 1);
        // Every paid row belongs to a receipt of the house, each receipt to its own rows.
        EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] f where f.[门牌号]=:mph and f.[是否已缴]<>0 and not "
                                       "exists (select 1 from [收款单] s where s.[单据编号]=f.[单据编号] and s.[门牌号]=:mph)"),
                        {{"mph", house}}),
                  0);
        EXPECT_EQ(count(QStringLiteral("select count(distinct [单据编号]) from [物业费明细] where [门牌号]=:mph and [是否已缴]<>0"),
                        {{"mph", house}}),
                  c.secondPaid ? 2 : 1);
    }
}

TEST_F(RowLocksTest, TwoBatchesSavingUnderOneNewNameGoOneAfterTheOtherAndTheSecondIsRefused) {
    BatchItem item;
    item.item = QStringLiteral("物业费");
    item.newLedger = true;
    const QString ledger = QStringLiteral("2024年5月物业费");
    const std::vector<BatchFeeRow> rows{{QStringLiteral("东苑"), QStringLiteral("1号楼"), QStringLiteral("H-1"), QStringLiteral("业主"),
                                         QString(), 1, 1, UnitPrice::fromDouble(1.5), 1, 1, 1, Money::fromFen(150),
                                         FeePeriod{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"),
                                                   QStringLiteral("2024-06-15")}}};
    // Both workstations checked the name before saving: it was free.
    ASSERT_TRUE(batch_ledger::checkName(conn(), ledger).ok);
    ASSERT_TRUE(batch_ledger::checkName(other.mainADOC, ledger).ok);

    auto first = std::make_unique<Transaction>(conn(), Transaction::Lock::Rows);
    ASSERT_TRUE(batch_ledger::claimLedger(conn(), item, ledger).ok);
    batch_ledger::writeLedgerAndRows(conn(), item, ledger, QString(), rows);
    std::atomic<bool> committed{false};
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        committed = true;
        first->commit();
    });
    Outcome second;
    {
        Transaction t(other.mainADOC, Transaction::Lock::Rows);
        second = batch_ledger::claimLedger(other.mainADOC, item, ledger);
    }
    EXPECT_TRUE(committed.load());
    commit.join();
    first.reset();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, scwyf_text::kLedgerNameInUse);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费档案] where [档案名称]=:d"), {{"d", ledger}}), 1);
}

TEST_F(RowLocksTest, FourWorkstationsDrawingOneSeriesGetEveryNumberOnceAndInTurn) {
    constexpr int kStations = 4, kEach = 25;
    const QDate day = today();
    std::vector<std::unique_ptr<Connection>> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.push_back(std::make_unique<Connection>());
        db.openAnother(*stations.back());
    }
    std::mutex m;
    QStringList failures;
    std::vector<std::thread> threads;
    for (auto& station : stations)
        threads.emplace_back([&, c = station.get()] {
            for (int i = 0; i < kEach; ++i) {
                try {
                    Transaction t(*c, Transaction::Lock::Rows);
                    const QString number = nextDocumentNumber(
                        *c, QStringLiteral("LS"), QStringLiteral("select max([单据编号]) from [收款其它单号] where [收费日期]=:sfrq"),
                        QStringLiteral("sfrq"), dateText(day), day);
                    runSql(*c, QStringLiteral("insert into [收款其它单号] ([收费日期],[单据编号]) values(:sfrq,:djbh)"),
                           {{"sfrq", dateText(day)}, {"djbh", number}});
                    t.commit();
                } catch (const std::exception& e) {
                    std::lock_guard lock(m);
                    failures << QString::fromUtf8(e.what());
                }
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, QStringList());

    // Each of the day's numbers 1 to 100, once.
    std::set<int> sequences;
    Statement numbers(conn(), QStringLiteral("select [单据编号] from [收款其它单号]"));
    int rows = 0;
    while (numbers.step()) {
        ++rows;
        sequences.insert(sequenceOf(numbers.value(0).toString(), QStringLiteral("LS"), day));
    }
    EXPECT_EQ(rows, kStations * kEach);
    ASSERT_EQ(int(sequences.size()), kStations * kEach);
    EXPECT_EQ(*sequences.begin(), 1);
    EXPECT_EQ(*sequences.rbegin(), kStations * kEach);
}
