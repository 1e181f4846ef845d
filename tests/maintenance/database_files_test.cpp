// Backup, restore, compaction and clearing of the database file, on a fresh delivered database.
#include "estate/estate_changes.h"
#include "maintenance/database_files.h"

#include "register/register_datasets.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/planner_statistics.h"
#include "storage/schema.h"
#include "storage/sole_use.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace {

// Gives the whole content for byte comparisons before and after an operation. A file that cannot
// be opened gives an empty array, just as an empty file does.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held, since WriteOnly truncates. The QFile closes on return, so the
// bytes can be read from disk by then. ASSERT_TRUE is allowed here because the function returns
// void, and a failure leaves this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test runs one operation of logic on the database in db and then looks at three things: the
// returned Outcome, the files on disk, and the rows seen through the data module's connection.
// Backups and hand-made candidate files go to other, a folder apart from the database, so
// dataFolderEntries() shows just what an operation left beside the database. resets tells whether
// the connection was closed and reopened on the way.
class DatabaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("the database file's backup, restore, compaction and clearing (ServerMaintenance has the server's)");
        ASSERT_TRUE(other.isValid());
        QObject::connect(&EstateChanges::of(db.conn()), &EstateChanges::wholeDatabaseChanged, &counted,
                         [this] { ++resets; });
    }

    Connection& conn() { return db.conn(); }
    void exec(const QString& sql) { conn().exec(sql); }
    // Rows of the file's own table (a connection's working rows are its own and end with it).
    qint64 count(const QString& table) {
        // A table name cannot be a bound parameter, so it is put into the text in brackets. SQLite
        // looks up an unqualified name among the temporary tables first, which is why [main] is
        // spelled out.
        return Statement(conn(), QStringLiteral("select count(*) from [main].[%1]").arg(table)).scalar().toLongLong();
    }
    // The map is keyed by table name, so two snapshots compare with a single ==. It covers the
    // tables of schema::tables(); the engine's own, such as sqlite_sequence, are not in it.
    std::map<QString, qint64> allCounts() {
        std::map<QString, qint64> counts;
        for (const schema::Table& t : schema::tables()) counts[t.name] = count(t.name);
        return counts;
    }
    // One row in every table of the schema, in the file itself.
    void rowInEveryTable() {
        // This works as long as each column accepts null or has a default. A new table with a
        // required column needs its own insert here.
        for (const schema::Table& t : schema::tables())
            exec(QStringLiteral("insert into [main].[%1] default values").arg(t.name));
    }
    void addEstate(const QString& code) {
        TestData data(conn());
        data.estate(code, QStringLiteral("小区") + code);
        data.build();
    }
    // Reads the estate codes the way the program does, through the data module's dataset instead
    // of a query on conn(). Closing and opening it forces a fresh read, so rows fetched before the
    // file was replaced cannot answer for the new one. The codes are sorted, so callers need not
    // care about the dataset's order.
    QStringList estatesThroughDataModule() {
        QStringList codes;
        Dataset* ds = ADODS_xqxx(*db.dm);
        ds->close();
        ds->open();
        for (int r = 0; r < ds->recordCount(); ++r) codes << ds->value(r, QStringLiteral("小区编号")).toString();
        ds->close();
        codes.sort();
        return codes;
    }
    // The files of the data folder, leaving out the presence lock that stays beside the database.
    QStringList dataFolderEntries() const {
        // Hidden files are listed too, so a leftover journal or work file shows up even if its
        // name starts with a dot.
        QStringList files = QDir(QFileInfo(db.path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QFileInfo(PresenceLock::lockFileFor(db.path)).fileName());
        return files;
    }

    // Must stay above logic: members are initialised in the order of declaration, and logic takes
    // its data module, path and key from db.
    TestDatabase db;
    QTemporaryDir other;
    DatabaseMaintenance logic{*db.dm, db.path, db.key};
    int resets = 0;  // what the connection announced of the whole database
    // The context object of the signal connection made in SetUp. As the last member it is
    // destroyed first, which cuts the connection before resets and db go, so closing the database
    // cannot call into a half-destroyed fixture.
    QObject counted;
};

// The backup window proposes a USB stick when one is plugged in and writable, else the folder
// beside the program.
TEST(ProposedBackupFolder, AWritableRemovableDiskComesFirst) {
    struct Case { std::vector<BackupVolume> volumes; QString proposed; };
    const QString fallback = defaultBackupFolder();
    // The flag tells whether the volume can be written. Writable disks at / and /home are passed
    // over, so the fallback stays. With two writable sticks the first in the list wins:
    // /run/media/cashier/U盘 is proposed although /media/cashier/B would do as well.
    const Case cases[] = {
        {{}, fallback},
        {{{"/", true}, {"/home", true}}, fallback},
        {{{"/", true}, {"/media/cashier/KINGSTON", false}}, fallback},  // write-protected
        {{{"/", true}, {"/media/cashier/KINGSTON", true}}, "/media/cashier/KINGSTON"},
        {{{"/run/media/cashier/U盘", true}, {"/media/cashier/B", true}}, "/run/media/cashier/U盘"},
    };
    for (const Case& c : cases) EXPECT_EQ(proposedBackupFolder(c.volumes), c.proposed);
}

// A copy on another disk (a memory disk here, as a USB stick would be) needs no warning.
TEST(BackupDoneText, OnlyACopyOnTheDatabasesOwnDiskIsWarnedAbout) {
    QTemporaryDir data;
    // Neither this file nor the home.qhb files below are created. The text depends on the disks of
    // their folders, so the paths are enough.
    const QString db = QDir(data.path()).filePath(QStringLiteral("home.qhd"));
    const QString shm = QStringLiteral("/dev/shm");
    // Without a known disk for the folder, or with /dev/shm on that same disk, the case without a
    // warning cannot be set up, so the test is skipped instead of failing.
    if (!QStorageInfo(data.path()).isValid()) GTEST_SKIP() << "the system cannot tell which disk holds the folder";
    if (!QFileInfo(shm).isDir() || QStorageInfo(shm).device() == QStorageInfo(data.path()).device())
        GTEST_SKIP() << "no second disk to back up to";
    const QString there = backupDoneText(QDir(shm).filePath(QStringLiteral("home.qhb")), db);
    // The whole text is compared, so a warning appended to it would fail here. The next check
    // looks for just the words that name the same disk.
    EXPECT_EQ(there, QStringLiteral("恭喜，您已经备份数据成功！\n\n备份文件：/dev/shm/home.qhb"));
    EXPECT_TRUE(backupDoneText(QDir(data.path()).filePath(QStringLiteral("home.qhb")), db).contains("同一块磁盘"));
}

TEST_F(DatabaseFilesTest, BackupCopiesTheFileAndALaterBackupReplacesIt) {
    // Two levels deep on purpose: the check on "backup" below then shows that not even the parent
    // folder was made.
    const QString folder = other.filePath(QStringLiteral("backup/sub"));
    // A folder that does not exist (a mistyped path) is reported, and nothing is made there.
    const Outcome missing = logic.backup(folder);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.icon, MessageIcon::Error);
    EXPECT_EQ(missing.message, QStringLiteral("数据备份失败：文件夹 %1 不存在。").arg(folder));
    EXPECT_EQ(missing.focus, BackupField::Folder);
    EXPECT_FALSE(QFileInfo::exists(other.filePath(QStringLiteral("backup"))));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The blanks around the path must be trimmed. Otherwise this folder would be reported as
    // missing, like the one above.
    Outcome first = logic.backup(QStringLiteral("  ") + folder + QStringLiteral(" "));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.icon, MessageIcon::Information);
    const QString target = backupFileIn(folder);
    // It says where it wrote, and that a copy beside the database (the same disk here) goes with it.
    EXPECT_TRUE(first.message.startsWith(QStringLiteral("恭喜，您已经备份数据成功！\n\n备份文件：") + target))
        << first.message.toStdString();
    // (Only where the system can tell the folder's disk: a chroot without a mount of its root cannot.)
    if (QStorageInfo(folder).isValid()) {
        EXPECT_TRUE(first.message.contains(QStringLiteral("同一块磁盘"))) << first.message.toStdString();
    }
    // soundnessProblem() answers with an empty text when the file opens with the key and nothing
    // is wrong with it.
    EXPECT_EQ(soundnessProblem(target, db.key), QString());
    // The copy holds the same data as the database, so neither the group nor others may read it.
    // The mask leaves the remaining permission bits out of the check.
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A row that the first backup does not have. Finding E9 in the copy at the end proves that the
    // second backup took the place of the first.
    addEstate(QStringLiteral("E9"));
    ASSERT_TRUE(logic.backup(folder).ok);
    // The exact list, hidden files included: one file after two backups, with no temporary or
    // journal file beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("home.qhb")});

    // The connection stayed open and the copy is a database of its own.
    EXPECT_TRUE(db.dm->isOpen());
    EXPECT_EQ(resets, 0);
    Connection copy;
    copy.open(target, db.key);
    EXPECT_EQ(Statement(copy, QStringLiteral("select count(*) from [小区信息] where [小区编号]='E9'")).scalar().toInt(), 1);
}

TEST_F(DatabaseFilesTest, BackupFailuresAreReported) {
    // Trimming leaves nothing of this path, so it counts as empty and the focus goes back to the
    // folder box.
    Outcome empty = logic.backup(QStringLiteral("   "));
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, QStringLiteral("备份路径不能为空！"));
    EXPECT_EQ(empty.focus, BackupField::Folder);

    // home.qhb cannot be written where a folder of that name stands.
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("home.qhb")));
    Outcome blocked = logic.backup(other.path());
    EXPECT_FALSE(blocked.ok);
    EXPECT_EQ(blocked.icon, MessageIcon::Error);
    EXPECT_TRUE(blocked.message.startsWith(QStringLiteral("数据备份失败："))) << blocked.message.toStdString();
    // Directories are not listed, so the blocking home.qhb folder does not count. What must be
    // absent is a partly written copy. This check has to come before the file "plain" is made
    // below, which would appear in the list.
    EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A plain file where the folder should be.
    writeBytes(other.filePath(QStringLiteral("plain")), "x");
    EXPECT_FALSE(logic.backup(other.filePath(QStringLiteral("plain"))).ok);
    EXPECT_TRUE(db.dm->isOpen());
}

TEST_F(DatabaseFilesTest, RestorePutsTheBackupInPlaceAndReopens) {
    // A1 is in the backup and is deleted afterwards, while B2 comes after the backup. One estate
    // less and one more leave the number of estates the same, so the counts alone could not tell
    // the restored file from the old one; the codes checked below can.
    addEstate(QStringLiteral("A1"));
    ASSERT_TRUE(logic.backup(other.path()).ok);
    auto backupCounts = allCounts();
    exec(QStringLiteral("delete from [小区信息] where [小区编号]='A1'"));
    addEstate(QStringLiteral("B2"));

    Outcome outcome = logic.restore(backupFileIn(other.path()));
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.icon, MessageIcon::Information);
    EXPECT_EQ(outcome.message, QStringLiteral("恭喜，您已经恢复数据成功！"));
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(db.dm->isOpen());
    // The backup's rows, and in the money record one row more: the restore itself.
    ++backupCounts[QStringLiteral("操作日志")];
    EXPECT_EQ(allCounts(), backupCounts);
    // Sorted by falling number, so scalar() takes the newest row. It names the backup without its
    // folder, which gives "数据恢复|home.qhb".
    EXPECT_EQ(Statement(conn(), QStringLiteral("select [操作类型]||'|'||[单据编号] from [操作日志] order by [编号] desc"))
                  .scalar().toString(),
              QStringLiteral("数据恢复|") + QFileInfo(backupFileIn(other.path())).fileName());
    const QStringList estates = estatesThroughDataModule();
    EXPECT_TRUE(estates.contains(QStringLiteral("A1")));
    EXPECT_FALSE(estates.contains(QStringLiteral("B2")));
    // The data module writes to the restored file, and nothing is left beside it.
    addEstate(QStringLiteral("C3"));
    EXPECT_TRUE(estatesThroughDataModule().contains(QStringLiteral("C3")));
    EXPECT_EQ(dataFolderEntries(), QStringList{QStringLiteral("home.qhd")});
}

TEST_F(DatabaseFilesTest, RestoreRefusesFilesThatAreNotOurDatabase) {
    const QString garbage = other.filePath(QStringLiteral("garbage.qhb"));
    writeBytes(garbage, QByteArray(8192, 'z'));

    // A sound database under another key. Without the right key it cannot be told from garbage, so
    // both cases expect the same reason.
    const QString otherKey = other.filePath(QStringLiteral("otherkey.qhb"));
    createDeliveredDatabase(otherKey, "some-other-key");

    // A complete copy with the right key, differing just in a version one above the program's own.
    // The inner block ends the connection before restore() gets to see the file.
    const QString newer = other.filePath(QStringLiteral("newer.qhb"));
    QFile::copy(db.path, newer);
    {
        Connection c;
        c.open(newer, db.key);
        schema::setVersion(c, schema::kVersion + 1);
    }

    // The key and the version are both right here, so it is the missing tables that must get this
    // file refused.
    const QString foreign = other.filePath(QStringLiteral("foreign.qhb"));
    {
        Connection c;
        c.open(foreign, db.key, Connection::Mode::CreateNew);
        c.exec(QStringLiteral("create table [别的表] ([a] TEXT)"));
        schema::setVersion(c, schema::kVersion);
    }

    // Again a complete copy, now with version 0. It must be refused as not being this system's
    // file, not taken for an old version that could be used.
    const QString unversioned = other.filePath(QStringLiteral("unversioned.qhb"));
    QFile::copy(db.path, unversioned);
    {
        Connection c;
        c.open(unversioned, db.key);
        schema::setVersion(c, 0);
    }

    // A null reason means that the wording is left open: then just the start and the end of the
    // message are checked.
    struct Case {
        const char* name;
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {"garbage", garbage, QStringLiteral("所选文件不是本系统的数据文件，或其密码与本系统的不同。")},
        {"other key", otherKey, QStringLiteral("所选文件不是本系统的数据文件，或其密码与本系统的不同。")},
        {"newer version", newer, QStringLiteral("所选文件由较新版本的程序建立，本程序不能使用。")},
        {"tables missing", foreign, {}},
        {"no version", unversioned, QStringLiteral("所选文件不是本系统的数据文件。")},
    };
    // K1 is in none of the candidate files, as the copies above were taken before it was added.
    // Finding it after each refusal shows that the current data is still in place.
    addEstate(QStringLiteral("K1"));
    // Taken after the last write. The comparison in the loop is byte by byte, so a refused restore
    // may not even add a row to the money record.
    const QByteArray before = fileBytes(db.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = logic.restore(c.file);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.icon, MessageIcon::Error);
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("不能恢复："))) << outcome.message.toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(outcome.message.contains(c.reason)) << outcome.message.toStdString();
        }
        EXPECT_TRUE(outcome.message.endsWith(QStringLiteral("当前数据未作改动。")));
        EXPECT_EQ(fileBytes(db.path), before);
        EXPECT_TRUE(db.dm->isOpen());
        EXPECT_EQ(estatesThroughDataModule().count(QStringLiteral("K1")), 1);
        EXPECT_EQ(dataFolderEntries(), QStringList{QStringLiteral("home.qhd")});
    }
    EXPECT_EQ(resets, 0);  // the connection was never closed
}

TEST_F(DatabaseFilesTest, RestoreNeedsAFileName) {
    struct Case {
        QString text;
        QString message;
    };
    // Blank text, a file that does not exist, and a folder. The folder gets the same answer as the
    // missing file, because a restore needs a plain file.
    const Case cases[] = {
        {QStringLiteral("  "), QStringLiteral("恢复文件名称不能为空！")},
        {other.filePath(QStringLiteral("none.qhb")),
         QStringLiteral("恢复文件不存在：") + other.filePath(QStringLiteral("none.qhb"))},
        {other.path(), QStringLiteral("恢复文件不存在：") + other.path()},
    };
    for (const Case& c : cases) {
        Outcome outcome = logic.restore(c.text);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.focus, BackupField::File);
        EXPECT_TRUE(db.dm->isOpen());
    }
}

TEST_F(DatabaseFilesTest, CompactionKeepsEveryRowAndShrinksTheFile) {
    rowInEveryTable();
    // 2000 characters of three bytes each in UTF-8, about 6000 bytes a row. The 300 rows below
    // make the file large enough for the shrinking to be seen in its size.
    const QString filler(2000, QChar(u'字'));
    for (int i = 0; i < 300; ++i) {
        Statement st(conn(), QStringLiteral("insert into [保安巡查]([事件简要]) values(:t)"));
        st.bind(QStringLiteral(":t"), filler);
        st.exec();
    }
    // Removes two rows in three. SQLite by default keeps the freed pages in the file, and these
    // are what the compaction can give back.
    exec(QStringLiteral("delete from [保安巡查] where rowid % 3 <> 0"));
    const auto counts = allCounts();
    // sqlite_sequence holds the highest number handed out for each AUTOINCREMENT table. After
    // deletions it can be above the highest row left, so it has to be carried over as it is;
    // otherwise numbers already used could be given out again.
    const QStringList sequence = [&] {
        QStringList rows;
        Statement st(conn(), QStringLiteral("select [name],[seq] from [sqlite_sequence] order by [name]"));
        while (st.step()) rows << st.value(0).toString() + QLatin1Char('=') + st.value(1).toString();
        return rows;
    }();
    const qint64 sizeBefore = QFileInfo(db.path).size();
    // The first bytes of an encrypted file are the salt of its key.
    auto salt = [&] {
        // The file is opened by its path at each call, so the call after the compaction reads the
        // file that took the old one's place.
        QFile file(db.path);
        return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
    };
    const QByteArray saltBefore = salt();

    // Collects each percentage reported. Equal neighbours pass the sorted check below, so 10, 10,
    // 40, 100 is fine and 40, 10 is not. At least two reports are asked for, so that a single jump
    // to 100 does not count as progress.
    std::vector<int> shares;
    Outcome outcome = logic.compact([&](int percent) { shares.push_back(percent); });
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.icon, MessageIcon::Information);
    EXPECT_EQ(outcome.message, QStringLiteral("恭喜，您已经压缩数据成功！"));
    EXPECT_EQ(resets, 1);
    EXPECT_LT(QFileInfo(db.path).size(), sizeBefore);
    EXPECT_FALSE(QFileInfo::exists(logic.compactWorkPath()));
    // The progress only goes forward, to done.
    ASSERT_GE(shares.size(), 2u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.back(), 100);
    // The new file takes over the place of the database and must not become readable to the group
    // or others on the way.
    EXPECT_EQ(QFile::permissions(db.path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    ASSERT_TRUE(db.dm->isOpen());
    // The counts match without any allowance: unlike a restore or a clearing, a compaction adds no
    // row to the money record.
    EXPECT_EQ(allCounts(), counts);
    EXPECT_EQ(schema::version(conn()), schema::kVersion);
    QStringList after;
    Statement st(conn(), QStringLiteral("select [name],[seq] from [sqlite_sequence] order by [name]"));
    while (st.step()) after << st.value(0).toString() + QLatin1Char('=') + st.value(1).toString();
    EXPECT_EQ(after, sequence);
    EXPECT_TRUE(checkDatabase(conn()).ok);
    // The shortest text left must still have all 2000 characters, so a single shortened one would
    // show. Rows made with default values have no text and are left out.
    EXPECT_EQ(Statement(conn(), QStringLiteral("select min(length([事件简要])) from [保安巡查] where [事件简要] is not null"))
                  .scalar().toInt(), 2000);
    addEstate(QStringLiteral("N1"));
    EXPECT_TRUE(estatesThroughDataModule().contains(QStringLiteral("N1")));
    // The compacted file opens with the same key on its own: it was written with the key
    // already derived for the old file, salt and all, instead of deriving one anew.
    EXPECT_EQ(salt(), saltBefore);
    // Guards the comparison above: two failed reads would give two empty arrays, which are equal
    // as well.
    EXPECT_EQ(saltBefore.size(), 16);
    Connection reopened;
    reopened.open(db.path, db.key);
    EXPECT_TRUE(reopened.isOpen());
}

TEST_F(DatabaseFilesTest, CompactionWhileAnotherProgramWritesFailsAndKeepsTheFile) {
    addEstate(QStringLiteral("H1"));
    // A bare connection, not a data module as in the next test. Its presence is not noticed
    // beforehand: compact() gets as far as closing the program's own connection before it is
    // stopped, which is why resets is 1 at the end.
    Connection intruder;
    intruder.open(db.path, db.key);
    // Takes the write lock at once, without waiting for a first change. Nothing is written and the
    // transaction is rolled back, so a difference in the bytes could come just from the
    // compaction.
    intruder.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QByteArray before = fileBytes(db.path);

    Outcome outcome = logic.compact();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.icon, MessageIcon::Warning);
    EXPECT_EQ(outcome.message, QStringLiteral("压缩失败,可能是其它程序也打开了此数据库，请退出其它程序后再试。"));
    intruder.exec(QStringLiteral("ROLLBACK"));
    intruder.close();

    EXPECT_EQ(fileBytes(db.path), before);
    EXPECT_FALSE(QFileInfo::exists(logic.compactWorkPath()));
    ASSERT_TRUE(db.dm->isOpen());
    EXPECT_EQ(resets, 1);  // the connection was closed and reopened
    EXPECT_TRUE(estatesThroughDataModule().contains(QStringLiteral("H1")));
}

TEST_F(DatabaseFilesTest, MaintenanceIsRefusedWhileAnotherCounterHasTheFileOpen) {
    addEstate(QStringLiteral("H1"));
    // Made before the other counter opens the file. The restore case needs a usable backup, so
    // that its refusal is due to the other counter and not to a missing file.
    ASSERT_TRUE(logic.backup(other.path()).ok);
    // A second data module on the same file, as the program at another counter would have.
    TzavuriDMForm counter;
    counter.openDatabase(db.path, db.key);
    const QByteArray before = fileBytes(db.path);

    // The operations are kept as functions, so each runs inside the loop, where its trace and its
    // checks belong to it.
    struct Case {
        const char* name;
        std::function<Outcome()> run;
    };
    const Case cases[] = {
        {"compact", [&] { return logic.compact(); }},
        {"restore", [&] { return logic.restore(backupFileIn(other.path())); }},
        {"clear", [&] { return logic.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = c.run();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.icon, MessageIcon::Warning);
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("还有其他柜台打开着本系统的数据库。请其他柜台的操作员先退出本系统，再进行此项操作。"))) << outcome.message.toStdString();
        EXPECT_EQ(fileBytes(db.path), before);
        EXPECT_TRUE(db.dm->isOpen());
    }
    // The refusal comes before the connection is closed, unlike the case of a foreign program
    // above, where it was closed and reopened.
    EXPECT_EQ(resets, 0);
    // The other counter keeps working on the very same file.
    runSql(counter.mainADOC, QStringLiteral("insert into [小区信息]([小区编号]) values('H2')"));
    EXPECT_TRUE(estatesThroughDataModule().contains(QStringLiteral("H2")));

    // Once it has closed the program, the maintenance goes through.
    counter.closeDatabase();
    EXPECT_TRUE(logic.compact().ok);
}

TEST_F(DatabaseFilesTest, CompactionReplacesALeftoverWorkFile) {
    // This is no database, so a compaction that tried to open or continue the leftover would fail.
    // It has to be thrown away and begun afresh.
    writeBytes(logic.compactWorkPath(), "old work file");
    const auto counts = allCounts();
    ASSERT_TRUE(logic.compact().ok);
    EXPECT_EQ(allCounts(), counts);
    EXPECT_FALSE(QFileInfo::exists(logic.compactWorkPath()));
}

TEST_F(DatabaseFilesTest, TheCompactedFileGetsPlannerStatisticsOfItsOwn) {
    // The engine's statistics are no table of the schema: they are taken anew in the new file.
    exec(QStringLiteral("with recursive r(i) as (select 1 union all select i+1 from r where i<12000) "
                        "insert into [物业费明细] ([门牌号],[是否已缴]) select 'H'||(i%50),i%2 from r"));
    // The insert counts i from 1 to 12000 and spreads the fee rows over the houses H0 to H49, 240
    // each, half of them marked as paid.
    ASSERT_TRUE(logic.compact().ok);
    // The statistics must know all 12000 rows, so they have to be taken after the rows are in the
    // new file; taken earlier they would show fewer.
    EXPECT_EQ(planner_statistics::feeRowsTaken(conn()), 12000);
}

TEST_F(DatabaseFilesTest, ClearingEmptiesTheRecordTablesOnly) {
    rowInEveryTable();
    addEstate(QStringLiteral("E1"));
    TestData data(conn());
    // The house keeps its balance although record tables are emptied around it. The last check of
    // the test reads the 123.45 back.
    data.house("01-101").owner("张三").balance("123.45");
    data.build();
    const auto before = allCounts();

    Outcome outcome = logic.clear();
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.icon, MessageIcon::Information);
    EXPECT_EQ(outcome.message, QStringLiteral("数据清理完毕！"));
    EXPECT_EQ(resets, 1);

    const QStringList cleared = clearedTables();
    // The loop below takes its expectations from this same list, so it would accept a table added
    // by mistake. The fixed number makes a change of the list show up here.
    EXPECT_EQ(cleared.size(), 13);
    for (const auto& [table, rows] : before) {
        SCOPED_TRACE(table.toStdString());
        // The money record is kept, with the clearing added to it.
        EXPECT_EQ(count(table), cleared.contains(table) ? 0 : rows + (table == QStringLiteral("操作日志") ? 1 : 0));
    }
    // The newest row is the clearing itself. The amount is stored as a real number, which SQLite
    // turns into "0.0" when joining it to text; an integer would give "0".
    EXPECT_EQ(Statement(conn(), QStringLiteral("select [操作类型]||'|'||[变更后金额] from [操作日志] order by [编号] desc"))
                  .scalar().toString(),
              QStringLiteral("数据清理|0.0"));
    // These tables are named here independently of clearedTables(). If one of them slipped into
    // that list, the loop above would accept its emptying and this check would not. Each had at
    // least one row from rowInEveryTable().
    for (const QString& kept : {QStringLiteral("操作人员"), QStringLiteral("工作人员操作权限"), QStringLiteral("用户信息"),
                                QStringLiteral("房屋结构"), QStringLiteral("费项信息"), QStringLiteral("车位管理"),
                                QStringLiteral("每日提醒")})
        EXPECT_GT(count(kept), 0) << kept.toStdString();
    EXPECT_DOUBLE_EQ(Statement(conn(), QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]='01-101'"))
                         .scalar().toDouble(), 123.45);
}

TEST_F(DatabaseFilesTest, AFailingClearingStatementLeavesEveryTableAsItWas) {
    rowInEveryTable();
    // A trigger like this fires once per deleted row, so it needs the row that rowInEveryTable()
    // put into the table. It then breaks off the clearing with its own text, which must reach the
    // message.
    exec(QStringLiteral("create trigger [keep] before delete on [预收款] begin select raise(abort, '不许删除'); end"));
    const auto before = allCounts();

    Outcome outcome = logic.clear();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.icon, MessageIcon::Error);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("不许删除"))) << outcome.message.toStdString();
    // Holds for the tables emptied before the failing one as well as for the money record: the
    // clearing is one transaction, taken back as a whole.
    EXPECT_EQ(allCounts(), before);
    EXPECT_FALSE(conn().inTransaction());
}

}  // namespace

TEST_F(DatabaseFilesTest, CompactionAndRestoreKeepTheAccessOfTheFileTheyReplace) {
    ASSERT_TRUE(logic.backup(other.path()).ok);
    // In 02770 the leading 2 is the set-group-ID bit, which gives new files the folder's group.
    // The third case has a file stricter than its folder, so the mode must be taken from the
    // replaced file and cannot be worked out from the folder.
    const struct {
        const char* name;
        mode_t folder;
        mode_t file;
    } cases[] = {
        {"private folder", 0700, 0600},
        {"office folder shared by a group", 02770, 0660},
        {"a private file in a shared folder", 02770, 0600},
    };
    const QByteArray folder = QFile::encodeName(QFileInfo(db.path).absolutePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(folder.constData(), c.folder), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(db.path).constData(), c.file), 0);
        ASSERT_TRUE(logic.compact().ok);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(db.path).constData(), &st), 0);
        // The mask drops the file type and keeps the permission bits with the set-ID and sticky
        // ones: a regular file's 0100660 becomes 0660.
        EXPECT_EQ(st.st_mode & 07777, c.file) << "after the compaction";
        // The backup itself was made without read access for the group, so the 0660 of the second
        // case has to come from the file being replaced, not from the backup.
        const Outcome restored = logic.restore(backupFileIn(other.path()));
        ASSERT_TRUE(restored.ok) << restored.message.toStdString();
        ASSERT_EQ(::stat(QFile::encodeName(db.path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.file) << "after the restore";
    }
}
