// The database server refusing or going away: a Chinese sentence of our own, never the password,
// and nothing half-written.
#include "storage/bulk_write.h"
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/engine_errors.h"
#include "storage/server_login.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include "support/qt_printers.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <QRegularExpression>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// Used on summaries that must be wholly Chinese: a piece of the engine's English text would bring
// Latin letters with it.
bool hasLatinLetters(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

// The error an attempt to connect ends with.
DbError refusal(const QString& conninfo) {
    // The connection is local, so nothing stays open between cases. A failed open must also leave
    // it reporting closed.
    Connection conn;
    try {
        conn.openServer(conninfo);
    } catch (const DbError& e) {
        EXPECT_FALSE(conn.isOpen());
        return e;
    }
    ADD_FAILURE() << "connected with " << conninfo.toStdString();
    // Reached only after the failure is recorded. The empty error lets the caller's own checks go
    // on.
    return DbError(QString());
}

TEST(ServerConnection, ABadSettingOrAMissingServerIsToldWithoutThePassword) {
    const struct {
        const char* conninfo;
        const char* words;
    } cases[] = {
        // Not a connection string at all (libpq would quote the piece it stumbled on).
        {"host=/tmp password=topsecret dbname", "连接设置有误"},
        {"postgresql://qh:topsecret@[::1", "连接设置有误"},
        {"dbname=x password=topsecret bogus_option=1", "连接设置有误"},
        // A server that is not there.
        {"host=/nonexistent-qinghe-socket-folder dbname=x password=topsecret connect_timeout=2", "无法连接数据库服务器"},
    };
    // The first three cases fail while the string is parsed: a keyword without a value, an
    // unclosed bracket around an address, and an unknown option. The last one parses. A host
    // starting with a slash is a socket folder to libpq, so that case fails on connecting without
    // any name lookup.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conninfo);
        const DbError e = refusal(QString::fromUtf8(c.conninfo));
        EXPECT_TRUE(e.summary().contains(QString::fromUtf8(c.words))) << e.message().toStdString();
        // Our own sentence (it may name the setting), not the library's text.
        for (const char* theirs : {"missing", "invalid", "could not", "error"})
            EXPECT_FALSE(e.summary().contains(QLatin1String(theirs))) << e.summary().toStdString();
        // The password is looked for in the full message and not just the summary, since the
        // details may carry the library's own text.
        EXPECT_FALSE(e.message().contains(QStringLiteral("topsecret"))) << e.message().toStdString();
    }
}

// Skipping in SetUp keeps the test body from running, so the bodies may use server functions such
// as pg_backend_pid freely. The fixture holds no connection; each test opens what it needs.
class ServerOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsOnServer()) GTEST_SKIP() << "runs in the server run of these tests";
    }
};

TEST_F(ServerOnlyTest, AnUnknownUserOrDatabaseIsARefusedLogin) {
    TestConnection db;  // the cluster is up
    for (const QString& conninfo : {db.server->conninfo() + QStringLiteral(" user=nobody_here password=topsecret"),
                                    testServerConninfo(QStringLiteral("no_such_database"))}) {
        SCOPED_TRACE(conninfo.toStdString());
        const DbError e = refusal(conninfo);
        // An unknown user and an unknown database are different errors to PostgreSQL, but both
        // must arrive here under this one code.
        EXPECT_EQ(e.code(), kServerLoginRefused);
        EXPECT_TRUE(e.summary().contains(QStringLiteral("拒绝登录"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("topsecret")));
    }
}

TEST_F(ServerOnlyTest, TheServerGoingAwayInAPaymentLeavesNothingWritten) {
    TestDatabase db;
    Connection& conn = db.conn();
    const QString pid = Statement(conn, QStringLiteral("select pg_backend_pid()")).scalar().toString();
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',12.5)"));
        // The server ends this workstation's session (a restart, a cut cable) half way.
        Connection admin;
        db.openAnother(admin);
        Statement kill(admin, QStringLiteral("select pg_terminate_backend(:p)"));
        kill.bind(QStringLiteral("p"), pid);
        kill.scalar();
        conn.exec(QStringLiteral("update [房屋信息] set [帐户余额]=[帐户余额]-12.5 where [门牌号]='A-101'"));
        tx.commit();
        FAIL() << "the payment went on without its server";
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(),
                  QStringLiteral("与数据库服务器的连接中断，正在重新连接…本次操作已撤销，没有保存，请在连接恢复后重做。")) << e.message().toStdString();
        EXPECT_FALSE(hasLatinLetters(e.summary()));
    }
    Connection check;
    db.openAnother(check);
    EXPECT_EQ(Statement(check, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 0);
}

TEST_F(ServerOnlyTest, AServerThatOnlyLetsItReadIsToldAsTheServersNotTheFiles) {
    TestDatabase db;
    Connection& conn = db.conn();
    // This setting applies to transactions started after it, so it must come before the
    // Transaction below. It holds for this session alone.
    conn.exec(QStringLiteral("set default_transaction_read_only = on"));
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',12.5)"));
        tx.commit();
        FAIL() << "wrote on a server that only lets it read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), kServerReadOnly);
        EXPECT_TRUE(e.summary().startsWith(QStringLiteral("服务器上的数据库是只读的"))) << e.message().toStdString();
        // The words for a read-only file would send the operator looking in the wrong place.
        EXPECT_FALSE(e.summary().contains(QStringLiteral("文件"))) << e.message().toStdString();
    }
}

TEST_F(ServerOnlyTest, TheServerGoingAwayInABulkWriteLeavesNothingWritten) {
    TestDatabase db;
    Connection& conn = db.conn();
    const QString pid = Statement(conn, QStringLiteral("select pg_backend_pid()")).scalar().toString();
    Statement insert(conn, QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values(:djbh,'A-101',1)"));
    try {
        Transaction tx(conn);
        BulkWrite bulk(conn);
        for (int i = 0; i < 3000; ++i) {
            if (i == 1500) {  // some rows sent already, some queued
                Connection admin;
                db.openAnother(admin);
                Statement kill(admin, QStringLiteral("select pg_terminate_backend(:p)"));
                kill.bind(QStringLiteral("p"), pid);
                kill.scalar();
            }
            insert.bind(QStringLiteral("djbh"), QStringLiteral("SF2612%1").arg(i, 6, 10, QLatin1Char('0')));
            bulk.add(insert);
        }
        bulk.finish();
        tx.commit();
        FAIL() << "the bulk went on without its server";
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(),
                  QStringLiteral("与数据库服务器的连接中断，正在重新连接…本次操作已撤销，没有保存，请在连接恢复后重做。")) << e.message().toStdString();
    }
    Connection check;
    db.openAnother(check);
    EXPECT_EQ(Statement(check, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 0);
}

TEST_F(ServerOnlyTest, ADatabaseOfAnotherSystemIsRefusedAndLeftAlone) {
    ServerTestDatabase other(false);
    {
        Connection conn;
        conn.openServer(other.conninfo());
        conn.exec(QStringLiteral("create table [customers] ([name] TEXT)"));
    }
    TzavuriDMForm dm;
    try {
        dm.openServer(other.conninfo());
        FAIL() << "opened a database of another system";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("不是本系统的数据库"))) << e.message().toStdString();
    }
    EXPECT_FALSE(dm.isOpen());
    Connection conn;
    conn.openServer(other.conninfo());
    EXPECT_EQ(Statement(conn,
              QStringLiteral("select count(*) from [pg_tables] where [schemaname]='public'")).scalar().toLongLong(), 1);
}

}  // namespace

// A cell typed with what its column cannot hold (a reading of ".", months of "1.5") is refused
// by the server; the operator reads a sentence of our own and the row keeps its value.
TEST_F(ServerOnlyTest, AValueTheColumnCannotHoldIsRefusedInChinese) {
    TestDatabase db;
    Connection& conn = db.conn();
    conn.exec(QStringLiteral("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('A-101','01',55)"));
    Dataset ds(conn, QStringLiteral("readings"), QStringLiteral("select * from [费项当前读数]"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    const int reading = ds.fieldIndex(QStringLiteral("当前表读数"));
    for (const char* typed : {".", "1.2.3", "abc"}) {
        SCOPED_TRACE(typed);
        try {
            // The value goes to the server within this call, so the refusal is thrown here and not
            // at a later save.
            ds.setValue(0, reading, QString::fromUtf8(typed));
            ADD_FAILURE() << "the server took " << typed;
        } catch (const DbError& e) {
            // The sentence is chosen by the error code alone, so none of the server's own wording
            // gets in.
            EXPECT_EQ(e.summary(), engineFailureSummary(e.code()));
            EXPECT_TRUE(e.summary().startsWith(QStringLiteral("输入的内容不是这一栏能保存的数字或日期"))) << e.message().toStdString();
            EXPECT_FALSE(hasLatinLetters(e.summary()));
        }
        // Drops the refused edit so that the next typed value starts from a clean row.
        ds.cancel();
    }
    // Read with a separate statement, so this is the stored value and not what the dataset holds
    // in memory.
    EXPECT_DOUBLE_EQ(Statement(conn, QStringLiteral("select [当前表读数] from [费项当前读数]")).scalar().toDouble(), 55);
}

namespace {

// Ends the session of `conn` from another connection, as a server restart or a cut cable does.
void endSession(const TestDatabase& db, Connection& conn) {
    const QString pid = Statement(conn, QStringLiteral("select pg_backend_pid()")).scalar().toString();
    Connection admin;
    db.openAnother(admin);
    Statement kill(admin, QStringLiteral("select pg_terminate_backend(:p)"));
    kill.bind(QStringLiteral("p"), pid);
    kill.scalar();
}

qint64 privateWorkTables(Connection& conn) {
    return Statement(conn, QStringLiteral("select count(*) from [pg_tables] where [schemaname] like 'pg\\_temp%'"))
        .scalar()
        .toLongLong();
}

}  // namespace

// The session gone between two operations: the first one after it is refused once, with the
// sentence that says it is being connected again; the one after that works on a new session
// with this workstation's work tables made again, and the program was never reopened.
TEST_F(ServerOnlyTest, AfterALostSessionTheNextOperationConnectsAgainByItself) {
    TestDatabase db;
    Connection& conn = db.conn();
    QStringList notes;
    conn.setReconnectNote([&notes](const QString& text) { notes << text; });
    const qint64 workTables = privateWorkTables(conn);
    ASSERT_GT(workTables, 0);
    endSession(db, conn);
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',12.5)"));
        tx.commit();
        // The loss may also be found when the next operation begins: then it is already made good.
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(),
                  QStringLiteral("与数据库服务器的连接中断，正在重新连接…本次操作已撤销，没有保存，请在连接恢复后重做。")) << e.message().toStdString();
        EXPECT_EQ(e.code(), kServerConnectionLost);
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',12.5)"));
        tx.commit();
    }
    EXPECT_EQ(conn.reconnections(), 1);
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 1);
    EXPECT_EQ(privateWorkTables(conn), workTables);
    ASSERT_GE(notes.size(), 2);
    EXPECT_TRUE(notes.front().startsWith(QStringLiteral("与数据库服务器的连接中断，正在重新连接…")))
        << notes.front().toStdString();
    EXPECT_TRUE(notes.back().isEmpty()) << "the note is taken away once connected";
}

// Lost in the middle of a transaction: what the operation tries after the loss fails as well and
// never reaches the server on a new session outside its transaction.
TEST_F(ServerOnlyTest, TheRestOfAnOperationCutByTheLossIsNotRunOnANewSession) {
    TestDatabase db;
    Connection& conn = db.conn();
    {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',1)"));
        endSession(db, conn);
        EXPECT_THROW(conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210002','A-101',2)")),
                     DbError);
        // The caller goes on regardless: still refused, nothing sent anywhere.
        try {
            conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210003','A-101',3)"));
            ADD_FAILURE() << "a statement of the cut transaction ran on a new session";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), kServerConnectionLost);
        }
        EXPECT_THROW(tx.commit(), DbError);
        EXPECT_EQ(conn.reconnections(), 0);
    }
    EXPECT_EQ(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 0);
    EXPECT_EQ(conn.reconnections(), 1);
}

// A login the server refuses when connecting again (here: the database gone under another name)
// is told at once, not waited for; the operation after tries again.
TEST_F(ServerOnlyTest, ALoginRefusedOnReconnectingIsToldAtOnceAndTriedAgainLater) {
    TestDatabase db;
    Connection& conn = db.conn();
    QStringList notes;
    conn.setReconnectNote([&notes](const QString& text) { notes << text; });
    endSession(db, conn);
    // The loss found by the next read; then the database goes under another name.
    EXPECT_THROW(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar(), DbError);
    const QString name = db.server->name();
    {
        Connection admin;
        admin.openServer(testServerConninfo(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("alter database %1 rename to %1_away").arg(name));
    }
    try {
        Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar();
        ADD_FAILURE() << "read without its database";
    } catch (const DbError& e) {
        // A missing database refuses the login: no use waiting for it.
        EXPECT_EQ(e.code(), kServerLoginRefused) << e.message().toStdString();
        EXPECT_FALSE(hasLatinLetters(e.summary()));
    }
    EXPECT_EQ(notes.size(), 2) << "one try, then the note taken away";
    {
        Connection admin;
        admin.openServer(testServerConninfo(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("alter database %1_away rename to %1").arg(name));
    }
    EXPECT_EQ(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 0);
    EXPECT_EQ(conn.reconnections(), 1);
}

TEST(ServerLoginFailure, IsToldByTheServersCodeAndWhatTheConnectionAskedFor) {
    const struct {
        const char* sqlState;
        bool passwordWanted, sslDemanded, plainTcp, answersPlain;
        int code;
    } cases[] = {
        {"28P01", false, false, false, false, kServerLoginRefused},  // wrong password
        {"3D000", false, false, false, false, kServerLoginRefused},  // no such database
        {"42501", false, false, false, false, kServerLoginRefused},  // no right to connect to it
        {"28000", false, false, false, false, kServerLoginRefused},  // no such role
        {"28000", false, false, true, false, kServerLoginRules},     // sslmode=disable where the rules want SSL
        {"57P03", false, false, false, false, kServerStarting},
        {"53300", false, false, false, false, kServerTooManyConnections},
        {"57P01", false, false, false, false, kServerConnectionLost},
        {"", true, false, false, false, kServerLoginRefused},        // a password wanted, none given
        {"", false, true, false, true, kServerSslRefused},           // sslmode=require, the server has no SSL
        {"", false, true, false, false, kServerConnectionLost},      // sslmode=require, no server at all
        {"", false, false, false, true, kServerConnectionLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sqlState);
        EXPECT_EQ(serverLoginFailureCode(QString::fromLatin1(c.sqlState), c.passwordWanted, c.sslDemanded, c.plainTcp, c.answersPlain),
                  c.code);
        // A sentence of our own, in Chinese from its first word (it may name a setting later on).
        EXPECT_GE(engineFailureSummary(c.code).at(0).unicode(), 0x4e00) << engineFailureSummary(c.code).toStdString();
    }
}

TEST(ServerLoginFailure, TheCodeIsReadFromAVerboseMessageInAnyLanguage) {
    const struct {
        const char* message;
        const char* state;
    } cases[] = {
        {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: FATAL:  28P01: password authentication failed", "28P01"},
        {"FATAL:  28P01: password authentication failed for user \"qinghe\"\nLOCATION:  auth_failed, auth.c:323", "28P01"},
        {"致命错误:  3D000: 数据库 \"x\" 不存在", "3D000"},
        {"could not connect to server: Connection refused", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(sqlStateInMessage(QString::fromUtf8(c.message)), QString::fromLatin1(c.state));
    }
}

TEST(ServerLoginFailure, TheServersTextLosesItsControlCharacters) {
    EXPECT_EQ(serverDetailText(QStringLiteral("ERROR:  permission denied\n\tfor table \x01x\r\n")),
              QStringLiteral("ERROR: permission denied for table x"));
    EXPECT_EQ(serverDetailText(QStringLiteral("  \n")), QString());
}

// A workstation role the owner gave no right on a table: the operator reads that the role lacks
// the right, not that some database operation failed; the server's own text only on the detail
// line, without its severity word and control characters.
TEST_F(ServerOnlyTest, AWriteTheLoginRoleHasNoRightForIsToldAsSuch) {
    TestDatabase db;
    // Roles belong to the whole cluster: a name of this test process's own.
    const QString role = QStringLiteral("qh_no_rights_%1").arg(::getpid());
    Connection admin;
    admin.openServer(testServerAdminConninfo(db.server->name()));
    admin.exec(QStringLiteral("create role %1 login password 'qh-no-rights'").arg(role));
    db.conn().exec(QStringLiteral("grant select on all tables in schema public to %1").arg(role));
    Connection conn;
    conn.openServer(db.server->conninfo() + QStringLiteral(" user=%1 password=qh-no-rights").arg(role));
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',12.5)"));
        tx.commit();
        ADD_FAILURE() << "wrote without the right";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), kServerPermissionDenied);
        EXPECT_TRUE(e.summary().startsWith(QStringLiteral("数据库服务器拒绝了这项操作"))) << e.message().toStdString();
        EXPECT_FALSE(hasLatinLetters(e.summary()));
        EXPECT_FALSE(e.detail().isEmpty());
        EXPECT_FALSE(e.detail().startsWith(QStringLiteral("ERROR"))) << e.detail().toStdString();
        for (const QChar c : e.detail()) EXPECT_FALSE(c.category() == QChar::Other_Control) << e.detail().toStdString();
        EXPECT_TRUE(e.message().startsWith(e.summary() + QStringLiteral("\n详细信息：")));
    }
    conn.close();
    admin.exec(QStringLiteral("drop owned by %1; drop role %1").arg(role));
}

// The server tests meet an ordinary role's limits: they log in with a password as a role that is
// no superuser, and without the password they are refused.
TEST_F(ServerOnlyTest, TheTestsWorkAsAnOrdinaryRoleThatNeedsItsPassword) {
    TestDatabase db;
    EXPECT_EQ(Statement(db.conn(),
              QStringLiteral("select [rolsuper] from [pg_roles] where [rolname]=current_user")).scalar().toLongLong(), 0);
    QString withoutPassword = db.server->conninfo();
    withoutPassword.remove(QRegularExpression(QStringLiteral("password=\\S+")));
    const DbError e = refusal(withoutPassword);
    EXPECT_EQ(e.code(), kServerLoginRefused) << e.message().toStdString();
}
