// 账目核对: a month of the office's work passes the check; each kind of fault planted afterwards by
// SQL, outside the program, is named by it.
#include "collection/collected_queries.h"
#include "collection/collection_reports.h"
#include "collection/fee_collection.h"
#include "collection/figures_agree.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/receipts.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "estate/late_fee_rules.h"
#include "maintenance/books_check.h"
#include "maintenance/books_check_window.h"
#include "ui/date_edit.h"
#include "reports/report_form.h"
#include "storage/audit_chain.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A small book kept by the program: fee rows paid in cash and from a balance, a deposit, a
// deleted voucher, an other charge and a deleted one, a reversed receipt.
struct Book {
    // The date and operator are set before any money is taken, since the tests expect the book's
    // records on 2024-03-15. The steps then depend on one another: fees must exist before they are
    // paid, and the deposit must be in the balance before 01-102 pays from it.
    Book() {
        setTodayForTesting(QDate(2024, 3, 15));
        setCurrentOperator(QStringLiteral("王会计"));
        TestData data(conn());
        for (const char* house : {"01-101", "01-102"}) data.house(house).owner("业主").balance(Money());
        data.build();
        addFee("01-101", "物业费", 120.00);
        addFee("01-101", "水费", 30.05);
        addFee("01-102", "物业费", 88.80);
        addFee("01-102", "水费", 12.34);

        // 200.00 goes into first and 5.00 into second. Only the 5.00 voucher is deleted, so 01-102
        // has 200.00 to meet its fees of 88.80 + 12.34 = 101.14 and keeps 98.86.
        deposit("01-102", "200.00");
        deposit("01-102", "5.00");
        EXPECT_TRUE(deleteVoucher(dm(), voucherKey(second), QStringLiteral("录错了")));
        // Settles both fees of 01-101, 120.00 + 30.05 = 150.05. The house owes nothing afterwards,
        // so the later payment to be reversed covers the 60.00 alone.
        cash = pay("01-101", QStringLiteral("现金"));
        prepaid = pay("01-102", QStringLiteral("预收款"));
        kept = charge("01-101", "25.50");
        deletedCharge = charge("01-102", "299.18");
        EXPECT_TRUE(deleteOtherCharge(dm(), deletedCharge, QStringLiteral("收错了")));
        // A second payment of 01-101's new fee, then reversed.
        addFee("01-101", "车位费", 60.00);
        reversed = pay("01-101", QStringLiteral("现金"));
        ReceiptBook(dm()).reverse(reversed, QStringLiteral("收错户"));
    }
    // The testing date and the operator are set outside this object and would outlast it, so both
    // are cleared here. Otherwise the next test would start with this book's day and user.
    ~Book() {
        setTodayForTesting({});
        setCurrentOperator({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }
    // Adds one unpaid March 2024 row with no receipt number. Its deadline, 2024-03-31, lies after
    // the book's day, so the row is not overdue.
    void addFee(const char* house, const char* item, double amount) {
        TestData data(conn());
        data.fee(house, item).owner("业主").amount(Money::fromDouble(amount)).month(2024, 3).deadline("2024-03-31")
            .paid(false).receipt("");
        data.build();
    }
    // Pays what the house owes at the time of the call and returns the new receipt's number. Each
    // call uses a fresh FeeCollection, so nothing chosen for one payment carries over to the next.
    QString pay(const char* house, const QString& method) {
        FeeCollection c(dm());
        c.prepare();
        c.loadHouse(QString::fromUtf8(house));
        c.setMethod(method);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function returning QString.
        EXPECT_TRUE(c.checkPayment().ok) << c.checkPayment().message.toStdString();
        return c.pay(QStringLiteral("青禾物业")).receiptNumber;
    }
    // The number kept is the one read back from the saved voucher, not the PZ entered here. The
    // first call fills first and the second fills second; a third would overwrite second. The
    // amount must be text that Money::parse accepts, because the result is dereferenced at once.
    void deposit(const char* house, const char* amount) {
        VoucherInput v;
        v.kind = VoucherKind::Deposit;
        v.voucherNumber = QStringLiteral("PZ");
        v.houseNumber = QString::fromUtf8(house);
        v.ownerName = QStringLiteral("业主");
        v.handler = QStringLiteral("李出纳");
        v.amount = *Money::parse(QString::fromUtf8(amount));
        SavedVoucher saved;
        EXPECT_TRUE(saveVoucher(dm(), v, &saved).ok);
        (first.isEmpty() ? first : second) = saved.input.voucherNumber;
    }
    // Due and paid are the same amount, so the charge carries no discount. The fault that later
    // writes a discount of 3.00 on the kept charge relies on this to upset the receipt's sum.
    QString charge(const char* house, const char* amount) {
        OtherChargeInput in;
        in.houseNumber = QString::fromUtf8(house);
        in.payer = QStringLiteral("业主");
        in.item = QStringLiteral("门禁卡");
        in.method = QStringLiteral("现金");
        in.due = in.paid = *Money::parse(QString::fromUtf8(amount));
        SavedCharge saved;
        EXPECT_TRUE(saveOtherCharge(dm(), in, &saved).ok);
        return saved.number;
    }
    // deleteVoucher takes the row's 编号, while the book remembers vouchers by 凭证号. The lookup reads
    // the live table, so it must run before the voucher is deleted.
    qint64 voucherKey(const QString& number) {
        return firstValue(conn(), QStringLiteral("select [编号] from [预收款] where [凭证号]=:n"), {{"n", number}}).toLongLong();
    }

    // Members are initialised before the constructor body runs, so dm() and conn() can already be
    // used there.
    TestDatabase db;
    QString first, second;  // the two vouchers; the second is deleted
    // Receipt numbers by which the tests find their targets: cash is 150.05 from 01-101, prepaid
    // 101.14 from 01-102, kept the 25.50 charge, deletedCharge the 299.18 charge, and reversed the
    // 60.00 payment.
    QString cash, prepaid, kept, deletedCharge, reversed;
};

// Renders the form and joins its text items with a bar, page by page. A phrase searched for in the
// result therefore has to stand within a single text item.
QString reportText(const report::ReportForm& form) {
    QStringList texts;
    for (const auto& page : form.render().pages)
        for (const report::DrawItem& item : page)
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
    return texts.join('|');
}

// Kinds in the order first found, each once. Comparing the result with a one-element list thus
// demands that every finding be of that kind, however many there are.
QStringList kinds(const BooksReport& r) {
    QStringList out;
    for (const BooksFinding& f : r.findings) out << f.kind;
    out.removeDuplicates();
    return out;
}

TEST(BooksCheck, TheProgramsOwnBookPasses) {
    Book b;
    const BooksReport all = checkBooks(b.conn());
    EXPECT_TRUE(all.ok()) << all.lines().join('\n').toStdString();
    EXPECT_EQ(all.receipts, 3);  // cash, prepaid, the other charge kept
    EXPECT_EQ(all.voided, 3);    // the reversed receipt, the deleted charge, the deleted voucher
    EXPECT_EQ(all.houses, 2);
    EXPECT_TRUE(all.summary().endsWith(QStringLiteral("账目核对通过。"))) << all.summary().toStdString();
    // Both ends of the range count, so a range of one day still takes in that day's three
    // receipts.
    const BooksReport day = checkBooks(b.conn(), QDate(2024, 3, 15), QDate(2024, 3, 15));
    EXPECT_TRUE(day.ok());
    EXPECT_EQ(day.receipts, 3);
    // The range stops the day before the book's work, so no receipt falls in it. A range whose
    // start is after its end is refused with an AppError instead of giving an empty report.
    const BooksReport before = checkBooks(b.conn(), QDate(2024, 3, 1), QDate(2024, 3, 14));
    EXPECT_EQ(before.receipts, 0);
    EXPECT_THROW(checkBooks(b.conn(), QDate(2024, 3, 15), QDate(2024, 3, 1)), AppError);
}

TEST(BooksCheck, AReceiptWithALateFeeAndAWaiverBalances) {
    Book b;
    saveLateFeeRule(b.conn(), QStringLiteral("物业费"), {0.5, 0, 100});
    TestData data(b.conn());
    // The only unpaid row of 01-102, so the late fee below comes from it alone. From 2024-02-29 to
    // 2024-03-15 is 15 days, and 60.00 at 0.5 per thousand a day gives 60 × 0.0005 × 15 = 0.45.
    data.fee("01-102", "物业费").owner("业主").amount("60").month(2024, 2).deadline("2024-02-29").paid(false).receipt("");
    data.build();
    // Done step by step rather than through Book::pay, because the waiver has to fall between
    // loading the house and paying. Waiving 0.15 leaves 0.30 of late fee, so 60.30 is due, which
    // the remaining balance of 98.86 covers.
    FeeCollection c(b.dm());
    c.prepare();
    c.loadHouse(QStringLiteral("01-102"));
    ASSERT_EQ(c.figures().lateFee, *Money::parse(QStringLiteral("0.45")));
    ASSERT_TRUE(c.waiveLateFee(*Money::parse(QStringLiteral("0.15")), QStringLiteral("老人")).ok);
    c.setMethod(QStringLiteral("预收款"));
    c.pay(QStringLiteral("青禾物业"));
    // Empty dates mean the whole book. The callback adds the comparison of the collection figures,
    // which the calls without it do not ask for.
    const BooksReport r = checkBooks(b.conn(), {}, {}, [&b](const QDate& from, const QDate& to) {
        return collectionFiguresDifferences(b.dm(), from, to);
    });
    EXPECT_TRUE(r.ok()) << r.lines().join('\n').toStdString();
}

struct PlantedFault {
    const char* name;
    // Receives the book so that the SQL can aim at the numbers the program gave out in that run.
    std::function<void(Book&)> plant;
    QString kind;      // must be among the findings
    QString mention;   // text one finding of that kind must hold ("" : the receipt's number)
};

TEST(BooksCheck, EachPlantedFaultIsNamed) {
    // One plant may upset several comparisons at once. A case therefore states only the kind that
    // must be among the findings, not the full list.
    const std::vector<PlantedFault> faults{
        {"a receipt's amount changed",
         [](Book& b) { b.exec(QStringLiteral("update [收款单] set [实收金额]=[实收金额]+1 where [单据编号]=:n"), {{"n", b.cash}}); },
         QStringLiteral("操作日志与收款单不符"), {}},
        {"a receipt deleted",
         [](Book& b) { b.exec(QStringLiteral("delete from [收款单] where [单据编号]=:n"), {{"n", b.cash}}); },
         QStringLiteral("已缴费用没有收款单"), {}},
        {"a receipt deleted, seen by the day's totals",
         [](Book& b) { b.exec(QStringLiteral("delete from [收款单] where [单据编号]=:n"), {{"n", b.kept}}); },
         QStringLiteral("收费日报与操作日志不符"), QStringLiteral("2024-03-15")},
        {"a voided number used again",
         [](Book& b) {
             // The amounts are zero, so the new row adds no money to the day's totals; what has to
             // be noticed is the number itself.
             b.exec(QStringLiteral("insert into [收款单] ([收费日期],[单据编号],[门牌号],[费用金额],[实收金额],[优惠金额],[收款方式]) "
                                   "values('2024-03-15 18:00:00',:n,'01-101',0,0,0,'现金')"),
                    {{"n", b.deletedCharge}});
         },
         QStringLiteral("作废单据不符"), QStringLiteral("又出现在收款单中")},
        {"a voided number taken out of its register",
         [](Book& b) { b.exec(QStringLiteral("delete from [收款其它单号] where [单据编号]=:n"), {{"n", b.deletedCharge}}); },
         QStringLiteral("作废单据不符"), QStringLiteral("不在单号登记中")},
        {"a deleted voucher's number used again",
         [](Book& b) {
             // An amount of zero leaves the house's voucher sum as it was, so the reuse has to be
             // found by the number and not through the balance.
             b.exec(QStringLiteral("insert into [预收款] ([收款日期],[凭证号],[门牌号],[金额]) values('2024-03-15',:n,'01-101',0)"),
                    {{"n", b.second}});
         },
         QStringLiteral("作废单据不符"), QStringLiteral("预收款凭证号")},
        {"a reversal taken out of the money record",
         [](Book& b) { b.exec(QStringLiteral("delete from [操作日志] where [操作类型]='反结账'")); },
         QStringLiteral("作废单据不符"), QStringLiteral("不能相抵")},
        {"a collection in the money record changed",
         [](Book& b) {
             // The receipt and its fee rows stay as they were; only the recorded amount moves away
             // from them.
             b.exec(QStringLiteral("update [操作日志] set [变更后金额]=1 where [操作类型]='收款' and [单据编号]=:n"),
                    {{"n", b.prepaid}});
         },
         QStringLiteral("操作日志与收款单不符"), {}},
        {"a paid fee row's amount changed",
         [](Book& b) {
             // One fen is enough: the rows come to 120.00 + 30.06 = 150.06 against a receipt of
             // 150.05.
             b.exec(QStringLiteral("update [物业费明细] set [应交费用]=[应交费用]+0.01 where [单据编号]=:n and [费项名称]='水费'"),
                    {{"n", b.cash}});
         },
         QStringLiteral("收款单与明细不符"), {}},
        {"a receipt whose amounts do not add up",
         [](Book& b) { b.exec(QStringLiteral("update [收款单] set [优惠金额]=3 where [单据编号]=:n"), {{"n", b.kept}}); },
         QStringLiteral("收款单与明细不符"), QStringLiteral("优惠 3.00 元")},
        {"a paid fee row moved to another house",
         [](Book& b) {
             // The receipt's rows still add up to the same total, so only the house tells. The
             // finding has to mention 01-101, the house the receipt belongs to.
             b.exec(QStringLiteral("update [物业费明细] set [门牌号]='01-102' where [单据编号]=:n and [费项名称]='物业费'"),
                    {{"n", b.cash}});
         },
         QStringLiteral("已缴费用没有收款单"), QStringLiteral("属于门牌号 01-101")},
        {"a balance raised without a voucher",
         [](Book& b) { b.exec(QStringLiteral("update [房屋信息] set [帐户余额]=[帐户余额]+5 where [门牌号]='01-102'")); },
         QStringLiteral("帐户余额与凭证不符"), QStringLiteral("门牌号 01-102")},
        {"a voucher deleted outside the program",
         [](Book& b) { b.exec(QStringLiteral("delete from [预收款] where [凭证号]=:n"), {{"n", b.first}}); },
         QStringLiteral("帐户余额与凭证不符"), QStringLiteral("门牌号 01-102")},
    };
    // A new book for each fault keeps the faults from mixing. It is checked once before planting,
    // so whatever is found afterwards comes from the plant.
    for (const PlantedFault& f : faults) {
        SCOPED_TRACE(f.name);
        Book b;
        ASSERT_TRUE(checkBooks(b.conn()).ok());
        f.plant(b);
        const BooksReport r = checkBooks(b.conn());
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(kinds(r).contains(f.kind)) << r.lines().join('\n').toStdString();
        // With no mention given, the text must hold a receipt number: cash, or else prepaid or
        // kept, since one such fault alters the record of prepaid. Kind and text have to match in
        // the same finding.
        const QString mention = f.mention.isEmpty() ? b.cash : f.mention;
        bool named = false;
        for (const BooksFinding& x : r.findings)
            named = named || (x.kind == f.kind && (x.text.contains(mention) || (f.mention.isEmpty() &&
                                                                                (x.text.contains(b.prepaid) ||
                                                                                 x.text.contains(b.kept)))));
        EXPECT_TRUE(named) << r.lines().join('\n').toStdString();
        EXPECT_TRUE(r.summary().contains(QStringLiteral("不符"))) << r.summary().toStdString();
    }
}

TEST(BooksCheck, TheCollectionFiguresAgreeAndAFeeRowWithoutPaidStateIsNamed) {
    Book b;
    // Holds the book by reference, so it may be used only while b lives.
    const BooksFigures figures = [&b](const QDate& from, const QDate& to) {
        return collectionFiguresDifferences(b.dm(), from, to);
    };
    b.addFee("01-102", "电梯费", 15.50);  // still owed
    EXPECT_TRUE(checkBooks(b.conn(), {}, {}, figures).ok());
    EXPECT_TRUE(checkBooks(b.conn(), QDate(2024, 3, 1), QDate(2024, 3, 31), figures).ok());
    // A fee row whose paid state is missing is owed in 收费率统计 but in neither the ageing nor
    // the unpaid summary.
    b.exec(QStringLiteral("update [物业费明细] set [是否已缴]=NULL where [费项名称]='电梯费'"));
    // 收费率统计 counts the row without a state, 60.00 + 15.50 = 75.50, while the other two figures
    // leave it out and stay at 60.00.
    const BooksReport r = checkBooks(b.conn(), QDate(2024, 3, 1), QDate(2024, 3, 31), figures);
    // Fatal on purpose: front() below needs at least one finding.
    ASSERT_EQ(kinds(r), QStringList{QStringLiteral("收费率统计、欠费账龄与费用汇总表不符")}) << r.lines().join('\n').toStdString();
    // Owed besides: the 60.00 of the reversed receipt.
    EXPECT_EQ(r.findings.front().text.toStdString(),
              QStringLiteral("费用期间 2024-03-01 至 2024-03-31：收费率统计的欠费 75.50 元，欠费账龄合计 60.00 元，费用汇总表的未收合计 60.00 元")
                  .toStdString());
    // Outside the range the row is not counted anywhere.
    EXPECT_TRUE(checkBooks(b.conn(), QDate(2024, 4, 1), QDate(2024, 4, 30), figures).ok());
}

TEST(BooksCheck, TheMoneyRecordsChainNamesTheFirstRowChangedDeletedOrInserted) {
    struct Case {
        const char* name;
        std::function<qint64(Book&)> plant;  // returns the 编号 the check must name
        // Whether the row is reported as having no 校验码 at all, as opposed to one that does not
        // match. Only the inserted row is such a case.
        bool missing;
    };
    // Counts from zero in 编号 order, so 3 means the fourth row. It reads the table afresh on each
    // call, so the answer shifts once a row is deleted.
    auto idOf = [](Book& b, int nth) {
        return firstValue(b.conn(), QStringLiteral("select [编号] from [操作日志] order by [编号] limit 1 offset :n"), {{"n", nth}})
            .toLongLong();
    };
    const std::vector<Case> cases{
        {"a row's explanation changed",
         [&](Book& b) {
             const qint64 id = idOf(b, 3);
             b.exec(QStringLiteral("update [操作日志] set [说明]='改过' where [编号]=:bh"), {{"bh", id}});
             return id;
         },
         false},
        {"a row's amount changed by a fen",
         [&](Book& b) {
             const qint64 id = idOf(b, 1);
             b.exec(QStringLiteral("update [操作日志] set [变更后金额]=[变更后金额]+0.01 where [编号]=:bh"), {{"bh", id}});
             return id;
         },
         false},
        {"a row deleted",
         [&](Book& b) {
             // The 编号 is taken before the delete. Afterwards the same position holds the former
             // fourth row, and that is the one the check must name.
             const qint64 id = idOf(b, 2);
             b.exec(QStringLiteral("delete from [操作日志] where [编号]=:bh"), {{"bh", id}});
             return idOf(b, 2);  // the row after it no longer follows
         },
         false},
        {"a row inserted",
         [&](Book& b) {
             // The insert gives no 校验码, which is why this case expects missing. The new row gets
             // the highest 编号, so max finds it.
             b.exec(QStringLiteral("insert into [操作日志] ([操作时间],[操作类型],[单据编号],[变更前金额],[变更后金额]) "
                                   "values('2024-03-15 23:00:00','收款','SF2403159999',0,0)"));
             return firstValue(b.conn(), QStringLiteral("select max([编号]) from [操作日志]")).toLongLong();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        const BooksReport clean = checkBooks(b.conn());
        ASSERT_TRUE(clean.ok());
        ASSERT_EQ(clean.chainHead.size(), 64);
        EXPECT_TRUE(clean.summary().contains(clean.chainHead));
        const qint64 id = c.plant(b);
        // The chain is asked directly first, for the exact row and reason, and then through
        // checkBooks, to see that the finding reaches the report.
        const std::optional<AuditChainBreak> broken = firstAuditChainBreak(b.conn());
        ASSERT_TRUE(broken.has_value());
        EXPECT_EQ(broken->id, id);
        EXPECT_EQ(broken->missing, c.missing);
        const BooksReport r = checkBooks(b.conn());
        EXPECT_TRUE(kinds(r).contains(QStringLiteral("操作日志校验码不符"))) << r.lines().join('\n').toStdString();
        // The opening bracket after the number is part of the search, so that 编号 1 is not taken as
        // found in 编号 12.
        EXPECT_TRUE(r.lines().join('\n').contains(QStringLiteral("操作日志编号 %1（").arg(id))) << r.lines().join('\n').toStdString();
    }
}

TEST(BooksCheck, OlderRowsAreChainedOnceAtTheUpgradeAndTheDailyReportPrintsTheHead) {
    Book b;
    QString head;
    // Keeps the head of the untouched chain, to compare with the one rebuilt after the codes are
    // wiped.
    ASSERT_FALSE(firstAuditChainBreak(b.conn(), &head).has_value());
    // As an older version left them: rows without 校验码.
    b.exec(QStringLiteral("update [操作日志] set [校验码]=NULL"));
    ASSERT_TRUE(firstAuditChainBreak(b.conn()).has_value());
    // Setting the version back makes upgrade run its later steps again on this database, including
    // the one that fills in the codes.
    schema::setVersion(b.conn(), 5);
    schema::upgrade(b.conn());
    QString upgraded;
    EXPECT_FALSE(firstAuditChainBreak(b.conn(), &upgraded).has_value());
    EXPECT_EQ(upgraded, head);  // the same chain the program wrote
    // The day's head is that of the last row written by the end of the day.
    EXPECT_EQ(auditChainHead(b.conn(), QStringLiteral("2024-03-15 23:59:59")), head);
    // The book's rows all date from the 15th, so up to the end of the 14th there is no last row
    // and the head is empty.
    EXPECT_TRUE(auditChainHead(b.conn(), QStringLiteral("2024-03-14 23:59:59")).isEmpty());
    ReceiptQuery q(b.dm());
    q.openWindow(QDate(2024, 3, 15), QDate(2024, 3, 15));
    TsfrbbreportForm report;
    q.fillReport(report, QStringLiteral("2024-03-15"), QStringLiteral("2024-03-15"), QStringLiteral("王会计"), QDate(2024, 3, 15));
    // Label and head are searched for as one string, so the report has to print them in the same
    // text item.
    EXPECT_TRUE(reportText(report).contains(QStringLiteral("校验码：") + head)) << reportText(report).toStdString();
}

TEST(BooksCheck, TheWindowListsEachDifferenceForThePeriodOrForEveryDay) {
    Book b;
    TzmhdForm form(b.dm(), [&b](const QDate& from, const QDate& to) { return collectionFiguresDifferences(b.dm(), from, to); });
    // Sets the period to run from the first of the month to the current day, here 2024-03-01 to
    // 2024-03-15.
    form.prepare();
    EXPECT_EQ(form.fromBox()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(form.toBox()->date(), QDate(2024, 3, 15));
    form.checkPeriod();
    EXPECT_TRUE(form.resultText()->toPlainText().isEmpty());
    EXPECT_TRUE(form.summaryLabel()->text().contains(QStringLiteral("2024-03-01 至 2024-03-15"))) << form.summaryLabel()->text().toStdString();
    EXPECT_TRUE(form.summaryLabel()->text().endsWith(QStringLiteral("账目核对通过。")));
    // 01-101 paid in cash and has no deposit voucher, so nothing accounts for a balance of 1.00.
    // This is the only fault, hence the single finding in the summary.
    b.exec(QStringLiteral("update [房屋信息] set [帐户余额]=1 where [门牌号]='01-101'"));
    form.checkAll();
    EXPECT_TRUE(form.resultText()->toPlainText().startsWith(QStringLiteral("【帐户余额与凭证不符】门牌号 01-101：帐户余额 1.00 元")))
        << form.resultText()->toPlainText().toStdString();
    EXPECT_TRUE(form.summaryLabel()->text().contains(QStringLiteral("全部日期")));
    EXPECT_TRUE(form.summaryLabel()->text().endsWith(QStringLiteral("发现 1 处不符。")));
}

}  // namespace
