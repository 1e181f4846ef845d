// The four maintenance windows on the database server: what each does, and what each refuses.
#include "common/auto_backup.h"
#include "common/server_backup.h"
#include "storage/errors.h"
#include "maintenance/database_files.h"
#include "storage/connection.h"
#include "storage/server_sessions.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests tell by this count whether a restore or a clearing took effect or was refused.
qint64 receipts(Connection& conn) {
    return Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong();
}

void addReceipt(Connection& conn, const char* number) {
    TestData data(conn);
    data.receipt(number, "A-101").set("实收金额", 10);
    data.build();
}

// Waits (up to a few seconds) until the server has seen the other workstations go: a closed
// connection's session ends a moment after the close.
void waitUntilAlone(Connection& conn) {
    // 100 rounds of 50 ms make about five seconds at most; the loop ends as soon as no other
    // session is left.
    for (int i = 0; i < 100 && otherServerSessions(conn) > 0; ++i) QThread::msleep(50);
    // A fatal assertion in a helper leaves the helper only; the calling test goes on but counts as
    // failed.
    ASSERT_EQ(otherServerSessions(conn), 0);
}

// A pg_dump of any database, as an administrator might make one by hand.
void dumpOrFail(const QString& conninfo, const QString& file) {
    QProcess p;
    // The connection details travel in the environment, so the arguments below hold just the
    // format and the target file.
    p.setProcessEnvironment(serverToolEnvironment(conninfo));
    // The custom format is the one pg_restore reads, so a file made here is a genuine dump and can
    // be refused only for what it contains.
    p.start(QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

class ServerMaintenance : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsOnServer()) GTEST_SKIP() << "runs in the server run of these tests";
        ASSERT_TRUE(folder.isValid());
        db = std::make_unique<TestDatabase>();
        files = std::make_unique<DatabaseMaintenance>(*db->dm, QString(), db->key);
    }

    QTemporaryDir folder;
    std::unique_ptr<TestDatabase> db;
    // Works on db->dm, so it is declared after db and destroyed before it.
    std::unique_ptr<DatabaseMaintenance> files;
};

TEST_F(ServerMaintenance, BackupAndRestoreGoThroughACheckedDump) {
    Connection& conn = db->conn();
    addReceipt(conn, "SF2612210001");
    const Outcome saved = files->backup(folder.path());
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    const QString dump = serverBackupFileIn(folder.path());
    EXPECT_NO_THROW(checkServerDump(dump, db->key));
    EXPECT_EQ(QFile::permissions(dump) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    addReceipt(conn, "SF2612210002");
    {
        // Another workstation still connected: refused, nothing changed.
        TzavuriDMForm other;
        db->openAnother(other);
        const Outcome refused = files->restore(dump);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("其他工作站先退出"))) << refused.message.toStdString();
        EXPECT_EQ(receipts(conn), 2);
    }
    waitUntilAlone(conn);
    const Outcome restored = files->restore(dump);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(receipts(db->conn()), 1);  // the day of the backup
    EXPECT_TRUE(db->dm->isOpen());
}

TEST_F(ServerMaintenance, AFileThatIsNotADumpOfThisSystemIsRefused) {
    const QString notADump = folder.filePath(QStringLiteral("home.qhb"));
    QFile f(notADump);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the text has a zero byte inside, where a plain string would end:
    // 15 characters, the zero, 15 more and the closing zero make 32.
    f.write("SQLite format 3\0 but not really", 32);
    // Closing writes out what is buffered, so the restore reads the whole file.
    f.close();
    addReceipt(db->conn(), "SF2612210001");
    const Outcome refused = files->restore(notADump);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("不是数据库服务器的备份文件"))) << refused.message.toStdString();
    EXPECT_EQ(receipts(db->conn()), 1);

    // A dump of another database on the server: its tables are not this system's.
    ServerTestDatabase foreign(false);
    {
        Connection c;
        // Closed at the end of the block, before the dump is taken.
        c.openServer(foreign.conninfo());
        c.exec(QStringLiteral("create table [customers] ([name] TEXT)"));
    }
    const QString other = folder.filePath(QStringLiteral("other.qhb"));
    dumpOrFail(foreign.conninfo(), other);
    // This file passes as a dump, so it gets past the check that stopped the first one and is
    // refused for its tables, with a different message.
    const Outcome wrong = files->restore(other);
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(wrong.message.contains(QStringLiteral("不是本系统的数据库"))) << wrong.message.toStdString();
    EXPECT_EQ(receipts(db->conn()), 1);
}

TEST_F(ServerMaintenance, CompactionVacuumsAndClearingEmptiesTheRecordsInOneGo) {
    addReceipt(db->conn(), "SF2612210001");
    const Outcome compacted = files->compact();
    EXPECT_TRUE(compacted.ok) << compacted.message.toStdString();
    EXPECT_TRUE(compacted.message.contains(QStringLiteral("VACUUM ANALYZE")));
    // Compaction must leave the records as they were.
    EXPECT_EQ(receipts(db->conn()), 1);

    {
        TzavuriDMForm other;
        db->openAnother(other);
        // Clearing has the same condition as a restore: it refuses while another workstation is
        // connected and deletes nothing.
        const Outcome refused = files->clear();
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(receipts(db->conn()), 1);
    }
    waitUntilAlone(db->conn());
    const Outcome cleared = files->clear();
    EXPECT_TRUE(cleared.ok) << cleared.message.toStdString();
    EXPECT_EQ(receipts(db->conn()), 0);
    // The money record keeps what happened.
    EXPECT_GE(Statement(db->conn(), QStringLiteral("select count(*) from [操作日志]")).scalar().toLongLong(), 1);
}

// The nightly backup of a server office: a file of its own name beside the local copies (whose
// day file it leaves alone), only its owner may read it, sealed so that pg_dump's own reader
// finds nothing in it, and restored through the same check with the same key only.
TEST_F(ServerMaintenance, TheNightlyBackupIsSealedUnderItsOwnNameAndRestoresWithItsKey) {
    Connection& conn = db->conn();
    TestData data(conn);
    data.house("A-901").owner("张三").mobile("13800138000");
    data.build();
    addReceipt(conn, "SF2612210001");
    const QDate day(2026, 12, 21);
    const QString localCopy = folder.filePath(QStringLiteral("home261221.qhb"));
    {
        QFile f(localCopy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the day's local copy");
    }
    const AutoBackupReport r = runServerAutoBackup(conn.serverConninfo(), db->key, folder.path(), day);
    ASSERT_EQ(r.result, BackupResult::Done) << r.message.toStdString();
    EXPECT_EQ(QFileInfo(r.file).fileName(), QStringLiteral("home261221.pgdump"));
    EXPECT_EQ(QFile::permissions(r.file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    {
        QFile f(localCopy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the day's local copy"));
    }
    QFile sealed(r.file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray bytes = sealed.readAll();
    EXPECT_FALSE(bytes.contains("PGDMP"));
    EXPECT_FALSE(bytes.contains("13800138000"));
    QProcess list;
    list.start(QStringLiteral("/usr/lib/postgresql/15/bin/pg_restore"), {QStringLiteral("--list"), r.file});
    ASSERT_TRUE(list.waitForFinished(60000));
    EXPECT_NE(list.exitCode(), 0) << "pg_restore read the sealed file";

    EXPECT_THROW(checkServerDump(r.file, QByteArrayLiteral("another-key")), AppError);
    addReceipt(conn, "SF2612210002");
    const Outcome refused = DatabaseMaintenance(*db->dm, QString(), QByteArrayLiteral("another-key")).restore(r.file);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(receipts(db->conn()), 2);
    const Outcome restored = files->restore(r.file);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(receipts(db->conn()), 1);
}

// A dump an earlier version wrote unsealed is still restored.
TEST_F(ServerMaintenance, AnUnsealedDumpOfAnEarlierVersionStillRestores) {
    addReceipt(db->conn(), "SF2612210001");
    const QString old = folder.filePath(QStringLiteral("home261220.qhb"));
    dumpOrFail(db->conn().serverConninfo(), old);
    addReceipt(db->conn(), "SF2612210002");
    const Outcome restored = files->restore(old);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(receipts(db->conn()), 1);
}

}  // namespace
