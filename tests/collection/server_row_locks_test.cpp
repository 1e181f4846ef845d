// Workstations on the database server lock only what each operation changes: a payment, a
// prepayment and an other charge of one house, and the reversal, the deletes and the vacating
// refund of one house, go through while a fee batch of other houses is still being written; two
// operations on the same house go one after the other (its balance adds up), and workstations drawing numbers
// of one daily series at the same time never get the same number or leave one out. (On the file
// one writer at a time does all this: the tests run in the server run only.)
#include "billing/batch_ledger.h"
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/receipts.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "common/stale_write.h"
#include "estate/house_account.h"
#include "register/house_readings.h"
#include "register/owner_movein.h"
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
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace {

const QString kBatchLedger = QStringLiteral("2024年5月物业费");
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
    qint64 fenOf(const QString& sql, const QString& house) {
        return qRound64(firstValue(conn(), sql, {{"mph", house}}).toDouble() * 100);
    }
    // Workstation A pays the house's 物业费 from its balance; the receipt's number.
    QString payFromBalance(const QString& house) {
        FeeCollection counter(*db.dm);
        load(counter, house, QStringLiteral("物业费"), kPrepaidMethod);
        return counter.pay(QStringLiteral("青禾")).receiptNumber;
    }
    // Workstation A does `first` in a transaction it holds open for 400 ms; B's `second` begins
    // meanwhile and must go on only once A has committed. Whether the second went through; the
    // refusal it met otherwise is left in `refusal`.
    bool secondInTurn(const std::function<void()>& first, const std::function<void()>& second, QString* refusal) {
        auto held = std::make_unique<Transaction>(conn(), Transaction::Lock::Rows);
        first();
        std::atomic<bool> committed{false};
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            committed = true;
            held->commit();
        });
        bool done = false;
        try {
            second();
            done = true;
        } catch (const AppError& e) {
            *refusal = e.message();
        }
        EXPECT_TRUE(committed.load());
        commit.join();
        return done;
    }
    // 20,000 new fee rows of other houses, written and not yet committed: the batch's transaction
    // stays open while `during` runs on workstation B.
    void whileABatchIsOpen(const std::function<void()>& during) {
        BatchItem item;
        item.item = QStringLiteral("物业费");
        item.newLedger = true;
        const QString ledger = kBatchLedger;
        std::vector<BatchFeeRow> rows;
        for (int i = 0; i < 20000; ++i)
            rows.push_back({QStringLiteral("东苑"), QStringLiteral("1号楼"), QStringLiteral("H-%1").arg(i, 5, 10, QLatin1Char('0')),
                            QStringLiteral("业主"), QString(), 1, 1, UnitPrice::fromDouble(1.5), 1, 1, 1,
                            Money::fromFen(150),
                            FeePeriod{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), QStringLiteral("2024-06-15")}});
        Transaction batch(conn(), Transaction::Lock::Rows);
        ASSERT_TRUE(batch_ledger::claimLedger(conn(), item, ledger).ok);
        batch_ledger::writeLedgerAndRows(conn(), item, ledger, QString(), rows);
        during();
        batch.commit();
        EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] where [档案名称]=:d"), {{"d", ledger}}), 20000);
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

    const QString ledger = kBatchLedger;
    // The batch has written its rows and its transaction is still open.
    whileABatchIsOpen([&] {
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
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] where [档案名称]=:d"), {{"d", ledger}}), 20000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] where [门牌号]='P-101' and [单据编号]='SF2405060001'")), 1);
    // The money record holds both operations in one unbroken chain.
    EXPECT_EQ(count(QStringLiteral("select count(*) from [操作日志] where [单据编号] in (:d,'SF2405060001','PZ2405060001',"
                                   "'LS2405060001')"),
                    {{"d", ledger}}),
              4);
    EXPECT_FALSE(firstAuditChainBreak(conn()).has_value());
}

TEST_F(RowLocksTest, OneHouseMoneyOperationsGoOnWhileAFeeBatchIsBeingWritten) {
    const QString reason = QStringLiteral("录错");
    struct Case {
        const char* name;
        double balance;  // the house's balance to begin with
        // Workstation A's earlier work on the house; what it returns is handed to the operation.
        std::function<QString(const QString& house)> before;
        std::function<void(const QString& house, const QString& what)> operation;  // on workstation B
        const char* balanceAfter;
        int unpaidRowsAfter, receiptsAfter, vouchersAfter;
        const char* ownerAfter;
    };
    const std::vector<Case> cases = {
        {"反结账", 100, [&](const QString& h) { return payFromBalance(h); },
         [&](const QString&, const QString& receipt) { ReceiptBook(other).reverse(receipt, reason); }, "100.00", 1, 0, 0, "张三"},
        {"删除预收款", 0,
         [&](const QString& h) {
             VoucherInput deposit;
             deposit.voucherNumber = QStringLiteral("PZ2405060001");
             deposit.houseNumber = h;
             deposit.ownerName = QStringLiteral("张三");
             deposit.handler = QStringLiteral("李出纳");
             deposit.amount = Money::fromFen(5000);
             SavedVoucher saved;
             EXPECT_TRUE(saveVoucher(*db.dm, deposit, &saved).ok);
             return firstValue(conn(), QStringLiteral("select [编号] from [预收款] where [凭证号]=:pz"),
                               {{"pz", saved.input.voucherNumber}})
                 .toString();
         },
         [&](const QString&, const QString& key) { EXPECT_TRUE(deleteVoucher(other, key.toLongLong(), reason)); }, "0.00", 1,
         0, 0, "张三"},
        {"删除其它收费", 0,
         [&](const QString& h) {
             OtherChargeInput charge;
             charge.houseNumber = h;
             charge.payer = QStringLiteral("张三");
             charge.item = QStringLiteral("门禁卡");
             charge.method = QStringLiteral("现金");
             charge.due = charge.paid = Money::fromFen(2000);
             SavedCharge saved;
             EXPECT_TRUE(saveOtherCharge(*db.dm, charge, &saved).ok);
             return saved.number;
         },
         [&](const QString&, const QString& number) { EXPECT_TRUE(deleteOtherCharge(other, number, reason)); }, "0.00", 1, 0,
         0, "张三"},
        {"置空退款", 80, [](const QString&) { return QString(); },
         [&](const QString& h, const QString&) { EXPECT_TRUE(vacateHouse(other, h).ok); }, "0.00", 1, 0, 1, ""},
        {"删除费用", 0, [](const QString&) { return QString(); },
         [&](const QString& h, const QString&) {
             FeeCollection counter(other);
             load(counter, h, QStringLiteral("物业费"), QStringLiteral("现金"));
             counter.deleteCurrent();
         },
         "0.00", 0, 0, 0, "张三"},
        {"入住登记", 0, [](const QString&) { return QString(); },
         [&](const QString& h, const QString&) {
             OccupantValues v;
             v.houseNumber = h;
             v.name = QStringLiteral("李四");
             v.useState = QStringLiteral("自用");
             v.moveInDate = QStringLiteral("2024-05-06");
             EXPECT_TRUE(saveOccupant(other, v).ok);
         },
         "0.00", 1, 0, 0, "李四"},
        {"住户表读数", 0, [](const QString&) { return QString(); },
         [&](const QString& h, const QString&) { HouseReadings(other).prepare(h); }, "0.00", 1, 0, 0, "张三"},
    };
    std::vector<QString> houses, handed;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        houses.push_back(QStringLiteral("P-%1").arg(i + 1));
        addHouse(houses.back(), cases[i].balance);
        addFee(houses.back(), QStringLiteral("物业费"), 30.00);
        handed.push_back(cases[i].before(houses.back()));
    }
    // Waiting for the batch would end in a refusal, long before the batch is done.
    other.mainADOC.setBusyTimeout(2000);
    whileABatchIsOpen([&] {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            try {
                cases[i].operation(houses[i], handed[i]);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "waited for the batch: " << e.what();
            }
        }
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Case& c = cases[i];
        EXPECT_EQ(houseBalance(conn(), houses[i]), *Money::parse(QString::fromUtf8(c.balanceAfter)));
        EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] where [门牌号]=:mph and [是否已缴]=0"),
                        {{"mph", houses[i]}}),
                  c.unpaidRowsAfter);
        EXPECT_EQ(count(QStringLiteral("select count(*) from [收款单] where [门牌号]=:mph"), {{"mph", houses[i]}}),
                  c.receiptsAfter);
        EXPECT_EQ(count(QStringLiteral("select count(*) from [预收款] where [门牌号]=:mph"), {{"mph", houses[i]}}),
                  c.vouchersAfter);
        EXPECT_EQ(firstValue(conn(), QStringLiteral("select [业主名称] from [房屋信息] where [门牌号]=:mph"),
                             {{"mph", houses[i]}})
                      .toString(),
                  QString::fromUtf8(c.ownerAfter));
    }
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
        QString refusal;
        const bool secondPaid = secondInTurn([&] { first.pay(QStringLiteral("青禾")); },
                                             [&] { second.pay(QStringLiteral("青禾")); }, &refusal);
        if (!secondPaid) {
            EXPECT_EQ(refusal, kWaitedFor);
        }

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

TEST_F(RowLocksTest, TwoMoneyOperationsOnOneHouseGoOneAfterTheOtherAndTheBooksAddUp) {
    // The house begins with 100.00 on its balance, pays its 物业费 (30.00) from it by receipt R and
    // owes its 水费 (40.00). Workstation A does its operation and holds it uncommitted; B's
    // operation on the same house begins meanwhile.
    enum class Op { Reverse, PayWater, Vacate, DeleteWater };
    struct Case {
        Op first, second;
        bool secondDone;
        const char* balanceAfter;
    };
    const Case cases[] = {
        {Op::Reverse, Op::Reverse, false, "100.00"},     // the second finds R reversed already
        {Op::PayWater, Op::Reverse, true, "60.00"},      // 100 − 30 − 40 + 30
        {Op::Vacate, Op::Reverse, true, "0.00"},         // R's 30.00 goes back to the payer, not to the empty house
        {Op::Reverse, Op::Vacate, true, "0.00"},         // the refund is the whole 100.00
        {Op::DeleteWater, Op::PayWater, false, "70.00"}, // the row is gone: nothing paid
    };
    const auto run = [&](Op op, TzavuriDMForm& dm, FeeCollection& counter, const QString& house, const QString& receipt) {
        switch (op) {
        case Op::Reverse: ReceiptBook(dm).reverse(receipt, QStringLiteral("录错")); break;
        case Op::PayWater: counter.pay(QStringLiteral("青禾")); break;
        case Op::Vacate: ASSERT_TRUE(vacateHouse(dm, house).ok); break;
        case Op::DeleteWater: counter.deleteCurrent(); break;
        }
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString house = QStringLiteral("S-%1").arg(++n);
        SCOPED_TRACE(house.toStdString());
        addHouse(house, 100.00);
        addFee(house, QStringLiteral("物业费"), 30.00);
        addFee(house, QStringLiteral("水费"), 40.00);
        const QString receipt = payFromBalance(house);
        FeeCollection first(*db.dm), second(other);
        load(first, house, QStringLiteral("水费"), kPrepaidMethod);
        load(second, house, QStringLiteral("水费"), kPrepaidMethod);

        QString refusal;
        const bool secondDone = secondInTurn([&] { run(c.first, *db.dm, first, house, receipt); },
                                             [&] { run(c.second, other, second, house, receipt); }, &refusal);
        if (!secondDone) {
            EXPECT_TRUE(refusal == kWaitedFor || refusal == changedElsewhereMessage(stale_what::kReceipt))
                << refusal.toStdString();
        }

        EXPECT_EQ(secondDone, c.secondDone);
        EXPECT_EQ(houseBalance(conn(), house), *Money::parse(QString::fromUtf8(c.balanceAfter)));
        // The books add up: the balance is what it began with, plus the vouchers (the refunds are
        // negative ones), less what the receipts still standing took from it.
        const qint64 vouchers = fenOf(QStringLiteral("select coalesce(sum([金额]),0) from [预收款] where [门牌号]=:mph"), house);
        const qint64 taken = fenOf(QStringLiteral("select coalesce(sum([实收金额]),0) from [收款单] where [门牌号]=:mph and "
                                                  "[收款方式]='预收款'"),
                                   house);
        EXPECT_EQ(houseBalance(conn(), house), Money::fromFen(10000 + vouchers - taken));
        // No paid row is left without its standing receipt.
        EXPECT_EQ(count(QStringLiteral("select count(*) from [物业费明细] f where f.[门牌号]=:mph and f.[是否已缴]<>0 and not "
                                       "exists (select 1 from [收款单] s where s.[单据编号]=f.[单据编号])"),
                        {{"mph", house}}),
                  0);
    }
    EXPECT_FALSE(firstAuditChainBreak(conn()).has_value());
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
