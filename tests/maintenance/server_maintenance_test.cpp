// The four maintenance windows on the database server: what each does, and what each refuses.
#include "common/server_backup.h"
#include "maintenance/database_files.h"
#include "storage/connection.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

#include "support/qt_printers.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <QFile>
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

// House and amount are fixed, since the tests count the receipts and do not look at their
// contents.
void addReceipt(Connection& conn, const char* number) {
    Statement st(conn, QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values(:n,'A-101',10)"));
    st.bind(QStringLiteral("n"), QString::fromUtf8(number));
    st.exec();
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

// Gives each test a database on the server, a folder for dumps and a DatabaseMaintenance working
// on that database. Without a server the tests are skipped.
class ServerMaintenance : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body. It comes before the database is made, which
        // is why db and files are pointers filled in here and not plain members.
        if (!testsOnServer()) GTEST_SKIP() << "runs in the server run of these tests";
        ASSERT_TRUE(folder.isValid());
        db = std::make_unique<TestDatabase>();
        files = std::make_unique<DatabaseMaintenance>(*db->dm, QString(), QByteArray());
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
    // The backup was given a folder, so the name of the file in it is asked for here.
    const QString dump = backupFileIn(folder.path());
    EXPECT_NO_THROW(checkServerDump(dump));
    EXPECT_EQ(QFile::permissions(dump) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Added after the backup, so the two states can be told apart: 2 receipts now, 1 once the dump
    // is restored.
    addReceipt(conn, "SF2612210002");
    {
        // Another workstation still connected: refused, nothing changed.
        TzavuriDMForm other;
        // This second connection lasts until the end of the block, and while it is open the
        // restore must refuse.
        db->openAnother(other);
        const Outcome refused = files->restore(dump);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("其他工作站先退出"))) << refused.message.toStdString();
        EXPECT_EQ(receipts(conn), 2);
    }
    // Without the wait, the session just closed could still be counted and the restore refused
    // again.
    waitUntilAlone(conn);
    const Outcome restored = files->restore(dump);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    // The connection is asked for anew instead of using conn, which was taken before the restore
    // replaced the data.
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

}  // namespace
