// The money record 操作日志: each operation on money writes its row in its own transaction, the
// window lists and totals them, and the record agrees with the receipts and the daily report.
#include "billing/fee_batch.h"
#include "books/ledger_unpaid_total.h"
#include "billing/ledger_archive.h"
#include "collection/collection_rate.h"
#include "collection/fee_statements.h"
#include "collection/collected_queries.h"
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/receipts.h"
#include "common/audit_log.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "maintenance/audit_log_window.h"
#include "maintenance/maintenance_reports.h"
#include "register/demo_register.h"
#include "register/fee_setup.h"
#include "register/owner_movein.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/striped_grid.h"
#include "support/refused_write.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const QString kHouse = QStringLiteral("01-101");

// The fixture fixes the day and the operator, which makes numbers and rows predictable: the first
// receipt of 2024-03-15 is SF2403150001. Its members are public so that the functions in the case
// table can reach them.
class AuditLogTest : public ::testing::Test {
public:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        // House 01-101 starts with a balance of 50.00 and three unpaid fees, 120.00 + 30.05 +
        // 120.00 = 270.05. The expected amounts below are worked out from these figures.
        TestData data(conn());
        data.house(kHouse).in("E1", "B1").owner("张三").balance("50");
        data.build();
        addFee("物业费", 120.00, "2024-03-01");
        addFee("水费", 30.05, "2024-03-01");
        addFee("物业费", 120.00, "2024-02-01");
        // This priced item is there for the price change case; no fee row uses it.
        data.item("09", "装修费").method("自定义").price(1.25);
        data.build();
    }
    // The day and the operator are settings outside the fixture, so they are put back for the
    // tests that follow.
    void TearDown() override {
        setTodayForTesting(QDate());
        setCurrentOperator(QString());
    }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }
    void exec(const QString& sql) { conn().exec(sql); }
    qlonglong count(const char* table) {
        return Statement(conn(), QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table))).scalar().toLongLong();
    }
    // Writes one unpaid fee at once. The date serves as start, end and deadline of the period, and
    // the empty receipt number marks the fee as not yet on a receipt.
    void addFee(const char* item, double amount, const char* from) {
        TestData data(conn());
        data.fee(kHouse, item)
            .owner("张三")
            .cycle(1)
            .price(1)
            .usage(1)
            .amount(Money::fromDouble(amount))
            .period(from, from)
            .deadline(from)
            .ledger("三月档案")
            .recordedBy("录入")
            .paid(false)
            .receipt("");
        data.build();
    }
    // 操作类型|门牌号|单据编号|变更前|变更后 of the rows after the first `from`.
    QStringList rowsFrom(qlonglong from) {
        // `from` is exclusive, so passing lastRow() taken before an operation gives just that
        // operation's rows, in the order written. Operator, workstation and time are checked here
        // for each row and left out of the returned text.
        Statement st(conn(), QStringLiteral("select [操作类型],[门牌号],[单据编号],[变更前金额],[变更后金额],[操作人员],[工作站],"
                                            "[操作时间] from [操作日志] where [编号]>:bh order by [编号]"));
        st.bind(QStringLiteral("bh"), from);
        QStringList out;
        while (st.step()) {
            EXPECT_EQ(st.value(5).toString(), QStringLiteral("王会计"));
            EXPECT_EQ(st.value(6).toString(), workstationName());
            EXPECT_FALSE(workstationName().isEmpty());
            // Only the day is compared, as the time of day is not fixed by the fixture.
            EXPECT_TRUE(st.value(7).toString().startsWith(QStringLiteral("2024-03-15 ")));
            // Amounts pass through Money so that they compare as text with two decimals, for
            // instance 0.00 and 270.05.
            out << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                               Money::fromDouble(st.value(3).toDouble()).toString(),
                               Money::fromDouble(st.value(4).toDouble()).toString()}
                       .join('|');
        }
        return out;
    }
    // An empty record gives 0, which rowsFrom() takes as "from the first row".
    qlonglong lastRow() { return Statement(conn(), QStringLiteral("select ifnull(max([编号]),0) from [操作日志]")).scalar().toLongLong(); }

    // Pays the rows that loadHouse() leaves selected, which for the fixture's house is all 270.05.
    // The discount is applied before checkPayment(), so the check sees the reduced amount; a zero
    // discount is not applied at all.
    PaymentResult pay(const QString& method, Money discount = Money()) {
        FeeCollection c(dm());
        c.prepare();
        c.loadHouse(kHouse);
        c.setMethod(method);
        if (!discount.isZero()) { EXPECT_TRUE(c.applyDiscount(discount).ok); }
        EXPECT_TRUE(c.checkPayment().ok) << c.checkPayment().message.toStdString();
        return c.pay(QStringLiteral("青禾物业"));
    }
    // The working-list row of the loaded house's fee item (the list's order within a period is
    // not fixed).
    static int rowOf(FeeCollection& c, const char* item) {
        // Gives the first row of that item, so for 物业费, which the fixture adds twice, it may be
        // either month. The result is -1 when the house has no such row.
        for (int r = 0; r < c.workList()->recordCount(); ++r)
            if (c.workList()->value(r, QStringLiteral("费项名称")).toString() == QString::fromUtf8(item)) return r;
        return -1;
    }
    QString memo;  // a number a case's set-up leaves for its operation
    qint64 voucherKey(const QString& number) {
        return Statement(conn(), QStringLiteral("select [编号] from [预收款] where [凭证号]='%1'").arg(number))
            .scalar().toLongLong();
    }

    TestDatabase db;
};

// One line of the case table. Rows that `setup` writes to the record are not part of `expected`,
// because the mark is taken between `setup` and `run`.
struct OperationCase {
    const char* name;
    std::function<void(AuditLogTest&)> setup;  // what the operation needs, written before it
    std::function<void(AuditLogTest&)> run;    // the operation
    QStringList expected;  // the rows it writes: 操作类型|门牌号|单据编号|变更前|变更后
};

// The fixture on its own, for a table of cases that each need a fresh database.
class AuditLogRun : public AuditLogTest {
public:
    // The base class leaves TestBody pure virtual; this empty one lets the table test create the
    // fixture as a plain object and call SetUp and TearDown itself.
    void TestBody() override {}
};

}  // namespace

// Each operation on money, run on the fixture above, and the rows it leaves.
TEST(AuditLogOperations, EachOperationWritesItsRowsAndNothingWhenItFails) {
    // Each case runs twice on a fresh database: once to compare the rows it writes, and once with
    // writes to 操作日志 refused, to show that the whole operation is rolled back.
    const auto nothing = [](AuditLogTest&) {};
    const std::vector<OperationCase> cases = {
        {"cash payment with a discount", nothing,
         [](AuditLogTest& t) { t.pay(QStringLiteral("现金"), Money::fromFen(5)); },
         {"收款|01-101|SF2403150001|0.00|270.00", "优惠|01-101|SF2403150001|270.05|270.00"}},
        {"payment from the balance", nothing,
         [](AuditLogTest& t) {
             FeeCollection c(t.dm());
             c.prepare();
             c.loadHouse(kHouse);
             // The balance of 50.00 cannot cover 270.05, so everything is deselected and just the
             // 30.05 row is chosen.
             c.clearSelection();
             c.toggle(AuditLogTest::rowOf(c, "水费"));  // 30.05
             c.setMethod(kPrepaidMethod);
             ASSERT_TRUE(c.checkPayment().ok);
             c.pay(QStringLiteral("青禾物业"));
         },
         {"收款|01-101|SF2403150001|0.00|30.05"}},
        {"reversal", [](AuditLogTest& t) { t.memo = t.pay(QStringLiteral("现金")).receiptNumber; },
         [](AuditLogTest& t) { ReceiptBook(t.dm()).reverse(t.memo, QStringLiteral("收错")); },
         {"反结账|01-101|SF2403150001|270.05|0.00"}},
        {"deposit", nothing,
         [](AuditLogTest& t) {
             // 10000 fen is 100.00, which takes the balance from 50.00 to 150.00. For vouchers the
             // record holds the balance before and after, not the amount moved.
             ASSERT_TRUE(saveVoucher(t.dm(), {VoucherKind::Deposit, "PZ", kHouse, "张三", "李会计", "", Money::fromFen(10000)}, nullptr).ok);
         },
         {"预收款存入|01-101|PZ2403150001|50.00|150.00"}},
        {"withdrawal", nothing,
         [](AuditLogTest& t) {
             // 2050 fen is 20.50, so the balance falls from 50.00 to 29.50.
             ASSERT_TRUE(saveVoucher(t.dm(), {VoucherKind::Withdrawal, "PZ", kHouse, "张三", "李会计", "", Money::fromFen(2050)}, nullptr).ok);
         },
         {"预收款支取|01-101|PZ2403150001|50.00|29.50"}},
        {"deleted voucher",
         [](AuditLogTest& t) {
             // The withdrawal made here brings the balance to 29.50; deleting its voucher must
             // bring it back to 50.00. The number is kept in `memo` because the operation runs in
             // a separate function.
             SavedVoucher out;
             ASSERT_TRUE(saveVoucher(t.dm(), {VoucherKind::Withdrawal, "PZ", kHouse, "张三", "李会计", "", Money::fromFen(2050)}, &out).ok);
             t.memo = out.input.voucherNumber;
         },
         [](AuditLogTest& t) { ASSERT_TRUE(deleteVoucher(t.dm(), t.voucherKey(t.memo), QStringLiteral("录错了"))); },
         {"删除预收款|01-101|PZ2403150001|29.50|50.00"}},
        {"other charge", nothing,
         [](AuditLogTest& t) {
             // The record carries the first amount, 25.50, and not the 30.00 that follows it.
             ASSERT_TRUE(saveOtherCharge(t.dm(), {kHouse, "张三", "门禁卡", "现金", "", Money::fromFen(2550), Money::fromFen(3000)}, nullptr).ok);
         },
         {"其它收费|01-101|LS2403150001|0.00|25.50"}},
        {"deleted other charge",
         [](AuditLogTest& t) {
             SavedCharge c;
             ASSERT_TRUE(saveOtherCharge(t.dm(), {kHouse, "张三", "门禁卡", "现金", "", Money::fromFen(2550), Money::fromFen(3000)}, &c).ok);
             t.memo = c.number;
         },
         [](AuditLogTest& t) { ASSERT_TRUE(deleteOtherCharge(t.dm(), t.memo, QStringLiteral("收错了"))); },
         {"删除其它收费|01-101|LS2403150001|25.50|0.00"}},
        {"deleted fee row", nothing,
         [](AuditLogTest& t) {
             FeeCollection c(t.dm());
             c.prepare();
             c.loadHouse(kHouse);
             // deleteCurrent() works on the current row, so the list is first moved to the 水费 row.
             // An unpaid fee has no receipt, and the expected row shows the ledger name in the
             // place of the receipt number.
             c.workList()->moveTo(AuditLogTest::rowOf(c, "水费"));
             c.deleteCurrent();
         },
         {"删除费用|01-101|三月档案|30.05|0.00"}},
        {"vacating refunds the balance", nothing,
         [](AuditLogTest& t) { ASSERT_TRUE(vacateHouse(t.dm(), kHouse).ok); },
         {"置空退款|01-101|PZ2403150001|50.00|0.00"}},
        {"price change", nothing,
         [](AuditLogTest& t) {
             // A price change moves no money, so its row has no house and two zero amounts, with
             // the item code 09 in the number column.
             FeeSetup setup(t.dm());
             ASSERT_TRUE(setup.changePrice({QStringLiteral("09"), QStringLiteral("装修费"), UnitPrice::fromDouble(1.25)},
                                          UnitPrice::fromDouble(1.5))
                            .ok);
         },
         {"调整单价||09|0.00|0.00"}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this fixture's database before the second run builds its own.
            AuditLogRun t;
            t.SetUp();
            c.setup(t);
            // Taken after the set-up, whose own payment or voucher has already written rows.
            const qlonglong from = t.lastRow();
            c.run(t);
            EXPECT_EQ(t.rowsFrom(from), c.expected);
            t.TearDown();
        }
        {
            // The row is written inside the operation's transaction: when it cannot be written,
            // the operation leaves nothing behind.
            AuditLogRun t;
            t.SetUp();
            c.setup(t);
            // Refused only from here on, since a set-up that pays or saves a voucher has to write
            // its own record row first.
            refuseWrites(t.conn(), QStringLiteral("refuse"), QStringLiteral("insert"), QStringLiteral("操作日志"));
            // Row counts of the tables that are not work tables show up anything inserted or
            // deleted by a half-done operation.
            std::map<QString, qint64> before;
            for (const schema::Table& table : schema::tables())
                if (!table.isWorkTable()) before[table.name] = t.count(table.name.toUtf8().constData());
            // Counts miss a changed value, so the balance and owner, the item price, and each
            // fee's paid flag and amount are compared as well. The fixture has a single house and
            // a single priced item, so no condition is needed.
            const QString balance = Statement(t.conn(), QStringLiteral("select [帐户余额]||[业主名称] from [房屋信息]")).scalar().toString();
            const QString price = Statement(t.conn(), QStringLiteral("select [单位价格] from [费项信息]")).scalar().toString();
            const QVariant fees = Statement(t.conn(), QStringLiteral("select group_concat([编号]||'|'||[是否已缴]||'|'||[应交费用]) from [物业费明细]")).scalar();
            // The refused write must surface as a DbError. It leaves the case function before the
            // ASSERT around the call can judge a result.
            bool threw = false;
            try {
                c.run(t);
            } catch (const DbError&) {
                threw = true;
            }
            EXPECT_TRUE(threw);
            std::map<QString, qint64> after;
            // Goes over the names counted before, so both maps have the same keys and differ only
            // where a count changed.
            for (const auto& [name, n] : before) after[name] = t.count(name.toUtf8().constData());
            EXPECT_EQ(after, before);
            EXPECT_EQ(Statement(t.conn(), QStringLiteral("select [帐户余额]||[业主名称] from [房屋信息]")).scalar().toString(), balance);
            EXPECT_EQ(Statement(t.conn(), QStringLiteral("select [单位价格] from [费项信息]")).scalar().toString(), price);
            EXPECT_EQ(Statement(t.conn(), QStringLiteral("select group_concat([编号]||'|'||[是否已缴]||'|'||[应交费用]) from [物业费明细]")).scalar(),
                      fees);
            // A transaction still open would mean the changes were merely pending, not rolled
            // back.
            EXPECT_FALSE(t.conn().inTransaction());
            t.TearDown();
        }
    }
}

TEST_F(AuditLogTest, LedgerSaveAndDeleteRecordTheLedgersUnpaidTotal) {
    // The fixture's house and fees are removed so that the batch covers the demonstration houses
    // alone.
    exec(QStringLiteral("delete from [房屋信息]"));
    exec(QStringLiteral("delete from [物业费明细]"));
    fillDemoRegister(conn(), 6);
    FeeBatch batch(dm());
    batch.prepare();
    batch.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    batch.generateFixed({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("2024-04-30")});
    // Taken after the fees are generated and before they are saved, so the save must give the
    // first row.
    const qlonglong from = lastRow();
    ASSERT_TRUE(batch.save(QStringLiteral("三月物业费"), QString()).ok);
    // Read while the ledger still exists; the same figure is expected as the amount after the save
    // and before the deletion.
    const Money total = unpaidLedgerTotal(conn(), QStringLiteral("三月物业费"));
    // With a zero total the two expected rows would hold 0.00 throughout and prove nothing about
    // the amounts.
    ASSERT_GT(total, Money());
    LedgerArchive archive(batch);
    ASSERT_TRUE(archive.query(QDate(2024, 3, 1), QDate(2024, 3, 31)).ok);
    ASSERT_EQ(archive.ledgers()->recordCount(), 1);
    archive.selectLedger(0);
    ASSERT_TRUE(archive.deleteCurrent().ok);
    EXPECT_EQ(rowsFrom(from), (QStringList{"保存物业费档案||三月物业费|0.00|" + total.toString(),
                                           "删除物业费档案||三月物业费|" + total.toString() + "|0.00"}));
}

// A month with payments, a discount, a payment from the balance, a reversal and an other charge:
// the money record adds up to the receipts that stand and to the daily report, to the fen.
TEST_F(AuditLogTest, TheRecordAgreesWithTheReceiptsAndTheDailyReport) {
    // A second house with no balance and one unpaid fee of 88.88, due on 2024-03-10.
    TestData data(conn());
    data.house("01-102").owner("李四").balance(Money());
    data.fee("01-102", "物业费").amount("88.88").period("2024-03-01", "2024-03-01").deadline("2024-03-10").paid(false)
        .receipt("");
    data.build();
    const PaymentResult discounted = pay(QStringLiteral("现金"), Money::fromFen(105));  // 270.05 − 1.05
    // On a new day the receipt numbers start again at 0001, which is why the next two receipts are
    // SF2403160001 and SF2403160002.
    setTodayForTesting(QDate(2024, 3, 16));
    SavedVoucher deposit;
    // The deposit of 100.00 covers the 88.88 paid from the balance; after the reversal the balance
    // is 100.00 again.
    ASSERT_TRUE(saveVoucher(dm(), {VoucherKind::Deposit, "PZ", QStringLiteral("01-102"), "李四", "李会计", "", Money::fromFen(10000)}, &deposit).ok);
    FeeCollection prepaid(dm());
    prepaid.prepare();
    prepaid.loadHouse(QStringLiteral("01-102"));
    prepaid.setMethod(kPrepaidMethod);
    ASSERT_TRUE(prepaid.checkPayment().ok);
    const PaymentResult fromBalance = prepaid.pay(QStringLiteral("青禾物业"));
    SavedCharge charge;
    ASSERT_TRUE(saveOtherCharge(dm(), {kHouse, "张三", "门禁卡", "现金", "", Money::fromFen(2550), Money::fromFen(2550)}, &charge).ok);
    ReceiptBook(dm()).reverse(fromBalance.receiptNumber, QStringLiteral("业主要求退回"));
    addFee("水费", 12.34, "2024-03-16");
    // House 01-101 has paid its earlier fees, so this payment takes only the new 12.34.
    const PaymentResult later = pay(QStringLiteral("支票"));
    ASSERT_EQ(later.receiptNumber, QStringLiteral("SF2403160002"));  // the voided SF2403160001 is not issued again

    // The daily report of the month.
    ReceiptQuery q(dm());
    q.query(QDate(2024, 3, 1), QDate(2024, 3, 31), ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), {});
    const ReceiptTotals report = receiptTotals(*q.receipts());
    // Three receipts stand: the discounted payment, the other charge and the later payment. The
    // reversed one is left out.
    EXPECT_EQ(report.count, 3);
    // In yuan this is 269.00 + 25.50 + 12.34 = 306.84. The fees before discount are 307.89, and
    // the difference is the discount of 1.05.
    EXPECT_EQ(report.paid, Money::fromFen(27005 - 105 + 2550 + 1234));
    EXPECT_EQ(report.discounts, Money::fromFen(105));
    EXPECT_EQ(report.fees, Money::fromFen(27005 + 2550 + 1234));
    // The voided receipt is listed apart and counted nowhere.
    ASSERT_EQ(q.voided()->recordCount(), 1);
    EXPECT_EQ(q.voided()->value(0, QStringLiteral("单据编号")).toString(), fromBalance.receiptNumber);

    // The record, by operation, through the window's own totals.
    AuditLogQuery log(dm());
    // Each call runs the query again for one operation and returns the totals by value, so earlier
    // results outlast the next call.
    auto total = [&](const QString& op) {
        log.query(QDate(2024, 3, 1), QDate(2024, 3, 31), AuditLogQuery::allOperators(), op, {});
        return log.totals();
    };
    const AuditTotals payments = total(audit_op::kPayment), charges = total(audit_op::kOtherCharge),
                      reversals = total(audit_op::kReversal), discounts = total(audit_op::kDiscount);
    // The reversed payment keeps its 收款 row, so three payments are counted here: two of 01-101 and
    // one of 01-102. The reversal is a row of its own.
    EXPECT_EQ(payments.count, 3);
    EXPECT_EQ(reversals.count, 1);
    // Money in minus money given back is what the report says was taken.
    EXPECT_EQ(payments.change() + charges.change() + reversals.change(), report.paid);
    // The discounts granted, less those of voided receipts (none here), are the report's.
    EXPECT_EQ(-discounts.change(), report.discounts);
    // Receipt by receipt: each standing receipt's 实收金额 is its record's, the voided one nets to 0.
    Statement receipts(conn(), QStringLiteral("select [单据编号],[实收金额] from [收款单]"));
    while (receipts.step()) {
        // Discount rows are left out because the 收款 row already holds the reduced amount; adding
        // them would take the discount off twice. SQLite's total() gives 0 rather than null when
        // no row matches.
        Statement rec(conn(), QStringLiteral("select total([变更后金额]-[变更前金额]) from [操作日志] where [单据编号]=:d "
                                             "and [操作类型] in ('收款','其它收费','反结账')"));
        rec.bind(QStringLiteral("d"), receipts.value(0));
        // Both sides are turned into Money, so the comparison is made in fen and not on
        // floating-point sums.
        EXPECT_EQ(Money::fromDouble(rec.scalar().toDouble()), Money::fromDouble(receipts.value(1).toDouble()))
            << receipts.value(0).toString().toStdString();
    }
    // Without a filter on the operation, +88.88 from the payment and -88.88 from the reversal must
    // cancel out.
    Statement voided(conn(), QStringLiteral("select total([变更后金额]-[变更前金额]) from [操作日志] where [单据编号]=:d"));
    voided.bind(QStringLiteral("d"), fromBalance.receiptNumber);
    EXPECT_EQ(Money::fromDouble(voided.scalar().toDouble()), Money());
    // Balances: the deposit, the payment from it and its reversal leave 01-102 at 100.00.
    log.query(QDate(2024, 3, 1), QDate(2024, 3, 31), AuditLogQuery::allOperators(), AuditLogQuery::allOperations(),
              QStringLiteral("01-102"));
    EXPECT_EQ(log.totals().count, 3);  // 预收款存入, 收款, 反结账
    EXPECT_EQ(Statement(conn(), QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]='01-102'")).scalar().toDouble(), 100.0);

    // The manager's books over the same fees (February's row included, so every discounted row
    // is in range): the collection-rate report, its ageing and the fee summary agree with the
    // daily report and so with the record.
    CollectionRateReport rate(dm());
    // The range begins in February because the discounted receipt also paid February's 120.00.
    rate.compute({QStringLiteral("2024-02-01"), QStringLiteral("2024-03-31"), {}, {}}, QStringLiteral("2024-03-31"));
    const collection_rate::Amounts& books = rate.total();
    // The same 306.84 as the daily report, so the collected figure includes the other charge of
    // 25.50.
    EXPECT_EQ(books.collected(), report.paid);
    EXPECT_EQ(books.discount, report.discounts);
    EXPECT_EQ(books.outstanding(), Money::fromFen(8888));  // the row the reversal made unpaid again
    // The fee was due on 2024-03-10 and the report is drawn up as of 2024-03-31, which makes it 21
    // days late and puts it in the 1 to 30 day group.
    EXPECT_EQ(rate.ageingTotal().ages[int(collection_rate::Age::Days1To30)], books.outstanding());
    EXPECT_EQ(rate.ageingTotal().total(), books.outstanding());
    auto summaryTotal = [&](FeeSummary::Method m, FeeSummary::Status st) {
        FeeSummary summary(dm());
        Dataset* rows = summary.compute(QStringLiteral("2024-02-01"), QStringLiteral("2024-03-31"), m, st, fee_statements::kAllItems);
        // The total is taken before closeAll(), because the rows belong to the summary and are
        // closed with it.
        const Money total = moneyColumnTotal(*rows, fee_statements::kAmount);
        summary.closeAll();
        return total;
    };
    // (These houses belong to no registered building, so the per-building summary has nothing to
    // group them under; the collection-rate test checks it with buildings.)
    for (auto m : {FeeSummary::Method::Rows, FeeSummary::Method::PerHouse})
        EXPECT_EQ(summaryTotal(m, FeeSummary::Status::Unpaid), books.outstanding()) << int(m);
    EXPECT_EQ(summaryTotal(FeeSummary::Method::Rows, FeeSummary::Status::Paid), books.settled);
}

TEST_F(AuditLogTest, TheWindowListsFiltersTotalsAndPrintsTheRecord) {
    // A payment with a discount writes two rows under 王会计; the deposit below adds a third under
    // 李出纳.
    pay(QStringLiteral("现金"), Money::fromFen(5));
    setCurrentOperator(QStringLiteral("李出纳"));
    SavedVoucher v;
    ASSERT_TRUE(saveVoucher(dm(), {VoucherKind::Deposit, "PZ", kHouse, "张三", "李会计", "", Money::fromFen(1000)}, &v).ok);
    exec(QStringLiteral("delete from [操作人员] where [操作人员]='李出纳'"));  // a deleted operator still stands in the record

    TczrzForm form(dm());
    ASSERT_TRUE(form.prepare());
    // Watches the grid's model through every query that follows and reports broken row or reset
    // signals as warnings.
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("操作日志"));
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("noticeLabel"))->text().contains(QStringLiteral("数据清理也不清除")));
    // The deleted operator is still offered, so the record's rows can be filtered by that name.
    EXPECT_TRUE(form.operatorList()->findText(QStringLiteral("李出纳")) >= 0);
    EXPECT_EQ(form.operationList()->itemText(0), QStringLiteral("所有操作"));
    EXPECT_EQ(form.grid()->model()->rowCount(), 3);
    // Before: 0.00 + 270.05 + 50.00 = 320.05. After: 270.00 + 270.00 + 60.00 = 600.00. The change
    // is the difference, 279.95.
    EXPECT_EQ(form.totalsLabel()->text(),
              QStringLiteral("记录数：3    变更前合计：320.05    变更后合计：600.00    变动合计：279.95"));

    struct Filter {
        const char* who;
        const char* what;
        const char* house;
        int rows;
    };
    // The house box matches part of a number, as 101 finds 01-101. The last case shows that the
    // filters combine: both 王会计 and 预收款存入 have rows, but none has the two together.
    for (const Filter& f : {Filter{"李出纳", "所有操作", "", 1}, Filter{"所有操作员", "优惠", "", 1},
                            Filter{"所有操作员", "所有操作", "101", 3}, Filter{"所有操作员", "所有操作", "102", 0},
                            Filter{"王会计", "预收款存入", "", 0}}) {
        SCOPED_TRACE(std::string(f.who) + f.what + f.house);
        form.operatorList()->setCurrentText(QString::fromUtf8(f.who));
        form.operationList()->setCurrentText(QString::fromUtf8(f.what));
        form.houseBox()->setText(QString::fromUtf8(f.house));
        form.query();
        EXPECT_EQ(form.grid()->model()->rowCount(), f.rows);
    }
    // Another month holds none of them.
    form.operatorList()->setCurrentIndex(0);
    form.operationList()->setCurrentIndex(0);
    form.houseBox()->clear();
    form.fromBox()->setDate(QDate(2024, 4, 1));
    form.toBox()->setDate(QDate(2024, 4, 30));
    form.query();
    EXPECT_EQ(form.grid()->model()->rowCount(), 0);

    // The printed list: the rows shown with their totals under the amount columns.
    form.fromBox()->setDate(QDate(2024, 3, 1));
    form.toBox()->setDate(QDate(2024, 3, 31));
    form.query();
    TczrzreportForm report;
    // The dates and the operator name are passed as text for the printed page; the query above has
    // already chosen the rows.
    form.logic().fillReport(report, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("王会计"));
    const report::RenderedReport r = report.render();
    QStringList texts;
    // Gathers the text items of all pages, so the checks below do not depend on where on the page,
    // or on which page, a text is drawn.
    for (const report::Page& p : r.pages)
        for (const report::DrawItem& i : p)
            if (i.kind == report::DrawItem::Kind::Text) texts << i.text;
    EXPECT_EQ(r.rowCount, 3);
    for (const char* expected : {"操作日志", "查询日期：2024-03-01 至 2024-03-31", "记录数：3", "320.05", "600.00", "预收款存入"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    form.done(0);
    // Closing the window must also close the list's dataset, while the form object still exists.
    EXPECT_FALSE(form.logic().list()->isOpen());
}
