/*
 * Checks that a keyed database is copied into a backup folder as one file per day, that old copies
 * are pruned only after a good copy, and that a failure leaves the day's earlier copy alone. The
 * first fixture builds a throwaway database and a separate backup folder path, and its tests age
 * files by hand before running the daily or the exit backup with a fixed date. The second fixture
 * reuses that setup but calls the snapshot function directly, using its progress callback to step
 * in while a copy is under way. Results are judged from the disk: names, bytes, permission bits
 * and the rows read back.
 */
#include "common/auto_backup.h"

#include "common/database_copy.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "support/test_db.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

// A fixed day keeps file names and ages independent of the real clock. 2024 is a leap year, so 30
// days before it is 4 February and 64 days before it is 1 January, which is where the dated names
// below come from.
const QDate kToday(2024, 3, 5);

// Members are initialised in declaration order, so both temporary folders must stay declared ahead
// of the paths built from them. The database and the backups live in different folders, so
// listings of the backup folder show only what a backup left there.
class AutoBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(data.isValid());
    }

    // A fatal assertion in a helper ends only the helper, so the calling test carries on after a
    // failed open. The bytes reach the disk when f is destroyed at the end of the function.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // The marker text keeps a file that cannot be opened distinct from an empty one, so comparing
    // contents also proves the file exists.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Gives a file or folder the modification time of midday on date.
    static void setDate(const QString& path, const QDate& date) {
        const qint64 secs = QDateTime(date, QTime(12, 0)).toSecsSinceEpoch();
        // utimes takes the access time first and the modification time second; both get the same
        // value.
        const timeval times[2] = {{time_t(secs), 0}, {time_t(secs), 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
    }
    // Returns the nine permission bits, or -1 when stat fails, so a missing path can never match
    // an expected mode.
    static int mode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // Opens and closes its own connection on each call, so none from here is still open when the
    // backup runs.
    void addEstate(const QString& code) {
        Connection conn;
        conn.open(dbPath, kTestDbKey);
        Statement st(conn, QStringLiteral("insert into [小区信息]([小区编号]) values(:b)"));
        st.bind(QStringLiteral(":b"), code);
        st.exec();
    }
    // Reads through the given file with the test key, so it also shows that a copy opens under the
    // same key as its source. Sorting makes the expected lists independent of insertion order.
    static QStringList estates(const QString& path) {
        Connection conn;
        conn.open(path, kTestDbKey);
        QStringList codes;
        Statement st(conn, QStringLiteral("select [小区编号] from [小区信息] order by 1"));
        while (st.step()) codes << st.value(0).toString();
        return codes;
    }
    AutoBackupReport backup(const QString& folder) { return runAutoBackup(dbPath, kTestDbKey, folder, kToday); }
    QString backupFile(const QString& name) const { return QDir(backupDir).filePath(name); }
    // The age is set through the modification time; the date in the name is just text and need not
    // agree with it. The folder must already exist, because writeFile does not create it.
    QString oldFile(const QString& name, int daysAgo) const {
        const QString path = backupFile(name);
        writeFile(path, "old");
        setDate(path, kToday.addDays(-daysAgo));
        return path;
    }

    QTemporaryDir dir, data;
    QString dbPath = freshDatabaseCopy(data);
    // Only a path: the folder is not created here, so a test chooses whether the backup finds it
    // or has to make it.
    QString backupDir = dir.filePath(QStringLiteral("qhbak"));
};

}  // namespace

TEST_F(AutoBackupTest, OneSoundCopyPerDayHoldingTheLastExitReadableByItsOwnerOnly) {
    EXPECT_EQ(autoBackupFileName(kToday), QStringLiteral("home240305.qhb"));
    addEstate(QStringLiteral("A"));
    AutoBackupReport r = backup(backupDir);  // creates the folder
    ASSERT_EQ(r.result, BackupResult::Done) << r.message.toStdString();
    EXPECT_EQ(r.file, backupFile(QStringLiteral("home240305.qhb")));
    // The second run on the same day must replace the first copy: the folder still holds one file,
    // and that file now has both A and B.
    addEstate(QStringLiteral("B"));
    ASSERT_EQ(backup(backupDir).result, BackupResult::Done);
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("home240305.qhb")});
    EXPECT_EQ(estates(r.file), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(soundnessProblem(r.file, kTestDbKey), QString());
    EXPECT_EQ(mode(r.file), 0600);
    EXPECT_EQ(mode(backupDir), 0700);
}

TEST_F(AutoBackupTest, AnExistingFolderOfThisUserIsClosedToOthers) {
    ASSERT_TRUE(QDir().mkpath(backupDir));
    ASSERT_EQ(::chmod(QFile::encodeName(backupDir).constData(), 0755), 0);
    ASSERT_EQ(backup(backupDir).result, BackupResult::Done);
    EXPECT_EQ(mode(backupDir), 0700);
}

// The limit lies between 30 and 31 days: the copy aged 30 stays and the one aged 31 goes. The
// suffix is matched without regard to case, it must end the name, and neither subfolders nor a
// folder with a matching name are touched.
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
    // Parts of copies cut off half-way: an old one goes, one being written now stays.
    const QString oldPart = backupFile(QStringLiteral("home240304.qhb.a1b2c3.part"));
    writeFile(oldPart, "cut off");
    // Partial files are aged against the real clock, not kToday, since they concern a copy running
    // at this moment. That is why this date comes from currentDate and the fresh part simply keeps
    // the time it was written.
    setDate(oldPart, QDate::currentDate().addDays(-1));
    const QString freshPart = backupFile(QStringLiteral("home240305.qhb.d4e5f6.part"));
    writeFile(freshPart, "being written");

    const AutoBackupReport r = backup(backupDir);
    EXPECT_EQ(r.result, BackupResult::Done);
    // Counts the 31-day copy and OLD.QHB. The stale part is deleted as well but is not included in
    // the number.
    EXPECT_EQ(r.pruned, 2);
    EXPECT_TRUE(QFile::exists(kept30));
    EXPECT_FALSE(QFile::exists(gone31));
    EXPECT_FALSE(QFile::exists(goneUpper));
    EXPECT_TRUE(QFile::exists(otherFile));
    EXPECT_TRUE(QFile::exists(similar));
    EXPECT_TRUE(QFile::exists(inSub));
    EXPECT_TRUE(QFileInfo(backupFile(QStringLiteral("folder.qhb"))).isDir());
    EXPECT_FALSE(QFile::exists(oldPart));
    EXPECT_TRUE(QFile::exists(freshPart));
    EXPECT_EQ(soundnessProblem(r.file, kTestDbKey), QString());
}

// Two ways a folder cannot exist: its parent is a regular file, or the path itself is one. Both
// must come back as a result, not an exception, and leave that file's content unchanged.
TEST_F(AutoBackupTest, ImpossibleFolderEndsQuietly) {
    const QString regular = dir.filePath(QStringLiteral("plain-file"));
    writeFile(regular, "x");
    AutoBackupReport r = backup(regular + QStringLiteral("/qhbak"));
    EXPECT_EQ(r.result, BackupResult::FolderUnavailable);
    EXPECT_EQ(r.pruned, 0);
    EXPECT_EQ(backup(regular).result, BackupResult::FolderUnavailable);
    EXPECT_EQ(readFile(regular), QByteArray("x"));
}

TEST_F(AutoBackupTest, FailuresKeepTheDaysEarlierCopyAndTheOldOnes) {
    ASSERT_TRUE(QDir().mkpath(backupDir));
    // At 64 days this copy is well past the limit, so a successful run would delete it. Its
    // survival shows that pruning waits for a good copy.
    const QString old = oldFile(QStringLiteral("home240101.qhb"), 64);
    const QString todays = backupFile(QStringLiteral("home240305.qhb"));
    writeFile(todays, "earlier exit today");
    const QString garbage = data.filePath(QStringLiteral("garbage.qhd"));
    writeFile(garbage, QByteArray(4096, 'g'));

    struct Case {
        const char* name;
        QString db;
        QByteArray key;
        BackupResult result;
    };
    // One row for each stage that can fail: finding the source, reading it as a database, and
    // opening it with the key. The rows share one folder, so each also relies on the previous
    // failure having changed nothing.
    const Case cases[] = {
        {"no database", data.filePath(QStringLiteral("none.qhd")), kTestDbKey, BackupResult::SourceMissing},
        {"not a database", garbage, kTestDbKey, BackupResult::CopyFailed},
        {"another key", dbPath, "not-the-key", BackupResult::CopyFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoBackupReport r = runAutoBackup(c.db, c.key, backupDir, kToday);
        EXPECT_EQ(r.result, c.result);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(readFile(todays), QByteArray("earlier exit today"));
        EXPECT_TRUE(QFile::exists(old));  // nothing pruned after a failure
        EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no part left
    }

    // Today's name taken by a folder: the copy cannot be put in place.
    QFile::remove(todays);
    ASSERT_TRUE(QDir(backupDir).mkdir(QStringLiteral("home240305.qhb")));
    const AutoBackupReport r = backup(backupDir);
    EXPECT_EQ(r.result, BackupResult::CopyFailed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("同名的文件夹已存在"))) << r.message.toStdString();
    EXPECT_TRUE(QFile::exists(old));
    // Only the old copy is counted, as QDir::Files leaves out the folder that took today's name; a
    // leftover part would make it 2.
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(AutoBackupTest, TheExitCopyTakesTheDaysPlaceAndPrunesLikeTheNightlyOne) {
    ASSERT_TRUE(QDir().mkpath(backupDir));
    const QString old = oldFile(QStringLiteral("home240101.qhb"), 64);
    const QString todays = backupFile(QStringLiteral("home240305.qhb"));
    writeFile(todays, "earlier exit today");
    // The failing run comes first, while both the day's copy and the old one exist, so the good
    // run below starts from an untouched folder.
    AutoBackupReport r = runExitBackup(dbPath, "not-the-key", backupDir, kToday);
    EXPECT_EQ(r.result, BackupResult::CopyFailed);
    EXPECT_EQ(readFile(todays), QByteArray("earlier exit today"));
    EXPECT_TRUE(QFile::exists(old));

    addEstate(QStringLiteral("A"));
    // Starts outside the percentage range, so a callback that is never called cannot pass for a
    // report.
    int last = -1;
    r = runExitBackup(dbPath, kTestDbKey, backupDir, kToday, [&](int percent) { last = percent; });
    ASSERT_EQ(r.result, BackupResult::Done) << r.message.toStdString();
    EXPECT_EQ(r.file, todays);
    EXPECT_EQ(estates(todays), QStringList{QStringLiteral("A")});
    EXPECT_EQ(last, 100);
    EXPECT_EQ(r.pruned, 1);
    EXPECT_FALSE(QFile::exists(old));
}

// The quick copy taken at exit: the file's bytes under a read transaction, compared with the file
// before they replace the day's copy.
namespace {

// The snapshot function is given a full target path, so here the backup folder is created up
// front. target is built from backupDir, which the base class has already initialised by then.
class DatabaseSnapshotTest : public AutoBackupTest {
protected:
    void SetUp() override {
        AutoBackupTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(backupDir));
    }
    // Inserts through a connection the caller keeps open, which the writer and log tests need.
    // Declaring this overload hides the base class's one-argument version, hence the
    // using-declaration after it.
    static void addEstate(Connection& conn, const QString& code) {
        Statement st(conn, QStringLiteral("insert into [小区信息]([小区编号]) values(:b)"));
        st.bind(QStringLiteral(":b"), code);
        st.exec();
    }
    using AutoBackupTest::addEstate;
    QStringList filesOut() const { return QDir(backupDir).entryList(QDir::Files | QDir::Hidden); }

    QString target = backupFile(QStringLiteral("home240305.qhb"));
};

}  // namespace

TEST_F(DatabaseSnapshotTest, TheCopyIsTheFileByteForByteReadableByItsOwnerOnly) {
    addEstate(QStringLiteral("A"));
    std::vector<int> said;
    snapshotDatabaseFile(dbPath, kTestDbKey, target, [&](int percent) { said.push_back(percent); });
    EXPECT_EQ(readFile(target), readFile(dbPath));
    EXPECT_EQ(estates(target), QStringList{QStringLiteral("A")});
    EXPECT_EQ(soundnessProblem(target, kTestDbKey), QString());
    EXPECT_EQ(mode(target), 0600);
    ASSERT_FALSE(said.empty());
    // Progress may repeat a value but must never go backwards, and it has to finish at exactly
    // 100.
    EXPECT_TRUE(std::is_sorted(said.begin(), said.end()));
    EXPECT_EQ(said.back(), 100);
    EXPECT_EQ(filesOut(), QStringList{QStringLiteral("home240305.qhb")});  // no part left
}

TEST_F(DatabaseSnapshotTest, NoWriterCanCommitWhileTheCopyIsTaken) {
    addEstate(QStringLiteral("A"));
    Connection writer;
    writer.open(dbPath, kTestDbKey);
    // The callback runs inside the copy on the same thread, so the copy cannot finish while the
    // writer waits. A short timeout turns that wait into a quick refusal.
    writer.setBusyTimeout(50);
    bool refused = false, asked = false;
    snapshotDatabaseFile(dbPath, kTestDbKey, target, [&](int) {
        // Only the first report tries to write. Later reports return at once, so the outcome
        // belongs to a moment when the copy was still under way.
        if (asked) return;
        asked = true;
        try {
            addEstate(writer, QStringLiteral("B"));
        } catch (const DbError&) {
            refused = true;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(estates(target), QStringList{QStringLiteral("A")});
    // Once the copy is taken the writer goes on as before.
    addEstate(writer, QStringLiteral("B"));
    EXPECT_EQ(estates(dbPath), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(DatabaseSnapshotTest, ACopyThatDiffersFromTheFileNeverReplacesTheDaysCopy) {
    writeFile(target, "earlier exit today");
    // The part is spoilt after it was flushed and before it is compared with the file.
    bool spoilt = false;
    EXPECT_THROW(snapshotDatabaseFile(dbPath, kTestDbKey, target,
                                      [&](int percent) {
                                          // Acts once, at the first report of 80 percent or more,
                                          // when the part has been written but not yet compared.
                                          if (spoilt || percent < 80) return;
                                          for (const QString& name : filesOut())
                                              if (name.endsWith(QStringLiteral(".part"))) {
                                                  QFile part(QDir(backupDir).filePath(name));
                                                  // ReadWrite keeps the existing bytes, whereas
                                                  // WriteOnly alone would truncate the part. Only the
                                                  // byte at offset 2000 is overwritten, so the length
                                                  // stays the same and a size check would not notice.
                                                  ASSERT_TRUE(part.open(QIODevice::ReadWrite));
                                                  part.seek(2000);
                                                  part.write("x", 1);
                                                  spoilt = true;
                                              }
                                      }),
                 AppError);
    // Proves the part was found and altered, so the exception cannot be credited to the comparison
    // without it.
    EXPECT_TRUE(spoilt);
    EXPECT_EQ(readFile(target), QByteArray("earlier exit today"));
    EXPECT_EQ(filesOut(), QStringList{QStringLiteral("home240305.qhb")});
}

TEST_F(DatabaseSnapshotTest, AWrongKeyOrAFileThatIsNoDatabaseLeavesTheDaysCopy) {
    writeFile(target, "earlier exit today");
    const QString garbage = data.filePath(QStringLiteral("garbage.qhd"));
    writeFile(garbage, QByteArray(4096, 'g'));
    EXPECT_THROW(snapshotDatabaseFile(dbPath, "not-the-key", target), AppError);
    EXPECT_THROW(snapshotDatabaseFile(garbage, kTestDbKey, target), AppError);
    EXPECT_EQ(readFile(target), QByteArray("earlier exit today"));
    EXPECT_EQ(filesOut(), QStringList{QStringLiteral("home240305.qhb")});
}

TEST_F(DatabaseSnapshotTest, AFileInWriteAheadLogModeIsCopiedWithItsLastCommits) {
    // conn has to stay open until the snapshot is done: SQLite moves the log into the main file
    // when the last connection closes, and the test would then prove nothing about the log.
    Connection conn;
    conn.open(dbPath, kTestDbKey);
    Statement(conn, QStringLiteral("PRAGMA journal_mode=WAL")).step();
    addEstate(conn, QStringLiteral("W"));  // in the log, not yet in the file while conn is open
    snapshotDatabaseFile(dbPath, kTestDbKey, target);
    EXPECT_EQ(estates(target), QStringList{QStringLiteral("W")});
}
