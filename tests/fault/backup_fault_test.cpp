// A backup taken while another program is inside a large write is a sound copy or a failure
// that keeps the day's earlier copy and says so; never a torn copy reported as done.
#include "fault_support.h"

#include "storage/connection.h"
#include "storage/statement.h"
#include "support/qt_printers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The writer opens the database with this key, and the copy is read back with it too, so these
// tests need init and backup to leave both files under it.
const QByteArray kDeliveredKey = "kd47mn02sxqa";

// A file that cannot be opened gives the same empty array as an empty one, so SetUp's check on
// `earlier` catches both cases.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BackupDuringAWrite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(fault::run(admin, {QStringLiteral("init"), db}, env).code, 0);
        ASSERT_EQ(fault::run(admin, {QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"),
                                     QStringLiteral("3000")}, env).code, 0);
        // This backup must succeed before any write begins: its bytes are what the first test
        // later compares the surviving copy with.
        const fault::Run first = fault::run(admin, backupArgs, env);
        ASSERT_EQ(first.code, 0) << first.err.toStdString();
        earlier = bytesOf(copy);
        ASSERT_FALSE(earlier.isEmpty());
    }

    // A large write of another program, so far along that its pages are already in the file.
    void beginLargeWrite() {
        // The writer lives in the test process and the backup runs in another, so the two meet
        // through the database file alone.
        writer.open(db, kDeliveredKey);
        // Twenty cached pages are far too few for this write, so SQLite has to spill changed pages
        // to the file before any COMMIT. With a roomy cache they could stay in memory and the
        // backup would meet an untouched file.
        writer.exec(QStringLiteral("PRAGMA cache_size=20"));
        writer.exec(QStringLiteral("BEGIN"));
        writer.exec(QStringLiteral("update [房屋信息] set [业主名称]=[业主名称]||'（已过户）', [房屋面积]=[房屋面积]+1"));
        // With rowids 1 to 3000 this removes 1000 houses and leaves 2000, the number expected
        // after a commit; a rollback brings back 3000.
        writer.exec(QStringLiteral("delete from [房屋信息] where rowid % 3 = 0"));
        Statement st(writer, QStringLiteral("insert into [保安巡查]([事件简要]) values(:t)"));
        // 1500 characters at three UTF-8 bytes come to 4500 bytes a row, so the 2000 rows add
        // about 9 MB. The transaction is still open on return; the caller ends it.
        const QString text(1500, QChar(u'巡'));
        for (int i = 0; i < 2000; ++i) {
            st.bind(QStringLiteral(":t"), text);
            st.exec();
        }
    }

    QTemporaryDir dir;
    QString db = dir.filePath(QStringLiteral("data/home.qhd"));
    // The name carries the day, so a second backup on that day aims at the same file as the first.
    QString copy = dir.filePath(QStringLiteral("bak/home%1.qhb").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
    QProcessEnvironment env = fault::environment(dir.filePath(QStringLiteral("bak")));
    QString admin = fault::program(QStringLiteral("qinghe-admin"));
    QStringList backupArgs = {QStringLiteral("--db"), db, QStringLiteral("backup"), QStringLiteral("--auto")};
    QByteArray earlier;
    Connection writer;
};

}  // namespace

TEST_F(BackupDuringAWrite, AWriteThatGoesOnFailsTheBackupAndKeepsTheEarlierCopy) {
    beginLargeWrite();
    {
        const fault::Run r = fault::run(admin, backupArgs, env);
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("已备份到"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("保留"))) << r.err.toStdString();
        // Comparing bytes also catches a copy that was rewritten with equal contents, which the
        // integrity check and the count of houses would let through.
        EXPECT_EQ(bytesOf(copy), earlier);
        const fault::FileState state = fault::inspectWithKey(copy, kDeliveredKey);
        EXPECT_EQ(state.integrity, QStringLiteral("ok")) << state.error.toStdString();
        EXPECT_EQ(state.houses, 3000);
    }
    writer.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("bak"))).entryList(QDir::Files).size(), 1);  // no part left
}

TEST_F(BackupDuringAWrite, AWriteThatCommitsMeanwhileIsCopiedWhole) {
    beginLargeWrite();
    // fault::run would block until the backup ended, and the COMMIT has to come while it is still
    // running, hence a QProcess driven by hand.
    QProcess backup;
    backup.setProcessEnvironment(env);
    backup.start(admin, backupArgs);
    ASSERT_TRUE(backup.waitForStarted());
    QThread::msleep(1500);
    writer.exec(QStringLiteral("COMMIT"));
    ASSERT_TRUE(backup.waitForFinished(60000));
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAllStandardError().toStdString();
    const fault::FileState state = fault::inspectWithKey(copy, kDeliveredKey);
    EXPECT_EQ(state.integrity, QStringLiteral("ok")) << state.error.toStdString();
    EXPECT_EQ(state.houses, 2000);
    // Together with the 2000 houses this shows that both the deletions and the insertions of the
    // one transaction reached the copy.
    EXPECT_EQ(fault::count(copy, kDeliveredKey, QStringLiteral("select count(*) from [保安巡查]")), 2000);
}
