// The payments' numbers and receipts as the books keep them: each day's "SF" series counts on
// from the register, a voided receipt's number is never issued again, a day's numbers run out
// with nothing registered, and workstations issuing at once on the server never share a number.
#include "books/receipt_numbers.h"
#include "books/receipt_records.h"
#include "common/current_operator.h"
#include "common/doc_number.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/transaction.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace {

// The day is fixed so that the expected numbers can be written out in full: 15 March 2024 gives
// "SF240315" and then a four-digit count.
const QDate kDay(2024, 3, 15);

// Issues one number in a transaction of its own and commits it, so the next call counts on from
// it. When issue() throws, the commit is never reached and the exception goes on to the caller.
QString issueOne(Connection& conn, receipt_numbers::Issuer& issuer, const QDate& day) {
    Transaction t(conn, Transaction::Lock::Rows);
    const QString number = issuer.issue(day);
    t.commit();
    return number;
}

// Counts the register's rows over every day, not only kDay, so a test has to compare it before it
// issues for another day.
qlonglong registered(Connection& conn) {
    return firstValue(conn, QStringLiteral("select count(*) from [收款单号]")).toLongLong();
}

TEST(ReceiptNumbers, EachDaysSeriesCountsOnFromTheRegisterAndAVoidedNumberIsNotIssuedAgain) {
    TestDatabase db;
    Connection& conn = db.conn();
    setCurrentOperator(QStringLiteral("王会计"));
    // One issuer serves both days below, so going to the 16th and back to the 15th runs through
    // the same object.
    receipt_numbers::Issuer issuer(conn);

    // next() only looks: the first issue after it still gets 0001.
    EXPECT_EQ(receipt_numbers::next(conn, kDay), QStringLiteral("SF2403150001"));
    EXPECT_EQ(issueOne(conn, issuer, kDay), QStringLiteral("SF2403150001"));
    EXPECT_EQ(issueOne(conn, issuer, kDay), QStringLiteral("SF2403150002"));
    EXPECT_EQ(issueOne(conn, issuer, kDay.addDays(1)), QStringLiteral("SF2403160001"));
    // The number issued for the 16th leaves the 15th where it was, at 0002, so 0003 comes next.
    EXPECT_EQ(receipt_numbers::next(conn, kDay), QStringLiteral("SF2403150003"));

    // The receipt of the day's last number, written with amounts a double's rounding would miss.
    {
        Transaction t(conn);
        receipt_records::insert(conn, {QStringLiteral("2024-03-15 09:30:00"), QStringLiteral("SF2403150002"),
                                       QStringLiteral("90-0101"), QStringLiteral("张三"), *Money::parse(QStringLiteral("1234567.89")),
                                       *Money::parse(QStringLiteral("1234567.88")), *Money::parse(QStringLiteral("0.01")),
                                       QStringLiteral("现金"), QStringLiteral("王会计"), QStringLiteral("三月")});
        t.commit();
    }
    const std::optional<receipt_records::Receipt> r = receipt_records::find(conn, QStringLiteral("SF2403150002"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->time, QStringLiteral("2024-03-15 09:30:00"));
    EXPECT_EQ(r->houseNumber, QStringLiteral("90-0101"));
    EXPECT_EQ(r->payer, QStringLiteral("张三"));
    EXPECT_EQ(r->total.toString(), QStringLiteral("1234567.89"));
    EXPECT_EQ(r->collected.toString(), QStringLiteral("1234567.88"));
    EXPECT_EQ(r->discount.toString(), QStringLiteral("0.01"));
    EXPECT_EQ(r->method, QStringLiteral("现金"));
    EXPECT_EQ(r->collector, QStringLiteral("王会计"));
    EXPECT_EQ(r->remark, QStringLiteral("三月"));

    {
        Transaction t(conn);
        receipt_records::voidReceipt(conn, QStringLiteral("SF2403150002"), QStringLiteral("收错了"));
        t.commit();
    }
    // A voided receipt is no longer found, yet its number stays taken, which the next two checks
    // show.
    EXPECT_FALSE(receipt_records::find(conn, QStringLiteral("SF2403150002")));
    EXPECT_EQ(issueOne(conn, issuer, kDay), QStringLiteral("SF2403150003"));
    // The set spans both days and holds numbers that never had a receipt: only 0002 of the 15th
    // was written as one.
    EXPECT_EQ(receipt_records::issuedNumbers(conn),
              (std::set<QString>{QStringLiteral("SF2403150001"), QStringLiteral("SF2403150002"),
                                 QStringLiteral("SF2403150003"), QStringLiteral("SF2403160001")}));
    setCurrentOperator({});
}

TEST(ReceiptNumbers, ADayWhoseNumbersAreUsedUpRegistersNothing) {
    TestDatabase db;
    Connection& conn = db.conn();
    // Only the day's last number is planted. That one row is enough to use the day up, so the
    // series goes by the highest number and not by how many rows there are.
    runSql(conn, QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2024-03-15',:djbh)"),
           {{"djbh", makeDocumentNumber(QStringLiteral("SF"), kDay, kMaxDailySequence)}});
    receipt_numbers::Issuer issuer(conn);
    try {
        issueOne(conn, issuer, kDay);
        ADD_FAILURE() << "the 10000th number was issued";
    } catch (const AppError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("今日单据编号已用完！"));
    }
    // Still just the planted row: the refused issue left nothing behind.
    EXPECT_EQ(registered(conn), 1);
    // The next day starts its own series.
    EXPECT_EQ(issueOne(conn, issuer, kDay.addDays(1)), QStringLiteral("SF2403160001"));
}

TEST(ReceiptNumbers, WorkstationsIssuingAtOnceOnTheServerGetEveryNumberOnce) {
    if (!testsOnServer()) GTEST_SKIP() << "one writer at a time on the file";
    constexpr int kStations = 4, kEach = 20;
    TestDatabase db;
    std::vector<std::unique_ptr<Connection>> stations;
    for (int i = 0; i < kStations; ++i) {
        // Each thread gets its own connection, owned here so that it outlives the threads that use
        // its raw pointer.
        stations.push_back(std::make_unique<Connection>());
        db.openAnother(*stations.back());
    }
    std::mutex m;
    QStringList failures;
    std::vector<QString> issued;
    std::vector<std::thread> threads;
    // The connection's pointer is copied into each lambda because the loop variable moves on,
    // while the rest is captured by reference and lives until after the joins.
    for (auto& station : stations)
        threads.emplace_back([&, c = station.get()] {
            receipt_numbers::Issuer issuer(*c);
            for (int i = 0; i < kEach; ++i) {
                // An exception leaving a thread's function would end the whole program, so its
                // text is kept for the main thread to report.
                try {
                    const QString number = issueOne(*c, issuer, kDay);
                    // Taken only once the number is committed: the mutex guards the two lists and
                    // does not put the issuing itself in turn.
                    std::lock_guard lock(m);
                    issued.push_back(number);
                } catch (const std::exception& e) {
                    std::lock_guard lock(m);
                    failures << QString::fromUtf8(e.what());
                }
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, QStringList());
    // The day's numbers 1 to 80, each issued once.
    std::set<QString> expected;
    for (int n = 1; n <= kStations * kEach; ++n) expected.insert(makeDocumentNumber(QStringLiteral("SF"), kDay, n));
    // A set swallows duplicates, so the plain count is checked as well: 4 stations times 20 make
    // 80.
    EXPECT_EQ(int(issued.size()), kStations * kEach);
    EXPECT_EQ(std::set<QString>(issued.begin(), issued.end()), expected);
    EXPECT_EQ(registered(db.conn()), kStations * kEach);
}

}  // namespace
