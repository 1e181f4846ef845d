// Moving an office's file to the database server: everything or nothing, checked table by table.
#include "maintenance/server_migration.h"
#include "common/audit_log.h"
#include "storage/audit_chain.h"
#include "register/demo_register.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"

#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

QVariant scalar(Connection& conn, const QString& sql) { return Statement(conn, sql).scalar(); }

// Counts the tables in the server's public schema. The refusal and cancel tests use it to show
// what was left behind: 1 when only the foreign table stands, 0 when a failed copy took its tables
// away again.
qint64 publicTables(Connection& conn) {
    return scalar(conn, QStringLiteral("select count(*) from [pg_tables] where [schemaname]='public'")).toLongLong();
}

// `file` is the source and `server` the target. Members are destroyed in reverse order, so the
// server connection goes before the database it is connected to, and the file's connection before
// the folder holding it.
class ServerMigration : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp, so `target` stays null and the test body does not run.
        if (!testsOnServer()) GTEST_SKIP() << "runs in the server run of these tests";
        ASSERT_TRUE(dir.isValid());
        file.open(freshDatabaseCopy(dir), kTestDbKey);
        fillDemoRegister(file, 3);
        // Two houses at 12.35 make the 2470 fen (2 x 1235) that the first test expects from the
        // whole house table.
        file.exec(QStringLiteral(
            "update [房屋信息] set [帐户余额]=12.35 where [门牌号] in (select [门牌号] from [房屋信息] order by [门牌号] limit 2)"));
        TestData data(file);
        // The two receipts bring in 99.99 (100.10 less a discount of 0.11) and 0.13, so the sum
        // checked later is 9999 + 13 = 10012 fen.
        data.receipt("SF2612210001", "A").fees("100.10", "99.99").discount(TestData::yuan("0.11"));
        data.receipt("SF2612210002", "B").fees("0.13").discount(Money());
        data.build();
        target = std::make_unique<ServerTestDatabase>(false);
        server.openServer(target->conninfo());
    }

    QTemporaryDir dir;
    Connection file;
    std::unique_ptr<ServerTestDatabase> target;
    Connection server;
};

TEST_F(ServerMigration, EveryTableArrivesWithItsRowsMoneyAndCounters) {
    const MigrationReport report = migrateToServer(file, server);
    EXPECT_FALSE(report.lines.isEmpty());
    EXPECT_EQ(schema::version(server), schema::kVersion);
    for (const schema::Table& t : schema::tables()) {
        // Work tables are left out of the comparison, so a difference in their rows does not fail
        // the test.
        if (t.isWorkTable()) continue;
        SCOPED_TRACE(t.name.toStdString());
        const QString count = QStringLiteral("select count(*) from [%1]").arg(t.name);
        EXPECT_EQ(scalar(server, count).toLongLong(), scalar(file, count).toLongLong());
    }
    // Each amount is rounded to whole fen before adding, so the file's binary doubles and the
    // server's exact numbers can be compared without a tolerance.
    const QString money = QStringLiteral("select sum(cast(round([实收金额]*100) as integer)) from [收款单]");
    EXPECT_EQ(scalar(server, money).toLongLong(), 10012);
    EXPECT_EQ(scalar(server, QStringLiteral("select sum(cast(round([帐户余额]*100) as integer)) from [房屋信息]")).toLongLong(),
              2470);
    // The counter goes on after the numbers copied.
    const qint64 last = scalar(server, QStringLiteral("select max([编号]) from [收款单]")).toLongLong();
    // The insert gives no [编号], so the server's own counter must supply it. A counter not moved
    // past the copied rows would hand out a number already taken instead of last + 1.
    server.exec(QStringLiteral("insert into [收款单] ([单据编号]) values('SF2612210003')"));
    EXPECT_EQ(scalar(server, QStringLiteral("select [编号] from [收款单] where [单据编号]='SF2612210003'")).toLongLong(), last + 1);
}

TEST_F(ServerMigration, ADatabaseThatIsNotEmptyIsRefusedAndLeftAsItWas) {
    // One table of any name is enough to make the target count as not empty.
    server.exec(QStringLiteral("create table [别的表] ([甲] TEXT)"));
    EXPECT_THROW(migrateToServer(file, server), AppError);
    EXPECT_EQ(publicTables(server), 1);
}

TEST_F(ServerMigration, ARowTheServerCannotTakeCancelsTheWholeCopy) {
    // The file takes any value in any column; the server holds money as exact numbers only.
    file.exec(QStringLiteral("insert into [预收款] ([凭证号],[金额]) values('YS2612210001','十二元')"));
    // The exception is caught by hand because its message is checked too: it must name the table
    // that failed and say that the move was cancelled.
    try {
        migrateToServer(file, server);
        FAIL() << "a text stored as money on the server";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("[预收款]"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("迁移已取消")));
    }
    // Zero tables, not just zero rows: the cancel also undoes the tables created before the bad
    // row was reached.
    EXPECT_EQ(publicTables(server), 0);
}

}  // namespace

namespace {

TEST_F(ServerMigration, TheMoneyRecordsChainHoldsOnTheServerAndGoesOn) {
    // Amounts that a binary double and a server numeric print differently: the chain reads fen.
    recordAudit(file, {audit_op::kPayment, QStringLiteral("A"), QStringLiteral("SF2612210001"), Money(),
                       *Money::parse(QStringLiteral("99.99")), QStringLiteral("收款方式：现金")});
    recordAudit(file, {audit_op::kDiscount, QStringLiteral("A"), QStringLiteral("SF2612210001"),
                       *Money::parse(QStringLiteral("100.10")), *Money::parse(QStringLiteral("99.99")), {}});
    QString fileHead;
    // The chain must hold in the file first; otherwise a break found on the server could not be
    // put down to the move.
    ASSERT_FALSE(firstAuditChainBreak(file, &fileHead).has_value());
    migrateToServer(file, server);
    QString serverHead;
    EXPECT_FALSE(firstAuditChainBreak(server, &serverHead).has_value());
    // Equal heads show that the copied entries read the same on both sides, not merely that the
    // server's chain agrees with itself.
    EXPECT_EQ(serverHead, fileHead);
    // A new entry written on the server must link to the copied ones: the chain still has no break
    // and its head moves on.
    recordAudit(server, {audit_op::kReversal, QStringLiteral("A"), QStringLiteral("SF2612210001"),
                         *Money::parse(QStringLiteral("99.99")), Money(), QStringLiteral("原因：收错")});
    QString after;
    EXPECT_FALSE(firstAuditChainBreak(server, &after).has_value());
    EXPECT_NE(after, serverHead);
}

}  // namespace
