// Collecting fee rows against receipts: numbering, figures, discount, balance payments, the
// all-or-nothing save, reversal and reprint.
#include "collection/collected_queries.h"
#include "collection/fee_collection.h"
#include "collection/receipts.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "support/refused_write.h"
#include "support/midnight_clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Most cases work on this house: it starts with 50.00 in its account and four unpaid fee rows,
// while 01-102 next to it has an empty account and a single 3.00 fee.
const QString kHouse = QStringLiteral("01-101");

// Gives each test its own database, two houses with fee rows, a fixed day and a named operator,
// then a prepared FeeCollection. Tests drive `logic` the way the collection window would: load a
// house, change ticks, method, amount or discount, check, pay, and clear for the next payment.
// Results are read back by SQL rather than from `logic` alone, so a figure that is right on screen
// but wrong in the tables still fails.
class FeeCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The day is pinned before anything else because receipt numbers are built from it: 15
        // March 2024 gives the prefix SF240315 that the tests spell out. The operator set next is
        // the name expected later on receipts and on voided receipts.
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        data.house(kHouse).in("E1", "B1").owner("张三").balance("50.00");
        data.house("01-102").in("E1", "B1").owner("李四").balance(Money());
        // Unpaid rows of 01-101 (amounts chosen so that adding doubles would drift).
        addFee(kHouse, "物业费", 0.10, "2024-01-01", "2024-01-31");
        addFee(kHouse, "物业费", 0.20, "2024-02-01", "2024-02-29");
        // The four unpaid rows add up to 0.10 + 0.20 + 100.05 - 5.00 = 95.35, the total most tests
        // start from. Changing an amount here means recomputing the literals throughout the file.
        addFee(kHouse, "水费", 100.05, "2024-02-01", "2024-02-29");
        addFee(kHouse, "水费", -5.00, "2024-03-01", "2024-03-31");  // a credit
        // Already paid, so it must stay out of the work list and the totals; if it leaked in, the
        // owed total would read 105.34 instead of 95.35.
        addFee(kHouse, "物业费", 9.99, "2023-12-01", "2023-12-31", true);  // paid before
        addFee(QStringLiteral("01-102"), "物业费", 3.00, "2024-01-01", "2024-01-31");
        // The queued houses and fees are written here, ahead of prepare(), so the logic starts on
        // a filled database.
        data.build();
        logic.prepare();
    }
    // The pinned day is held outside the fixture, so a null date is passed to keep it from
    // carrying over into the next test.
    void TearDown() override { setTodayForTesting(QDate()); }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }
    // Parameters are named without the colon: {"n", x} fills :n in the statement. The result is
    // the single value the query yields, so callers pass queries such as a count or one column of
    // one receipt.
    QVariant scalar(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), sql);
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        return st.scalar();
    }
    qlonglong count(const char* table) {
        // A table name cannot be a bound parameter, so it is pasted between the brackets; callers
        // pass literal names.
        return scalar(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table))).toLongLong();
    }
    // Queued on `data` until its build().
    void addFee(const QString& house, const char* item, double amount, const char* from, const char* to,
                bool paid = false) {
        // The amount is turned into Money at once, so the double literal goes no further than this
        // call. The end of the period doubles as the deadline. The receipt number is empty text
        // rather than Null, which matters to feeState(): a reversal leaves empty text too, and the
        // two states must compare equal.
        data.fee(house, item)
            .owner("张三")
            .cycle(1)
            .price(1.5)
            .usage(2)
            .amount(Money::fromDouble(amount))
            .period(from, to)
            .deadline(to)
            .ledger("档案")
            .recordedBy("录入")
            .paid(paid)
            .receipt("");
    }
    QString balanceOf(const QString& house) {
        return formatMoney(scalar(QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]=:m"),
                                  {{"m", house}}).toDouble());
    }
    // 编号|是否已缴|交费日期|单据编号 of every fee row, for before/after comparisons.
    QStringList feeState() {
        // Joining text with a Null gives Null in SQL and would wipe out the whole line, hence the
        // ifnull around each column that may be empty. Null shows as the word null and empty text
        // as nothing, so the two stay distinguishable. Ordering by 编号 lets two snapshots be
        // compared line by line.
        QStringList out;
        Statement st(conn(), QStringLiteral("select [编号]||'|'||ifnull(cast([是否已缴] as text),'')||'|'||ifnull([交费日期],'null')"
                                            "||'|'||ifnull([单据编号],'null') from [物业费明细] order by [编号]"));
        while (st.step()) out << st.value(0).toString();
        return out;
    }
    // Finds a row by item and start date together, since both 物业费 and 水费 occur twice for the
    // house. The index refers to the work list as it is now filtered and sorted, so look it up
    // again after a reload or a new selection. A missing row gives -1.
    int rowOf(const char* item, const char* from) {
        Dataset* ds = logic.workList();
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, QStringLiteral("费项名称")).toString() == QString::fromUtf8(item) &&
                ds->value(r, QStringLiteral("起收日期")).toString() == QString::fromUtf8(from))
                return r;
        return -1;
    }

    // The order of these three matters: members are built from top to bottom, `data` needs the
    // connection of `db`, and `logic` needs its data module. They are destroyed in reverse, so the
    // database outlives both users.
    TestDatabase db;
    TestData data{db.conn()};
    FeeCollection logic{dm()};
};

TEST_F(FeeCollectionTest, ReceiptNumbersFollowTheDaysHighestAndRestartEachDay) {
    EXPECT_EQ(logic.figures().receiptNumber, QStringLiteral("SF2403150001"));
    // Another day's numbers and other series do not count.
    exec(QStringLiteral("insert into [收款单号] values('2024-03-14','SF2403140009')"));
    // Same day and a higher counter, but in another table with the LS prefix: the next SF number
    // must still be 0001, not 0006.
    exec(QStringLiteral("insert into [收款其它单号] values('2024-03-15','LS2403150005')"));
    EXPECT_EQ(logic.nextReceiptNumber(), QStringLiteral("SF2403150001"));
    exec(QStringLiteral("insert into [收款单号] values('2024-03-15','SF2403150007')"));
    // 0003 is added after 0007 on purpose. The next number is 0008, from the highest one; counting
    // the day's rows would give 0003 and following the last insert would give 0004.
    exec(QStringLiteral("insert into [收款单号] values('2024-03-15','SF2403150003')"));
    EXPECT_EQ(logic.nextReceiptNumber(), QStringLiteral("SF2403150008"));
    setTodayForTesting(QDate(2024, 3, 16));
    EXPECT_EQ(logic.nextReceiptNumber(), QStringLiteral("SF2403160001"));

    // A payment takes the number of the moment of payment, not the forecast.
    setTodayForTesting(QDate(2024, 3, 15));
    logic.loadHouse(kHouse);
    // prepare() had shown 0001 before 0007 was inserted, yet the payment must get 0008.
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(paid.receiptNumber, QStringLiteral("SF2403150008"));
    EXPECT_EQ(scalar(QStringLiteral("select [收费日期] from [收款单号] where [单据编号]='SF2403150008'")).toString(),
              QStringLiteral("2024-03-15"));
    // Clearing also renews the number on display, which now counts the 0008 just used.
    logic.clearForNextPayment();
    EXPECT_EQ(logic.figures().receiptNumber, QStringLiteral("SF2403150009"));
}

// A payment made as the clock passes midnight belongs to one day: its number, its receipt, the
// paid rows and the audit rows all carry the moment it read once.
TEST_F(FeeCollectionTest, APaymentAtMidnightBelongsToOneDay) {
    logic.loadHouse(kHouse);
    PaymentResult paid;
    {
        // The clock lives in its own block so that it covers pay() and nothing else; loading
        // before it and the queries after it run outside its reach.
        MidnightClock clock(QDate(2024, 3, 15), QDate(2024, 3, 15));
        paid = logic.pay(QStringLiteral("青禾物业"));
    }
    ASSERT_FALSE(paid.receiptNumber.isEmpty());
    // The expected day is taken from the number itself, so either side of midnight is accepted as
    // long as everything agrees. SF2403150001 gives 240315, then 20240315, then 2024-03-15.
    const QString day = QStringLiteral("20") + paid.receiptNumber.mid(2, 6);  // SFyyMMdd…
    const QString stamped = QStringLiteral("%1-%2-%3").arg(day.left(4), day.mid(4, 2), day.mid(6, 2));
    // Union all keeps equal days from different tables as separate entries. The distinct on the
    // fee rows folds them into one entry if they agree; rows paid on two different days would give
    // two entries, and one of them would fail below.
    const QStringList days = readTexts(conn(), QStringLiteral(
        "select substr([收费日期],1,10) from [收款单号] union all select substr([收费日期],1,10) from [收款单] "
        "union all select distinct substr([交费日期],1,10) from [物业费明细] where [单据编号]=:n "
        "union all select substr([操作时间],1,10) from [操作日志] where [单据编号]=:n"),
        {{"n", paid.receiptNumber}});
    // One number, one receipt, one fee date and at least one audit row make four. Without this
    // check a table that yielded no row would go unnoticed, since the loop tests just what it is
    // given.
    ASSERT_GE(days.size(), 4);
    for (const QString& d : days) EXPECT_EQ(d, stamped) << days.join(',').toStdString();
}

TEST_F(FeeCollectionTest, LoadingListsTheUnpaidRowsNewestFirstWithExactTotals) {
    logic.loadHouse(kHouse);
    // A reference, not a copy: the later checks through `f` see the figures change after each
    // toggle, setAmount() and clearSelection().
    const CollectionFigures& f = logic.figures();
    Dataset* ds = logic.workList();
    ASSERT_EQ(ds->recordCount(), 4);
    // The list is sorted by end date with the latest first, so the credit of March leads and the
    // January fee closes it.
    EXPECT_EQ(ds->value(0, QStringLiteral("到期日期")).toString(), QStringLiteral("2024-03-31"));
    EXPECT_EQ(ds->value(3, QStringLiteral("到期日期")).toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(f.ownerName, QStringLiteral("张三"));
    EXPECT_EQ(f.balance.toString(), QStringLiteral("50.00"));
    EXPECT_EQ(f.owedCount, 4);
    EXPECT_EQ(f.owedTotal.toString(), QStringLiteral("95.35"));
    EXPECT_EQ(f.selectedCount, 4);
    EXPECT_EQ(f.due.toString(), QStringLiteral("95.35"));
    EXPECT_EQ(f.amount.toString(), QStringLiteral("95.35"));
    // Loading sets the amount equal to what is due, so there is no change to give until another
    // amount is entered.
    EXPECT_TRUE(f.change().isZero());

    // Unticking the credit raises the amount due; the owed figures stay.
    logic.toggle(rowOf("水费", "2024-03-01"));
    EXPECT_EQ(f.selectedCount, 3);
    // Taking out the -5.00 row turns 95.35 into 100.35; a cash amount of 120.00 then leaves 19.65
    // in change.
    EXPECT_EQ(f.selectedTotal.toString(), QStringLiteral("100.35"));
    EXPECT_EQ(f.owedTotal.toString(), QStringLiteral("95.35"));
    logic.setAmount(Money::fromFen(12000));
    EXPECT_EQ(f.change().toString(), QStringLiteral("19.65"));

    logic.clearSelection();
    EXPECT_EQ(f.selectedCount, 0);
    EXPECT_TRUE(f.amount.isZero());
    EXPECT_EQ(logic.checkPayment().message, QStringLiteral("请选择要交的费项！"));
    logic.selectAll();
    EXPECT_EQ(f.selectedTotal, f.owedTotal);
}

TEST_F(FeeCollectionTest, RowsHiddenByTheFilterStayUnpaidEvenWhenTicked) {
    logic.loadHouse(kHouse);
    // All four are ticked; the February filter shows two of them.
    logic.setSelection(true, QStringLiteral("2024-02"), false, {});
    // February holds 0.20 and 100.05, hence 100.25. The January fee and the March credit drop out
    // of both the list and the total.
    EXPECT_EQ(logic.workList()->recordCount(), 2);
    EXPECT_EQ(logic.figures().selectedTotal.toString(), QStringLiteral("100.25"));
    // The item name is given with blanks around it and must still match 水费, which narrows February
    // to the one row of 100.05.
    logic.setSelection(true, QStringLiteral("2024-02"), true, QStringLiteral(" 水费 "));
    EXPECT_EQ(logic.workList()->recordCount(), 1);
    EXPECT_EQ(logic.figures().due.toString(), QStringLiteral("100.05"));
    ASSERT_TRUE(logic.checkPayment().ok);
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] where [单据编号]=:n"), {{"n", paid.receiptNumber}})
                  .toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select [应交费用] from [物业费明细] where [单据编号]=:n"), {{"n", paid.receiptNumber}})
                  .toDouble(), 100.05);
    EXPECT_EQ(scalar(QStringLiteral("select [费用金额] from [收款单] where [单据编号]=:n"), {{"n", paid.receiptNumber}})
                  .toDouble(), 100.05);
    // The payment writes one detail line for each fee it pays, so a hidden row that slipped
    // through would show up here as a second line.
    EXPECT_EQ(count("临时交费单明细"), 1);
}

TEST_F(FeeCollectionTest, TheTableTicksExactlyTheRowsShownTickedAndThePaymentPaysThem) {
    // Ticking changes the working table with one statement for many rows; the payment marks the
    // table's ticked rows with one statement. After every step the two agree.
    auto shownTicked = [&] {
        // What the user sees: the ticks of the rows currently in the work list. The result is
        // sorted because the comparison is about which rows are ticked, not their order.
        QStringList out;
        Dataset* ds = logic.workList();
        for (int r = 0; r < ds->recordCount(); ++r)
            if (logic.isTicked(r))
                out << ds->value(r, QStringLiteral("费项名称")).toString() + QLatin1Char(' ') +
                           ds->value(r, QStringLiteral("起收日期")).toString();
        out.sort();
        return out;
    };
    auto tableTicked = [&] {
        // What the payment will act on: the ticks stored in the working table, read directly
        // without the filter of the list. A row that is hidden but still ticked would appear here
        // and be missing from shownTicked().
        QStringList out = readTexts(conn(), QStringLiteral("select [费项名称]||' '||[起收日期] from [临时交费单] where [交费]=1"));
        out.sort();
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        QStringList ticked;
    };
    const QString jan = QStringLiteral("物业费 2024-01-01"), feb = QStringLiteral("物业费 2024-02-01"),
                  water = QStringLiteral("水费 2024-02-01"), credit = QStringLiteral("水费 2024-03-01");
    // The steps build on one another, so their order matters. "One off" starts from the month
    // before it, {feb, water}, and removes water, leaving {feb}; "one on" starts from the empty
    // selection of "none". The unreadable month 2024-13 must select nothing rather than fall back
    // to all rows.
    const Step steps[] = {
        {"loaded", [] {}, {feb, jan, water, credit}},
        {"a month", [&] { logic.setSelection(true, QStringLiteral("2024-02"), false, {}); }, {feb, water}},
        {"one off", [&] { logic.toggle(rowOf("水费", "2024-02-01")); }, {feb}},
        {"a month and an item", [&] { logic.setSelection(true, QStringLiteral("2024-02"), true, QStringLiteral("水费")); }, {water}},
        {"an unreadable month", [&] { logic.setSelection(true, QStringLiteral("2024-13"), false, {}); }, {}},
        {"all", [&] { logic.selectAll(); }, {feb, jan, water, credit}},
        {"none", [&] { logic.clearSelection(); }, {}},
        {"one on", [&] { logic.toggle(rowOf("物业费", "2024-01-01")); }, {jan}},
    };
    // The house is loaded before the loop, so the first step does nothing and checks the state
    // that loading leaves: all four rows ticked.
    logic.loadHouse(kHouse);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        QStringList expected = step.ticked;
        expected.sort();
        EXPECT_EQ(shownTicked(), expected);
        EXPECT_EQ(tableTicked(), expected);
    }
    // The last step left just the January fee ticked, 0.10, and that is what gets paid.
    EXPECT_EQ(logic.figures().selectedTotal.toString(), QStringLiteral("0.10"));
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    // The paid row is identified by 本次日期, which holds the end of the period, so January reads
    // 2024-01-31 here where the lists above show its start, 2024-01-01.
    EXPECT_EQ(readTexts(conn(), QStringLiteral("select [费项名称]||' '||[本次日期] from [物业费明细] where [单据编号]=:n"),
                        {{"n", paid.receiptNumber}}),
              QStringList{QStringLiteral("物业费 2024-01-31")});
    EXPECT_EQ(count("临时交费单明细"), 1);
}

TEST_F(FeeCollectionTest, MonthBoxAcceptsOnlyMonthsOneToTwelve) {
    struct Case { const char* text; bool ok; };
    // Both ends of the range and the values just outside it, 00 and 13, then a month that is not a
    // number and an empty box. Every refusal must carry the same message.
    for (const Case& c : {Case{"2024-01", true}, Case{"2024-12", true}, Case{"2024-00", false},
                          Case{"2024-13", false}, Case{"2024-ab", false}, Case{"", false}}) {
        const Outcome o = FeeCollection::checkMonth(QString::fromUtf8(c.text));
        EXPECT_EQ(o.ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(o.message, QStringLiteral("指定月份格式不对！")) << c.text;
        }
    }
}

TEST_F(FeeCollectionTest, DiscountUpToTheSelectedAmount) {
    logic.loadHouse(kHouse);  // 95.35 selected
    struct Case { qint64 fen; bool ok; const char* due; };
    // Amounts are in fen. The limit is inclusive: 9535 brings the amount due to 0.00, while 9536
    // is refused. A refused discount, whether one fen too high or negative, must leave both due
    // and amount at 95.35.
    for (const Case& c : {Case{0, true, "95.35"}, Case{35, true, "95.00"}, Case{9535, true, "0.00"},
                          Case{9536, false, "95.35"}, Case{-1, false, "95.35"}}) {
        // Selecting again drops the discount of the previous case, so each case is measured from
        // 95.35 and not from what the last one left.
        logic.selectAll();  // back to no discount
        const Outcome o = logic.applyDiscount(Money::fromFen(c.fen));
        EXPECT_EQ(o.ok, c.ok) << c.fen;
        EXPECT_EQ(logic.figures().due.toString(), QString::fromUtf8(c.due)) << c.fen;
        EXPECT_EQ(logic.figures().amount.toString(), QString::fromUtf8(c.due)) << c.fen;
        if (c.fen > 9535) {
            EXPECT_EQ(o.message, QStringLiteral("超出了您的优惠权限！"));
        }
    }
    // A change of the selection takes the discount back.
    ASSERT_TRUE(logic.applyDiscount(Money::fromFen(100)).ok);
    // The first toggle removes the discount, and the second ticks the row again. Without the
    // second one the selection would no longer add up to 95.35 and the discount of 9535 fen below
    // would not match the whole amount.
    logic.toggle(0);
    EXPECT_TRUE(logic.figures().discount.isZero());
    logic.toggle(0);

    // The whole amount discounted: the receipt records 0.00 collected.
    ASSERT_TRUE(logic.applyDiscount(Money::fromFen(9535)).ok);
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    Statement st(conn(), QStringLiteral("select [费用金额],[实收金额],[优惠金额],[收款方式],[收款人],[门牌号],[业主姓名] "
                                        "from [收款单] where [单据编号]=:n"));
    st.bind(QStringLiteral("n"), paid.receiptNumber);
    ASSERT_TRUE(st.step());
    // The receipt keeps the fees before the discount: 95.35 charged, 0.00 collected, 95.35
    // discounted. The method was not chosen in this test, so 现金 is what the logic starts with.
    EXPECT_EQ(st.value(0).toDouble(), 95.35);
    EXPECT_EQ(st.value(1).toDouble(), 0.0);
    EXPECT_EQ(st.value(2).toDouble(), 95.35);
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("现金"));
    EXPECT_EQ(st.value(4).toString(), QStringLiteral("王会计"));
    EXPECT_EQ(st.value(6).toString(), QStringLiteral("张三"));
    EXPECT_EQ(paid.bill.paid, QStringLiteral("0.00"));
}

TEST_F(FeeCollectionTest, CashMustCoverTheAmountDueAndTheSurplusIsNotStored) {
    logic.loadHouse(kHouse);
    logic.setMethod(QStringLiteral("现金"));
    // One fen short of the 95.35 due, the smallest shortfall that must be refused.
    logic.setAmount(Money::fromFen(9534));
    const Outcome shortOf = logic.checkPayment();
    EXPECT_FALSE(shortOf.ok);
    EXPECT_EQ(shortOf.message, QStringLiteral("交费金额不足！"));
    EXPECT_EQ(shortOf.focus, CollectionField::Amount);
    logic.setMethod(QString());
    EXPECT_EQ(logic.checkPayment().message, QStringLiteral("请选择收款方式！"));
    logic.setMethod(QStringLiteral("现金"));
    // 100.00 is handed over for 95.35. The 4.65 of change must appear neither in the question nor
    // in the receipt, and must not be credited to the house's account.
    logic.setAmount(Money::fromFen(10000));
    const Outcome ok = logic.checkPayment();
    EXPECT_TRUE(ok.ok);
    // The question names the house, the number of rows and the amount it confirms.
    EXPECT_EQ(ok.message, QStringLiteral("确定交费吗？\n\n门牌号：%1\n交费笔数：4 笔\n实收金额：95.35 元\n收款方式：现金")
                              .arg(kHouse));
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(scalar(QStringLiteral("select [实收金额] from [收款单] where [单据编号]=:n"), {{"n", paid.receiptNumber}})
                  .toDouble(), 95.35);
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("50.00"));
    EXPECT_EQ(paid.balanceAfter.toString(), QStringLiteral("50.00"));
    // The blank before the % requires a time after the date, so 交费日期 has to hold the moment and
    // not just the day. All four rows count, the credit included.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] where [是否已缴]=1 and [单据编号]=:n "
                                    "and [交费日期] like '2024-03-15 %'"),
                     {{"n", paid.receiptNumber}}).toInt(), 4);
}

TEST_F(FeeCollectionTest, PrepaidPaymentNeedsEnoughBalance) {
    // 50.00 in the account against 50.01, then exactly 50.00.
    exec(QStringLiteral("delete from [物业费明细] where [门牌号]=:m"), {{"m", kHouse}});
    // 25.01 + 24.99 is exactly the 50.00 in the account, and the third row of 0.01 tips it over.
    // Unticking that row later moves the payment from just refused to just allowed.
    addFee(kHouse, "物业费", 25.01, "2024-01-01", "2024-01-31");
    addFee(kHouse, "物业费", 24.99, "2024-02-01", "2024-02-29");
    addFee(kHouse, "水费", 0.01, "2024-03-01", "2024-03-31");
    // Rows added after SetUp need a build() of their own, and it must come before loadHouse() for
    // the list to include them.
    data.build();
    logic.loadHouse(kHouse);
    logic.setMethod(kPrepaidMethod);
    // Paying from the balance takes exactly what is due, so the amount cannot be typed and its
    // caption changes to say it is deducted.
    EXPECT_FALSE(logic.amountEditable());
    EXPECT_EQ(logic.amountCaption(), QStringLiteral("扣除余额："));
    EXPECT_EQ(logic.figures().amount.toString(), QStringLiteral("50.01"));
    const Outcome refused = logic.checkPayment();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("帐户余额不足！"));
    EXPECT_EQ(count("收款单"), 0);

    logic.toggle(rowOf("水费", "2024-03-01"));
    EXPECT_EQ(logic.figures().amount.toString(), QStringLiteral("50.00"));
    ASSERT_TRUE(logic.checkPayment().ok);
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("0.00"));
    EXPECT_TRUE(paid.balanceAfter.isZero());

    // The balance fell since the house was loaded: the payment is refused and nothing written.
    exec(QStringLiteral("update [房屋信息] set [帐户余额]=0.01 where [门牌号]=:m"), {{"m", kHouse}});
    logic.loadHouse(kHouse);
    // The balance is changed in the table behind the loaded figures, as another workstation could
    // do. checkPayment() still passes on the 0.01 it was loaded with, so the refusal has to come
    // from pay() itself.
    exec(QStringLiteral("update [房屋信息] set [帐户余额]=0 where [门牌号]=:m"), {{"m", kHouse}});
    logic.setMethod(kPrepaidMethod);
    ASSERT_TRUE(logic.checkPayment().ok);  // 0.01 due, 0.01 shown
    EXPECT_THROW(logic.pay({}), AppError);
    // The one receipt is that of the 50.00 paid earlier; the refused payment added none, and the
    // balance did not go below zero.
    EXPECT_EQ(count("收款单"), 1);
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("0.00"));
}

TEST_F(FeeCollectionTest, APaymentAfterTheFirstHasTheEnginePrepareNothing) {
    if (conn().isServer()) GTEST_SKIP() << "the file connection keeps its prepared statements";
    // The first payment of the open window prepares what every payment runs ...
    logic.loadHouse(kHouse);
    logic.pay(QStringLiteral("青禾物业"));
    logic.clearForNextPayment();
    // ... and the next one, with a discount (its audit row too), reuses all of it.
    const std::uint64_t before = conn().statementCache()->preparesMade();
    logic.loadHouse(QStringLiteral("01-102"));
    // The other house owes 3.00, so 0.50 off leaves 2.50 due. The first payment had no discount,
    // yet the statement for this extra audit row must not be prepared anew.
    ASSERT_TRUE(logic.applyDiscount(Money::fromFen(50)).ok);
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    logic.clearForNextPayment();
    // The span measured covers loading, discount, payment and clearing. Equality means that a
    // statement whose text varies with the house or the amount, and so misses the cache, would
    // fail here.
    EXPECT_EQ(conn().statementCache()->preparesMade(), before);
    // The receipt, its paid row and both audit rows carry the one moment of the payment.
    const QString time = scalar(QStringLiteral("select [收费日期] from [收款单] where [单据编号]=:n"),
                                {{"n", paid.receiptNumber}}).toString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [操作日志] where [单据编号]=:n and [操作时间]=:t"),
                     {{"n", paid.receiptNumber}, {"t", time}}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select [交费日期] from [物业费明细] where [单据编号]=:n"),
                     {{"n", paid.receiptNumber}}).toString(), time);
}

TEST_F(FeeCollectionTest, AFailureHalfWayLeavesNoReceiptNoPaidRowAndTheBalance) {
    logic.loadHouse(kHouse);
    logic.toggle(rowOf("水费", "2024-02-01"));
    // With both 水费 rows off, 0.10 + 0.20 = 0.30 remains. It is paid from the balance because a
    // cash payment would not touch 房屋信息 and the refused update would not be reached.
    logic.toggle(rowOf("水费", "2024-03-01"));
    ASSERT_EQ(logic.figures().due.toString(), QStringLiteral("0.30"));
    logic.setMethod(kPrepaidMethod);
    // Taken after loading and ticking, so that the comparison below isolates what the failed
    // payment did.
    const QStringList feesBefore = feeState();
    const qlonglong linesBefore = count("临时交费单明细");
    // The last step of the payment, the balance update, fails.
    refuseWrites(conn(), QStringLiteral("fail_balance"), QStringLiteral("update"), QStringLiteral("房屋信息"));
    // The check has to pass first; otherwise the exception below could stem from a refused payment
    // instead of the failing write.
    ASSERT_TRUE(logic.checkPayment().ok);
    EXPECT_THROW(logic.pay(QStringLiteral("青禾物业")), DbError);
    EXPECT_EQ(count("收款单"), 0);
    // The number is given back along with the receipt, which is why the next number is still 0001
    // at the end. A reversal differs: there the number stays used.
    EXPECT_EQ(count("收款单号"), 0);
    EXPECT_EQ(count("临时交费单明细"), linesBefore);
    EXPECT_EQ(feeState(), feesBefore);
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("50.00"));
    // A transaction left open would make later work on this connection part of the failed payment.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(logic.nextReceiptNumber(), QStringLiteral("SF2403150001"));
}

TEST_F(FeeCollectionTest, ReversalRestoresRowsAndBalanceAndKeepsTheReceiptVoided) {
    const QStringList feesBefore = feeState();
    logic.loadHouse(kHouse);
    logic.toggle(rowOf("水费", "2024-02-01"));
    logic.toggle(rowOf("水费", "2024-03-01"));  // 0.10 + 0.20 from the balance
    logic.setMethod(kPrepaidMethod);
    ASSERT_TRUE(logic.checkPayment().ok);
    const PaymentResult first = logic.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("49.70"));
    logic.loadHouse(kHouse);  // the two 水费 rows left
    // The remaining rows are 100.05 and -5.00, together 95.05; the discount of 0.05 brings the
    // amount due to 95.00.
    ASSERT_EQ(logic.workList()->recordCount(), 2);
    logic.setMethod(QStringLiteral("现金"));
    ASSERT_TRUE(logic.applyDiscount(Money::fromFen(5)).ok);  // 95.00 due
    logic.setAmount(Money::fromFen(9500));
    // With a discount the question names the fees, the discount and what is taken.
    EXPECT_EQ(logic.checkPayment().message,
              QStringLiteral("确定交费吗？\n\n门牌号：%1\n交费笔数：2 笔\n费用金额：95.05 元\n优惠金额：0.05 元\n"
                             "实收金额：95.00 元\n收款方式：现金").arg(kHouse));
    const PaymentResult second = logic.pay(QStringLiteral("青禾物业"));
    EXPECT_EQ(second.receiptNumber, QStringLiteral("SF2403150002"));
    // The bill, printed now or again later, shows the discount between the fees and the money taken.
    EXPECT_EQ(QStringList({second.bill.total, second.bill.discount, second.bill.paid}),
              QStringList({"95.05", "0.05", "95.00"}));
    {
        ReceiptBook reprints(dm());
        auto again = reprints.reprint(second.receiptNumber, QStringLiteral("青禾物业"));
        ASSERT_TRUE(again);
        EXPECT_EQ(QStringList({again->captionText("费用合计：￥"), again->captionText("优惠金额：￥"),
                               again->captionText("实收金额：￥")}),
                  QStringList({"费用合计：￥95.05", "优惠金额：￥0.05", "实收金额：￥95.00"}));
    }
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("49.70"));
    ReceiptBook book(dm());
    // The reversal names what goes back: the money taken, and the fees and discount behind it.
    {
        ReceiptQuery q(dm());
        q.openWindow(QDate(2024, 3, 15), QDate(2024, 3, 15));
        Dataset* list = q.receipts();
        ASSERT_EQ(list->recordCount(), 2);
        QStringList questions, done;
        for (int r = 0; r < 2; ++r) {
            // reversalQuestion() describes the current row of the list, so each row is made
            // current before asking.
            list->moveTo(r);
            questions << q.reversalQuestion().message;
        }
        questions.sort();
        // The two questions differ by case. The prepaid receipt says the 0.30 goes back to the
        // account; the cash one says 95.00 is to be handed back. The lines for fees and discount
        // appear for the receipt that has a discount. The texts were sorted, so the list's own
        // order is not tested here.
        EXPECT_EQ(questions,
                  (QStringList{QStringLiteral("确定要恢复该笔费用？\n\n收款单号：SF2403150001\n门牌号：%1\n"
                                              "实收金额：0.30 元\n退回帐户余额：0.30 元").arg(kHouse),
                               QStringLiteral("确定要恢复该笔费用？\n\n收款单号：SF2403150002\n门牌号：%1\n"
                                              "费用金额：95.05 元\n优惠金额：0.05 元\n实收金额：95.00 元\n"
                                              "应退金额：95.00 元（现金）").arg(kHouse)}));
        // The closing message is built purely from the values passed in: fees, discount, money
        // taken and method. Nothing has been reversed at this point.
        EXPECT_EQ(ReceiptBook::reversalDone(second.receiptNumber, kHouse,
                                            {Money::fromFen(9505), Money::fromFen(5), Money::fromFen(9500), "现金"}),
                  QStringLiteral("已恢复收款单 SF2403150002 的费用（门牌号 %1）。\n\n费用金额：95.05 元\n"
                                 "优惠金额：0.05 元\n实收金额：95.00 元\n应退金额：95.00 元（现金）").arg(kHouse));
        q.closeWindow();
    }
    // Without a reason nothing is reversed.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        EXPECT_EQ(ReceiptBook::checkReason(blank).message, QStringLiteral("请填写反结账原因！"));
        EXPECT_THROW(book.reverse(second.receiptNumber, blank), AppError);
    }
    // Both receipts are still in place and none has been voided, so a refused reversal stops
    // before it writes.
    EXPECT_EQ(count("收款单"), 2);
    EXPECT_EQ(count("作废收款单"), 0);
    // Reversing the day's highest receipt keeps its number used: the next one is new.
    book.reverse(second.receiptNumber, QStringLiteral(" 金额录错 "));
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("49.70"));  // a cash receipt leaves the balance
    // Numbers are kept in 收款单号, whose rows survive a reversal. With 0002 reversed the next is
    // therefore 0003, and two numbers remain after both receipts are gone.
    EXPECT_EQ(logic.nextReceiptNumber(), QStringLiteral("SF2403150003"));
    book.reverse(first.receiptNumber, QStringLiteral("业主退款"));
    // The 0.30 taken from the account returns to it: 49.70 becomes 50.00.
    EXPECT_EQ(balanceOf(kHouse), QStringLiteral("50.00"));
    EXPECT_EQ(count("收款单"), 0);
    EXPECT_EQ(count("收款单号"), 2);
    // Every row is as before, except that 单据编号 is now empty text and 交费日期 Null.
    EXPECT_EQ(feeState(), feesBefore);
    // A receipt can be reversed once. A second pass that went through would credit the 0.30 again.
    EXPECT_THROW(book.reverse(first.receiptNumber, QStringLiteral("再来一次")), AppError);
    // Both receipts are kept voided as they were, with their lines, who voided them and why.
    Statement voided(conn(), QStringLiteral("select [单据编号],[费用金额],[实收金额],[优惠金额],[收款方式],[作废人],[作废原因],"
                                            "(select count(*) from [作废收款单明细] m where m.[单据编号]=v.[单据编号]),"
                                            "(select sum([费用金额]) from [作废收款单明细] m where m.[单据编号]=v.[单据编号]) "
                                            "from [作废收款单] v order by [单据编号]"));
    QStringList rows;
    while (voided.step()) {
        QStringList r;
        // Columns 1 to 3 and 8 are money and are formatted with two decimals, so 95 and 95.00
        // compare alike; the others are the number, method, operator, reason and line count, taken
        // as text.
        for (int c = 0; c < 9; ++c)
            r << ((c >= 1 && c <= 3) || c == 8 ? Money::fromDouble(voided.value(c).toDouble()).toString()
                                             : voided.value(c).toString());
        rows << r.join('|');
    }
    // The sum of the lines equals the fees before the discount, 95.05, not the 95.00 collected.
    // The reason is stored without the blanks typed around it.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("SF2403150001|0.30|0.30|0.00|预收款|王会计|业主退款|2|0.30"),
                                 QStringLiteral("SF2403150002|95.05|95.00|0.05|现金|王会计|金额录错|2|95.05")}));
}

TEST_F(FeeCollectionTest, ReprintListsTheReceiptsRowsUntilItIsReversed) {
    logic.loadHouse(kHouse);
    logic.setRemark(QStringLiteral("  三月  "));
    const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
    ReceiptBook book(dm());
    // The form is built again from what was stored for this number; the company name is passed in
    // afresh.
    auto form = book.reprint(paid.receiptNumber, QStringLiteral("青禾物业"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->className(), QStringLiteral("TjfdmxreportForm"));
    EXPECT_EQ(form->captionText(QStringLiteral("用户名称")), QStringLiteral("青禾物业"));
    EXPECT_EQ(form->captionText(QStringLiteral("收款单号：")), QStringLiteral("收款单号：") + paid.receiptNumber);
    // A caption is looked up by its label, and the text returned is the label followed by the
    // value. For 用户名称 and 备注 the value replaces the label altogether.
    EXPECT_EQ(form->captionText(QStringLiteral("费用合计：￥")), QStringLiteral("费用合计：￥95.35"));
    EXPECT_EQ(form->captionText(QStringLiteral("备注")), QStringLiteral("三月"));
    EXPECT_EQ(form->captionText(QStringLiteral("收 款 人：")), QStringLiteral("收 款 人：王会计"));
    Dataset* lines = book.reprintLines();
    ASSERT_EQ(lines->recordCount(), 4);
    // The printed lines run from the oldest start date to the newest, opposite to the work list.
    // Equal dates are allowed because two fees start on 2024-02-01, and dates written year first
    // sort correctly as text.
    for (int r = 1; r < 4; ++r)
        EXPECT_LE(lines->value(r - 1, QStringLiteral("费用起收日")).toString(),
                  lines->value(r, QStringLiteral("费用起收日")).toString());
    book.reverse(paid.receiptNumber, QStringLiteral("重收"));
    // Once the receipt is reversed there is nothing to print under its number, and reprint()
    // returns an empty pointer, so callers must test the result.
    EXPECT_FALSE(book.reprint(paid.receiptNumber, QStringLiteral("青禾物业")));
}

TEST_F(FeeCollectionTest, DeletingARowRemovesTheFeeForGood) {
    logic.loadHouse(kHouse);
    EXPECT_EQ(logic.deleteQuestion().message, QStringLiteral("确定删除该费用吗？"));
    // deleteCurrent() works on the current row of the list, so the row has to be made current
    // first.
    logic.workList()->moveTo(rowOf("水费", "2024-02-01"));
    logic.deleteCurrent();
    EXPECT_EQ(logic.figures().owedCount, 3);
    // Without the 100.05 the rest is 0.10 + 0.20 - 5.00 = -4.70. A credit larger than the fees
    // shows as a negative amount and is not cut off at zero.
    EXPECT_EQ(logic.figures().owedTotal.toString(), QStringLiteral("-4.70"));
    EXPECT_EQ(logic.figures().due.toString(), QStringLiteral("-4.70"));
    // Looks in the fee table itself: a row removed just from the working copy would come back at
    // the next load.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] where [应交费用]=100.05")).toInt(), 0);
    logic.loadHouse(QStringLiteral("01-103"));  // no such house: an empty list
    EXPECT_FALSE(logic.deleteQuestion().ok);
    EXPECT_EQ(logic.checkPayment().message, QStringLiteral("请选择要交的费项！"));
}

}  // namespace

namespace {

// On the server, unticking and ticking every row of a house and paying them cost a number of
// exchanges with the server that does not grow with the house's rows (each row used to cost one
// or two of its own).
TEST_F(FeeCollectionTest, OnTheServerTickingAndPayingCostAsMuchForFortyRowsAsForTen) {
    if (!testsOnServer()) GTEST_SKIP() << "counts the exchanges with the server";
    // Creates a house with the given number of monthly fees, then returns the exchanges spent on
    // ticking and on paying as a pair. Writing the rows and loading the house come before the
    // first reading and are not counted.
    auto costs = [&](const QString& house, int rows) {
        data.house(house).in("E1", "B1").owner("王五").balance(Money());
        for (int i = 0; i < rows; ++i) {
            // One fee per calendar month, ending the day before the next begins: i = 1 gives
            // 2020-02-01 to 2020-02-29. Distinct periods keep the rows apart.
            const QDate from = QDate(2020, 1, 1).addMonths(i);
            addFee(house, "物业费", 1.25, dateText(from).toUtf8().constData(),
                   dateText(from.addMonths(1).addDays(-1)).toUtf8().constData());
        }
        data.build();
        logic.loadHouse(house);
        EXPECT_EQ(logic.workList()->recordCount(), rows);
        // The counter keeps running for the connection, so each cost is the difference between two
        // readings.
        const std::uint64_t start = conn().serverExchanges();
        // Loading ticks every row, so clearing first makes both calls change all rows: off, then
        // on again.
        logic.clearSelection();
        logic.selectAll();
        const std::uint64_t ticking = conn().serverExchanges() - start;
        const std::uint64_t beforePay = conn().serverExchanges();
        logic.pay(QStringLiteral("青禾物业"));
        const std::uint64_t paying = conn().serverExchanges() - beforePay;
        logic.clearForNextPayment();
        // Checked after both costs are taken, so this query adds nothing to them. It proves that
        // all rows were paid; a payment that skipped some could look cheap.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] where [门牌号]=:m and [是否已缴]=1"), {{"m", house}})
                      .toLongLong(),
                  rows);
        return std::make_pair(ticking, paying);
    };
    const auto ten = costs(QStringLiteral("02-201"), 10);
    const auto forty = costs(QStringLiteral("02-202"), 40);
    // Exact equality is intended: a single exchange per row would put the larger house 30 above
    // the smaller one.
    EXPECT_EQ(forty.first, ten.first) << "ticking";
    EXPECT_EQ(forty.second, ten.second) << "paying";
    // Equality alone would also accept a fixed but large cost, so the payment gets an upper bound
    // as well.
    EXPECT_LE(ten.second, 30u);
}

}  // namespace
