#include "common/auto_backup.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

const QDate kToday(2024, 3, 5);

class AutoBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        writeFile(dbPath, "state at first exit");
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Gives a file or folder the modification time of midday on date.
    static void setDate(const QString& path, const QDate& date) {
        const qint64 secs = QDateTime(date, QTime(12, 0)).toSecsSinceEpoch();
        const timeval times[2] = {{time_t(secs), 0}, {time_t(secs), 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
    }
    QString backupFile(const QString& name) const { return QDir(backupDir).filePath(name); }
    QString oldFile(const QString& name, int daysAgo) const {
        const QString path = backupFile(name);
        writeFile(path, "old");
        setDate(path, kToday.addDays(-daysAgo));
        return path;
    }

    QTemporaryDir dir;
    QString dbPath = dir.filePath(QStringLiteral("data/home.qhd"));
    QString backupDir = dir.filePath(QStringLiteral("qhbak"));
};

}  // namespace

TEST_F(AutoBackupTest, OneCopyPerDayHoldingTheLastExit) {
    EXPECT_EQ(autoBackupFileName(kToday), QStringLiteral("home240305.qhb"));
    EXPECT_EQ(runAutoBackup(dbPath, backupDir, kToday), BackupResult::Done);  // creates the folder
    writeFile(dbPath, "state at second exit, longer than the first");
    EXPECT_EQ(runAutoBackup(dbPath, backupDir, kToday), BackupResult::Done);
    writeFile(dbPath, "third");
    EXPECT_EQ(runAutoBackup(dbPath, backupDir, kToday), BackupResult::Done);
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("home240305.qhb")});
    EXPECT_EQ(readFile(backupFile(QStringLiteral("home240305.qhb"))), QByteArray("third"));
}

TEST_F(AutoBackupTest, PrunesOnlyOldBackupFilesInTheFolderItself) {
    ASSERT_TRUE(QDir().mkpath(backupDir + QStringLiteral("/sub")));
    const QString kept30 = oldFile(QStringLiteral("home240204.qhb"), 30);
    const QString gone31 = oldFile(QStringLiteral("home240203.qhb"), 31);
    const QString goneUpper = oldFile(QStringLiteral("OLD.QHB"), 200);
    const QString otherFile = oldFile(QStringLiteral("notes.txt"), 400);
    const QString similar = oldFile(QStringLiteral("home.qhb.bak"), 400);
    const QString inSub = oldFile(QStringLiteral("sub/home230101.qhb"), 400);
    ASSERT_TRUE(QDir(backupDir).mkdir(QStringLiteral("folder.qhb")));
    setDate(backupFile(QStringLiteral("folder.qhb")), kToday.addDays(-400));

    int pruned = -1;
    EXPECT_EQ(runAutoBackup(dbPath, backupDir, kToday, &pruned), BackupResult::Done);
    EXPECT_EQ(pruned, 2);
    EXPECT_TRUE(QFile::exists(kept30));
    EXPECT_FALSE(QFile::exists(gone31));
    EXPECT_FALSE(QFile::exists(goneUpper));
    EXPECT_TRUE(QFile::exists(otherFile));
    EXPECT_TRUE(QFile::exists(similar));
    EXPECT_TRUE(QFile::exists(inSub));
    EXPECT_TRUE(QFileInfo(backupFile(QStringLiteral("folder.qhb"))).isDir());
    EXPECT_EQ(readFile(backupFile(QStringLiteral("home240305.qhb"))), QByteArray("state at first exit"));
}

TEST_F(AutoBackupTest, ImpossibleFolderEndsQuietly) {
    const QString regular = dir.filePath(QStringLiteral("plain-file"));
    writeFile(regular, "x");
    int pruned = -1;
    EXPECT_EQ(runAutoBackup(dbPath, regular + QStringLiteral("/qhbak"), kToday, &pruned),
              BackupResult::FolderUnavailable);
    EXPECT_EQ(pruned, 0);
    EXPECT_EQ(runAutoBackup(dbPath, regular, kToday), BackupResult::FolderUnavailable);
    EXPECT_EQ(readFile(regular), QByteArray("x"));
}

TEST_F(AutoBackupTest, FailuresKeepTheOldCopies) {
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString old = oldFile(QStringLiteral("home240101.qhb"), 64);
    const QString todays = backupFile(QStringLiteral("home240305.qhb"));
    writeFile(todays, "earlier exit today");

    // No database: nothing copied, and old copies are not pruned either.
    EXPECT_EQ(runAutoBackup(dir.filePath(QStringLiteral("data/none.qhd")), backupDir, kToday),
              BackupResult::SourceMissing);
    EXPECT_TRUE(QFile::exists(old));

    // A source that opens but fails while being read (Linux: unmapped memory at offset 0).
    EXPECT_EQ(runAutoBackup(QStringLiteral("/proc/self/mem"), backupDir, kToday), BackupResult::CopyFailed);
    EXPECT_EQ(readFile(todays), QByteArray("earlier exit today"));
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary left

    // Today's name taken by a folder: the copy cannot be put in place.
    QFile::remove(todays);
    ASSERT_TRUE(QDir(backupDir).mkdir(QStringLiteral("home240305.qhb")));
    EXPECT_EQ(runAutoBackup(dbPath, backupDir, kToday), BackupResult::CopyFailed);
    EXPECT_TRUE(QFile::exists(old));
}
