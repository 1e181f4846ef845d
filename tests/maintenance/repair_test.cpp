// Rescue of a damaged or rebuilt database into a new file, and the naming of damaged tables.
#include "maintenance/repair.h"

#include "maintenance/database_files.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "support/qt_printers.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr int kHouses = 400;
// Must match the page size of the test database, because spoilPage works out file offsets from it.
// With another value the damage would fall on the wrong page.
constexpr int kPageSize = 1024;

qint64 scalar(Connection& conn, const QString& sql) { return Statement(conn, sql).scalar().toLongLong(); }

// Builds an encrypted database with 400 house rows and remembers which pages they fill, so that
// tests can damage a chosen part of it. Rescue is judged against the row counts kept here.
class RepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Connection conn;
        conn.open(path, kTestDbKey);
        // The page count before the inserts, plus one, is the first page that they can append.
        // Read again after the commit, it gives the other end of the range.
        firstHousePage = int(scalar(conn, QStringLiteral("PRAGMA page_count"))) + 1;
        // Each row about a page long, so a damaged page costs one or two rows.
        Transaction tx(conn);
        Statement st(conn, QStringLiteral("insert into [房屋信息]([门牌号],[业主名称],[备注信息]) values(:m,:y,:b)"));
        for (int i = 1; i <= kHouses; ++i) {
            // The number is padded to four digits, so 7 becomes H0007. Tests rely on these names
            // when they look for single rows.
            st.bind(QStringLiteral(":m"), QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')));
            st.bind(QStringLiteral(":y"), QStringLiteral("业主%1").arg(i));
            st.bind(QStringLiteral(":b"), QString(600, QLatin1Char('x')));
            st.exec();
        }
        tx.commit();
        lastHousePage = int(scalar(conn, QStringLiteral("PRAGMA page_count")));
        // Taken while the file is still sound, as the expected number of operators after a rescue.
        operators = scalar(conn, QStringLiteral("select count(*) from [操作人员]"));
    }

    static void spoilPage(const QString& file, int page) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page 3 starts at byte 2 × 1024 = 2048 and the damage at
        // 2248. The file must not be open in a connection, which could hold pages in its cache.
        ASSERT_TRUE(f.seek(qint64(page - 1) * kPageSize + 200));
        f.write(QByteArray(64, '\x5a'));
    }
    static bool houseRowsRead(const QString& file) {
        try {
            Connection conn;
            conn.open(file, kTestDbKey);
            // "not indexed" makes SQLite scan the table itself, so a damaged index page goes
            // unnoticed here. An error therefore means that the table's own pages cannot be read.
            Statement st(conn, QStringLiteral("select * from [房屋信息] not indexed"));
            while (st.step()) {
            }
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    // Damages one page that holds house rows (not one of an index).
    void spoilAHousePage() {
        // The search starts in the middle of the range, so sound rows lie before and after the
        // damage. It tries pages on a copy, and spoils the real file once a page of house rows is
        // found.
        for (int page = (firstHousePage + lastHousePage) / 2; page < lastHousePage; ++page) {
            const QString trial = dir.filePath(QStringLiteral("trial.qhd"));
            // QFile::copy does not overwrite, so the copy from the last round has to go first.
            QFile::remove(trial);
            ASSERT_TRUE(QFile::copy(path, trial));
            spoilPage(trial, page);
            if (!houseRowsRead(trial)) {
                spoilPage(path, page);
                return;
            }
        }
        FAIL() << "no page of house rows found";
    }
    const TableRescue& rescueOf(const RepairReport& r, const QString& table) {
        for (const TableRescue& t : r.tables)
            if (t.table == table) return t;
        // The function returns a reference, so the fallback must outlive the call. ADD_FAILURE is
        // used because ASSERT macros cannot return from a function that yields a value.
        static TableRescue none;
        ADD_FAILURE() << "no report for " << table.toStdString();
        return none;
    }

    QTemporaryDir dir;
    QString path = freshDatabaseCopy(dir);
    // The fixture does not create the folder "rescued", so a test that passes this path unprepared
    // also relies on repairDatabase to create it.
    QString rescued = dir.filePath(QStringLiteral("rescued/home.qhd"));
    int firstHousePage = 0, lastHousePage = 0;
    qint64 operators = 0;
};

}  // namespace

TEST_F(RepairTest, ADamagedPageCostsOnlyItsOwnRows) {
    spoilAHousePage();
    {
        Connection damaged;
        damaged.open(path, kTestDbKey);
        const QStringList found = damagedTables(damaged);
        ASSERT_FALSE(found.isEmpty());
        EXPECT_TRUE(found.first().startsWith(QStringLiteral("表 [房屋信息]："))) << found.join('\n').toStdString();
    }

    const RepairReport report = repairDatabase(path, kTestDbKey, rescued);
    EXPECT_FALSE(report.complete());
    const TableRescue& houses = rescueOf(report, QStringLiteral("房屋信息"));
    EXPECT_LT(houses.saved, kHouses);
    // Together with the line above this allows 396 to 399 saved rows: something must be lost, but
    // no more than a single page can account for.
    EXPECT_GE(houses.saved, kHouses - 4);
    // One damaged page must give one gap in the row numbers. lostTheRest being false shows that
    // reading went on behind the gap and did not stop there.
    EXPECT_EQ(houses.lostRanges.size(), 1);
    EXPECT_FALSE(houses.lostTheRest);
    // The damage is in the house table, so the operator table has to come across complete, with no
    // lost range.
    EXPECT_EQ(rescueOf(report, QStringLiteral("操作人员")).saved, operators);
    EXPECT_TRUE(rescueOf(report, QStringLiteral("操作人员")).lostRanges.isEmpty());
    const QStringList lines = describeRepair(report);
    EXPECT_TRUE(lines.contains(QStringLiteral("表 [操作人员]：保存 %1 行").arg(operators))) << lines.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("表 [房屋信息]：保存")) && l.contains(QStringLiteral("丢失行号"));
    })) << lines.join('\n').toStdString();

    // The new file is sound, current and of this system: a restore takes it.
    Connection conn;
    conn.open(rescued, kTestDbKey);
    const CheckResult check = checkDatabase(conn);
    EXPECT_TRUE(check.ok) << check.integrity.toStdString();
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from [房屋信息]")), houses.saved);
    // Rows before and after the damage are there, with their own numbers.
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from [房屋信息] where [门牌号] in ('H0001','H0400')")), 2);
    // Neither the group nor others may read the rescued file, which holds the same data as the
    // original.
    EXPECT_EQ(QFile::permissions(rescued) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST_F(RepairTest, ARebuiltFileWithoutVersionComesBackWhole) {
    // What an administrator gets from sqlcipher_export (or .dump): every row, no version.
    const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.qhd"));
    {
        // Creates an empty file for ATTACH to use; SQLite treats a file of zero bytes as a new
        // database.
        QFile(rebuilt).open(QIODevice::WriteOnly);
        Connection conn;
        conn.open(path, kTestDbKey);
        // Deleting a row leaves a gap in the numbers that is not damage. The rescue must report
        // itself complete with 399 rows.
        conn.exec(QStringLiteral("delete from [房屋信息] where [门牌号]='H0007'"));
        Statement attach(conn, QStringLiteral("ATTACH DATABASE :p AS [r] KEY :k"));
        attach.bind(QStringLiteral(":p"), rebuilt);
        attach.bind(QStringLiteral(":k"), kTestDbKey);
        attach.exec();
        // The copying is a side effect of the function, so stepping the select once is what fills
        // the attached database.
        Statement(conn, QStringLiteral("select sqlcipher_export('r')")).step();
    }
    {
        Connection conn;
        conn.open(rebuilt, kTestDbKey);
        // Confirms that the export left the version at 0; otherwise the test would not cover a
        // file without a version.
        ASSERT_EQ(schema::version(conn), 0);
    }
    const RepairReport report = repairDatabase(rebuilt, kTestDbKey, rescued);
    EXPECT_TRUE(report.complete()) << describeRepair(report).join('\n').toStdString();
    EXPECT_EQ(rescueOf(report, QStringLiteral("房屋信息")).saved, kHouses - 1);
    Connection conn;
    conn.open(rescued, kTestDbKey);
    EXPECT_EQ(schema::version(conn), schema::kVersion);
    EXPECT_TRUE(checkDatabase(conn).ok);
    // The counter goes on past the highest number ever given, as in the old file.
    EXPECT_EQ(scalar(conn, QStringLiteral("select [seq] from [sqlite_sequence] where [name]='操作人员'")),
              [&] {
                  Connection old;
                  old.open(path, kTestDbKey);
                  return scalar(old, QStringLiteral("select [seq] from [sqlite_sequence] where [name]='操作人员'"));
              }());
}

TEST_F(RepairTest, RefusesWhatItCannotDoAndLeavesNoFile) {
    // An empty file that already exists stands for a target in use. Its size is checked at the
    // end, and must still be 0.
    QFile(dir.filePath(QStringLiteral("taken.qhd"))).open(QIODevice::WriteOnly);
    const QString garbage = dir.filePath(QStringLiteral("garbage.qhd"));
    {
        QFile f(garbage);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(8192, 'g'));
    }
    struct Case {
        const char* name;
        QString source, target;
        QByteArray key;
    };
    // Repairing a file onto itself is refused like any other existing target. The last two cases
    // fail on opening the source, and must not leave a started target behind.
    const Case cases[] = {
        {"target exists", path, dir.filePath(QStringLiteral("taken.qhd")), kTestDbKey},
        {"onto itself", path, path, kTestDbKey},
        {"not a database", garbage, rescued, kTestDbKey},
        {"wrong key", path, rescued, "not-the-key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(repairDatabase(c.source, c.key, c.target), AppError);
        EXPECT_FALSE(QFileInfo::exists(rescued));
    }
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("taken.qhd"))).size(), 0);
}

TEST_F(RepairTest, TheRescuedFileGetsTheAccessOfTheFileItIsToReplace) {
    // Pairs the mode of the source with the mode expected on the rescued file. Owner and group
    // access carry over, while access for others is dropped: 0644 becomes 0640.
    const struct {
        mode_t source;
        mode_t rescued;
    } cases[] = {{0600, 0600}, {0660, 0660}, {0644, 0640}};
    // Both in the office's shared folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(rescued).absolutePath()));
    // The leading 2 is the set-group-ID bit, which makes new files take the group of the folder.
    // Owner and group have full access and others none.
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(rescued).absolutePath()).constData(), 02770), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The repair refuses an existing target, so the file of the last round has to be removed
        // first.
        QFile::remove(rescued);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.source), 0);
        repairDatabase(path, kTestDbKey, rescued);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(rescued).constData(), &st), 0);
        // The mask strips the file type from st_mode and keeps the permission and special bits.
        EXPECT_EQ(st.st_mode & 07777, c.rescued);
    }
}
