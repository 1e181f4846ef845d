/*
 * Checks document numbers made of a prefix, a six-digit date and a four-digit sequence. The plain
 * tests build numbers, read the sequence back and step to the next one; the database tests feed
 * that step with the highest number a query finds for the day. The sequence has a fixed width with
 * leading zeros, so the text maximum from SQL is also the numeric maximum within one prefix and
 * day.
 */
#include "common/doc_number.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/statement.h"

#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2024, 3, 15);

const QString kReceiptMax = QStringLiteral("select max([单据编号]) from [收款单号] where [收费日期]=:sfrq");
// Both ends are inclusive, and times stored as year-to-second text compare in time order, so the
// day runs from 00:00:00 to 23:59:59.
const QString kPatrolMax = QStringLiteral(
    "select max([档案编号]) from [保安巡查] where [发生时间]>=:time1 and [发生时间]<=:time2");

class DocNumberDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Each test creates a fresh database in its own folder, so no number carries over from one
        // test to the next.
        conn.open(dir.filePath(QStringLiteral("n.qhd")), "doc-number-test", Connection::Mode::CreateNew);
        conn.exec(QStringLiteral("create table [收款单号] ([单据编号] TEXT, [收费日期] TEXT);"
                                 "create table [保安巡查] ([档案编号] TEXT, [发生时间] TEXT);"));
    }
    void addReceipt(const QString& number, const QString& date) {
        Statement ins(conn, QStringLiteral("insert into [收款单号] ([单据编号],[收费日期]) values (:dh,:rq)"));
        ins.bind(QStringLiteral("dh"), number);
        ins.bind(QStringLiteral("rq"), date);
        ins.exec();
    }
    // The date argument only selects rows; the date inside the new number comes from kDay. The two
    // can therefore differ, which the test with the odd date text relies on.
    QString nextReceipt(const QVariant& date = QStringLiteral("2024-03-15")) {
        return nextDocumentNumber(conn, QStringLiteral("SF"), kReceiptMax, QStringLiteral("sfrq"), date, kDay);
    }

    QTemporaryDir dir;
    Connection conn;
};

}  // namespace

TEST(DocNumber, MakeAndReadBack) {
    EXPECT_EQ(makeDocumentNumber(QStringLiteral("SF"), kDay, 3), QStringLiteral("SF2403150003"));
    EXPECT_EQ(makeDocumentNumber(QStringLiteral("BX"), QDate(2009, 1, 2), 9999), QStringLiteral("BX0901029999"));
    // The result is -1 for text outside this prefix and day or of the wrong shape, while sequence
    // 0 reads back as 0. The number must be exactly twelve characters here: 2 + 6 + 4.
    const std::pair<const char*, int> cases[] = {
        {"SF2403150003", 3}, {"SF2403159999", 9999}, {"SF2403150000", 0},
        {"SF2403140003", -1},   // another day
        {"LS2403150003", -1},   // another prefix
        {"SF240315003", -1},    {"SF24031500031", -1}, {"SF240315000a", -1}, {"", -1},
    };
    for (const auto& [number, seq] : cases)
        EXPECT_EQ(sequenceOf(QString::fromLatin1(number), QStringLiteral("SF"), kDay), seq) << number;
}

TEST(DocNumber, NextNumberFollowsTheDaysHighest) {
    const auto after = [](const char* last) {
        return documentNumberAfter(QString::fromLatin1(last), QStringLiteral("SF"), kDay);
    };
    // No previous number starts the day at 1; the following cases check that a carry keeps the
    // four-digit width.
    EXPECT_EQ(after(""), QStringLiteral("SF2403150001"));
    EXPECT_EQ(after("SF2403150009"), QStringLiteral("SF2403150010"));
    EXPECT_EQ(after("SF2403150999"), QStringLiteral("SF2403151000"));
    EXPECT_EQ(after("SF2403159998"), QStringLiteral("SF2403159999"));
    try {
        // After 9999 there is no four-digit number left, so the step throws and does not widen the
        // number or start again.
        after("SF2403159999");
        ADD_FAILURE() << "a 10000th number was issued";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("今日单据编号已用完！"));
    }
    // A highest number that cannot be read is an error. Starting again at 1 could issue a number
    // that is already in use.
    EXPECT_THROW(after("SF240315ab12"), AppError);
    EXPECT_THROW(after("SF24"), AppError);
}

TEST_F(DocNumberDbTest, ReceiptNumbersRestartEveryDay) {
    EXPECT_EQ(nextReceipt(), QStringLiteral("SF2403150001"));
    addReceipt(QStringLiteral("SF2403149876"), QStringLiteral("2024-03-14"));  // yesterday's series
    EXPECT_EQ(nextReceipt(), QStringLiteral("SF2403150001"));
    addReceipt(QStringLiteral("SF2403150001"), QStringLiteral("2024-03-15"));
    addReceipt(QStringLiteral("SF2403150012"), QStringLiteral("2024-03-15"));
    // Added last but not the highest: the next number follows 0012, giving 0013, and depends
    // neither on insertion order nor on the row count.
    addReceipt(QStringLiteral("SF2403150002"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(nextReceipt(), QStringLiteral("SF2403150013"));
    // The date is a bound value, not SQL text.
    EXPECT_EQ(nextReceipt(QStringLiteral("x' or '1'='1")), QStringLiteral("SF2403150001"));
}

TEST_F(DocNumberDbTest, EmptyHighestNumberStartsTheDay) {
    addReceipt(QString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(nextReceipt(), QStringLiteral("SF2403150001"));
    // SQL max skips NULL and returns NULL when nothing else is there, which must count as no
    // number yet.
    conn.exec(QStringLiteral("insert into [收款单号] ([收费日期]) values ('2024-03-15')"));  // NULL number
    EXPECT_EQ(nextReceipt(), QStringLiteral("SF2403150001"));
}

TEST_F(DocNumberDbTest, RangeQueryWithTwoParameters) {
    conn.exec(QStringLiteral("insert into [保安巡查] values ('XC2403150004', '2024-03-15 08:30:00');"
                             "insert into [保安巡查] values ('XC2403160001', '2024-03-16 00:00:00');"));
    // The map fills several parameters by name, without the colon. The row at midnight on the 16th
    // falls outside the range, so 0004 is the highest and 0005 follows.
    const QVariantMap range{{QStringLiteral("time1"), QStringLiteral("2024-03-15 00:00:00")},
                            {QStringLiteral("time2"), QStringLiteral("2024-03-15 23:59:59")}};
    EXPECT_EQ(nextDocumentNumber(conn, QStringLiteral("XC"), kPatrolMax, range, kDay), QStringLiteral("XC2403150005"));
}
