// Money read back from the server's numeric columns: exact to the fen at every size a column
// holds, never through a double (a double keeps about 15 digits; a numeric(18,2) holds 18).
#include "books/receipt_records.h"
#include "common/audit_log.h"
#include "common/money.h"
#include "common/money_column.h"
#include "estate/house_account.h"
#include "storage/statement.h"

#include "support/test_db.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace {

TEST(ExactMoney, TheServersDecimalsAreReadExactlyIntoMoney) {
    if (!testsOnServer()) GTEST_SKIP() << "the file keeps these columns as REAL";
    TestDatabase db;
    Connection& conn = db.conn();
    conn.exec(QStringLiteral("insert into [房屋信息] ([门牌号],[帐户余额]) values('A-101',0)"));
    const struct {
        const char* stored;
        qint64 fen;
    } cases[] = {
        {"1234567890123456.78", 123456789012345678LL},   // 18 digits: a double would make it …456.75
        {"-9999999999999999.99", -999999999999999999LL},
        {"0.10", 10},
        {"9007199254740993.01", 900719925474099301LL},   // past 2^53
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Statement set(conn, QStringLiteral("update [房屋信息] set [帐户余额]=cast(:v as numeric) where [门牌号]='A-101'"));
        set.bind(QStringLiteral("v"), QString::fromLatin1(c.stored));
        ASSERT_EQ(set.exec(), 1);
        EXPECT_EQ(houseBalance(conn, QStringLiteral("A-101")).fen(), c.fen);
        Statement read(conn, QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]='A-101'"));
        ASSERT_TRUE(read.step());
        EXPECT_EQ(moneyAt(read, 0).fen(), c.fen);
    }
    // Added row by row in fen, each row exact.
    conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values"
                             "('SF2612210001','A-101',1234567890123456.78),('SF2612210002','A-101',0.01)"));
    EXPECT_EQ(receipt_records::totalOnRecord(conn).fen(), 123456789012345679LL);
}

TEST(ExactMoney, AnEmptyValueIsZeroAndAFileNumberReadsAsBefore) {
    TestDatabase db;
    Connection& conn = db.conn();
    Statement st(conn, QStringLiteral("select null, 12.3, 2.675"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(moneyAt(st, 0).fen(), 0);
    EXPECT_EQ(moneyAt(st, 1).fen(), 1230);
    EXPECT_EQ(moneyAt(st, 2).fen(), 268);
}

}  // namespace
