// Several counters on one database file, at the storage layer: private work tables, waiting for
// another counter's write, the operator's messages for engine failures, the presence lock that
// keeps maintenance alone with the file, and unique daily numbers.
#include "storage/connection.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/sole_use.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include "support/qt_printers.h"
#include "support/test_db.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <optional>
#include <thread>

namespace {

qint64 countOf(Connection& conn, const QString& table) {
    // Counts through the given connection, so for a work table the result is that connection's own
    // rows. The name goes between the brackets unescaped, which suits only plain table names.
    return Statement(conn, QStringLiteral("select count(*) from [%1]").arg(table)).scalar().toLongLong();
}

// Used on the operator's summary to show that none of the engine's English text has leaked into
// it; digits and punctuation do not count.
bool hasLatinLetters(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

// Runs `release` on another thread after `ms`.
std::thread after(int ms, std::function<void()> release) {
    // ms and release are copied into the thread, but what release itself refers to is not. The
    // caller must join the returned thread before those objects go away.
    return std::thread([ms, release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        release();
    });
}

// Writes one receipt number in a write transaction; the engine's refusal, if any.
std::optional<DbError> writeNumber(Connection& conn) {
    // The transaction begins inside the try, so a refusal at the begin, at the insert or at the
    // commit is returned the same way, and an uncommitted transaction is ended before the handler
    // runs.
    try {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-21','SF2612210001')"));
        tx.commit();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// Gives each test two data modules on one file, both open before its body runs. B is declared
// last, so it is also destroyed before A.
class SharedFileTest : public ::testing::Test {
protected:
    void SetUp() override { db.openAnother(other); }
    void TearDown() override { other.closeDatabase(); }

    TestDatabase db;      // counter A
    TzavuriDMForm other;  // counter B on the same file
};

}  // namespace

TEST_F(SharedFileTest, EveryWorkTableIsPrivateToItsConnection) {
    // Counted so that the test cannot pass by finding no work tables and checking nothing.
    int workTables = 0;
    for (const schema::Table& t : schema::tables()) {
        if (!t.isWorkTable()) continue;
        ++workTables;
        SCOPED_TRACE(t.name.toStdString());
        const QString insert = QStringLiteral("insert into [%1] default values").arg(t.name);
        db.conn().exec(insert);
        EXPECT_EQ(countOf(other.mainADOC, t.name), 0);
        // B gets two rows against A's one. Were the table shared, the count above would be 1
        // instead of 0, and B's delete would take A's row as well.
        other.mainADOC.exec(insert);
        other.mainADOC.exec(insert);
        other.mainADOC.exec(QStringLiteral("delete from [%1]").arg(t.name));  // B empties its list ...
        EXPECT_EQ(countOf(db.conn(), t.name), 1);                            // ... A keeps its row
        // The file's own table of that name stays empty.
        EXPECT_EQ(Statement(db.conn(),
                  QStringLiteral("select count(*) from %1").arg(db.sharedTable(t.name))).scalar().toLongLong(), 0);
    }
    EXPECT_GE(workTables, 9);
}

TEST_F(SharedFileTest, OpeningWaitsWhileAnotherCounterCommits) {
    // EXCLUSIVE takes the lock at once instead of at the first write, so it is held before the
    // third connection tries to open.
    other.mainADOC.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    other.mainADOC.exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-21','SF2612210001')"));
    // From here until the join only the helper thread may use B's connection.
    std::thread commit = after(600, [this] { other.mainADOC.exec(QStringLiteral("COMMIT")); });
    Connection third;
    // The open has to outlast the roughly 600 ms for which the lock is held; the test sets no
    // timeout of its own, so the waiting is what open does by default.
    EXPECT_NO_THROW(third.open(db.path, db.key));
    commit.join();
    EXPECT_EQ(countOf(third, QStringLiteral("收款单号")), 1);
}

TEST_F(SharedFileTest, WriteTransactionWaitsItsTurnBehindAnotherWriter) {
    // Held by pointer so that the helper thread can commit it while this thread waits.
    auto held = std::make_unique<Transaction>(other.mainADOC);
    other.mainADOC.exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-21','SF2612210001')"));
    // Set just before B's commit, so it tells whether A's transaction began before or after B let
    // go.
    std::atomic<bool> committing{false};
    std::thread commit = after(400, [&] {
        committing = true;
        held->commit();
    });
    {
        // The write lock is taken when the transaction begins: it waits for the other writer.
        Transaction tx(db.conn());
        // If beginning took no lock, the constructor would return at once, well within the 400 ms,
        // and the flag would still be false.
        EXPECT_TRUE(committing.load());
        EXPECT_EQ(countOf(db.conn(), QStringLiteral("收款单号")), 1);  // it sees the other counter's number
        db.conn().exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-21','SF2612210002')"));
        tx.commit();
    }
    commit.join();
    EXPECT_EQ(countOf(db.conn(), QStringLiteral("收款单号")), 2);
}

TEST_F(SharedFileTest, LockThatNeverClearsIsRefusedInChineseAndNothingIsWritten) {
    auto held = std::make_unique<Transaction>(other.mainADOC);
    // Only A, the side that waits, gets the short limit; it turns an endless lock into a refusal
    // after about 300 ms.
    db.conn().setBusyTimeout(300);
    const std::optional<DbError> refused = writeNumber(db.conn());
    // Must be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(refused) << "the write went through a held lock";
    EXPECT_EQ(refused->summary(), QStringLiteral("数据库正被其他操作员使用，请稍后再试。"));
    EXPECT_TRUE(refused->message().startsWith(QStringLiteral("数据库正被其他操作员使用，请稍后再试。")));
    // An autocommit write is refused the same way.
    try {
        // Without an explicit transaction the lock is first asked for by the insert itself, a
        // different path from the refusal at the begin above.
        db.conn().exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-21','SF2612210001')"));
        FAIL() << "the write went through a held lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(), QStringLiteral("数据库正被其他操作员使用，请稍后再试。"));
    }
    // Destroying the transaction uncommitted frees the lock. B wrote nothing, so a row counted
    // below could only come from one of the refused writes.
    held.reset();
    EXPECT_EQ(countOf(db.conn(), QStringLiteral("收款单号")), 0);
}

TEST(EngineErrorsTest, EachKindOfFailureHasItsOwnChineseSentence) {
    struct Case {
        int code;
        const char* words;
    };
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517 = 5 +
    // 2*256 and reads like SQLITE_BUSY. SQLITE_READONLY_DBMOVED is 1032 = 8 + 4*256, yet has its
    // own sentence, so reducing every code to its low byte before choosing would lose it.
    const Case cases[] = {
        {SQLITE_BUSY, "数据库正被其他操作员使用"},   {SQLITE_LOCKED, "数据库正被其他操作员使用"},
        {SQLITE_BUSY_SNAPSHOT, "数据库正被其他操作员使用"},
        {SQLITE_FULL, "磁盘空间已满"},             {SQLITE_READONLY, "只读"},
        {SQLITE_READONLY_DBMOVED, "已被移动"},    {SQLITE_IOERR, "读写数据库文件时发生错误"},
        {SQLITE_IOERR_WRITE, "读写数据库文件时发生错误"}, {SQLITE_CORRUPT, "已损坏"},
        {SQLITE_NOTADB, "已损坏"},                {SQLITE_CANTOPEN, "无法打开数据库文件"},
        {SQLITE_CONSTRAINT_UNIQUE, "重复"},        {SQLITE_ERROR, "数据库操作失败"},
        {kServerReadOnly, "服务器上的数据库是只读的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every case gets the same engine text, so the sentence can only be chosen by the code.
        const DbError e = engineError(c.code, QStringLiteral("disk I/O error"));
        EXPECT_TRUE(e.summary().contains(QString::fromUtf8(c.words))) << e.summary().toStdString();
        EXPECT_FALSE(hasLatinLetters(e.summary()));
        EXPECT_EQ(e.detail(), QStringLiteral("disk I/O error"));
        EXPECT_TRUE(e.message().startsWith(e.summary()));
        // The code comes back unreduced, extended part included, so callers can still tell the
        // exact failure.
        EXPECT_EQ(e.code(), c.code);
    }
}

TEST_F(SharedFileTest, FullDiskIsToldInChineseAndTheTransactionLeavesNothing) {
    Connection& conn = db.conn();
    // Capping the file at its present page count lets it grow no further, which makes SQLite
    // report a full disk without filling a real one.
    const qint64 pages = Statement(conn, QStringLiteral("PRAGMA page_count")).scalar().toLongLong();
    conn.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    try {
        Transaction tx(conn);
        Statement ins(conn, QStringLiteral("insert into [其它费项名称] ([费项名称]) values(:m)"));
        // Each name is 200 characters of three UTF-8 bytes, about 600 bytes, so 2000 rows need
        // some 1.2 MB: far more than free space left inside existing pages should absorb. The
        // number at the end keeps the names distinct.
        for (int i = 0; i < 2000; ++i) {
            ins.bind(QStringLiteral("m"), QString(200, QChar(u'费')) + QString::number(i));
            ins.exec();
        }
        tx.commit();
        FAIL() << "no full disk";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.summary().contains(QStringLiteral("磁盘空间已满"))) << e.message().toStdString();
    }
    // Inserts that succeeded before the space ran out must be gone too, because the exception left
    // the transaction uncommitted.
    EXPECT_EQ(countOf(conn, QStringLiteral("其它费项名称")), 0);
}

TEST_F(SharedFileTest, FileMovedAwayWhileOpenRefusesTheWrite) {
    const QString moved = db.path + QStringLiteral(".moved");
    // Both counters still have the file open; only the path they opened it by has stopped leading
    // to it.
    ASSERT_TRUE(QFile::rename(db.path, moved));
    const std::optional<DbError> refused = writeNumber(db.conn());
    ASSERT_TRUE(refused) << "a write into a file that is no longer the database";
    EXPECT_FALSE(hasLatinLetters(refused->summary())) << refused->message().toStdString();
    EXPECT_TRUE(refused->summary().contains(QStringLiteral("已被移动"))) << refused->message().toStdString();
    Connection check;
    // Opened under the new name, since that is where a wrongly accepted write would have landed.
    check.open(moved, db.key);
    EXPECT_EQ(countOf(check, QStringLiteral("收款单号")), 0);
}

TEST(DamagedFileTest, DamageIsToldInChinese) {
    QTemporaryDir dir;
    const QString path = freshDatabaseCopy(dir);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    // Overwrites 4 * 4096 = 16384 bytes from the middle on and leaves the start of the file as it
    // was, so the damage may show only when later pages are read.
    f.seek(size / 2);
    f.write(QByteArray(4096 * 4, '\x5a'));
    f.close();
    try {
        // Opening is inside the try because the damage may surface there or at any later read. The
        // reads go from counts through the check to the rows themselves, and the first to throw
        // ends the search; the check's returned text is not looked at.
        Connection conn;
        conn.open(path, kTestDbKey);
        for (const schema::Table& t : schema::tables()) countOf(conn, t.name);
        Statement(conn, QStringLiteral("PRAGMA quick_check")).scalar();
        for (const schema::Table& t : schema::tables())
            Statement(conn, QStringLiteral("select * from [%1]").arg(t.name)).step();
        FAIL() << "the damage went unnoticed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.summary().contains(QStringLiteral("损坏"))) << e.message().toStdString();
        EXPECT_FALSE(hasLatinLetters(e.summary())) << e.message().toStdString();
    }
}

TEST_F(SharedFileTest, MaintenanceIsRefusedWhileAnotherCounterHasTheFileOpen) {
    // A's own module has the file open too, but it is passed in and does not stand in its own way:
    // the same call succeeds below once B has closed.
    EXPECT_EQ(SoleUse::tryTake(*db.dm, db.path), nullptr);
    // The constructor reports by exception what tryTake reports by a null pointer.
    EXPECT_THROW(SoleUse s(db.path), AppError);
    other.closeDatabase();
    {
        // The file is held for as long as this pointer lives; the end of the block is what lets B
        // in again.
        auto sole = SoleUse::tryTake(*db.dm, db.path);
        ASSERT_NE(sole, nullptr);
        // Meanwhile no other counter gets in ...
        other.setMaintenanceWait(200);
        // B's wait was cut to 200 ms above, so the refusal comes quickly.
        try {
            other.openDatabase(db.path, db.key);
            FAIL() << "opened during maintenance";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("其他柜台正在维护数据库（数据压缩、恢复、清理或更换密钥），请稍后再试。"));
        }
        // A refused open must leave the module closed, or B could not simply try again later.
        EXPECT_FALSE(other.isOpen());
        // ... and the holder may close and reopen the file.
        db.dm->closeDatabase();
        // The reopening goes through although the file is still held, because this is the module
        // it was taken for.
        db.dm->openDatabase(db.path, db.key);
    }
    // Afterwards the others may open it again, and it is shared once more.
    other.openDatabase(db.path, db.key);
    // Null again shows that B's new opening counts as presence, just as its first one did.
    EXPECT_EQ(SoleUse::tryTake(*db.dm, db.path), nullptr);
}

TEST_F(SharedFileTest, EveryDailyNumberIsUniqueInItsTable) {
    struct Case {
        const char* table;
        const char* column;
    };
    // The number's column differs from table to table. One number is used for all nine, so the
    // rule is shown to hold within a table and not across them.
    const Case cases[] = {{"收款单号", "单据编号"}, {"收款其它单号", "单据编号"}, {"收款单", "单据编号"},
                          {"其它收费单", "凭证号"}, {"预收款", "凭证号"},       {"报修管理", "报修单号"},
                          {"建议意见", "单据编号"}, {"保安巡查", "档案编号"},   {"保洁绿化", "档案号"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString sql = QStringLiteral("insert into [%1] ([%2]) values('XX2612210001')")
                                .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.column));
        // Stored outside a transaction, so it is committed before B tries the same number.
        db.conn().exec(sql);
        try {
            other.mainADOC.exec(sql);  // another counter with the same number
            FAIL() << "duplicate number stored";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.summary().contains(QStringLiteral("重复")));
        }
        // Read through A: its own row is there and B's refused one left nothing.
        EXPECT_EQ(countOf(db.conn(), QString::fromUtf8(c.table)), 1);
    }
}

TEST(NumberUpgradeTest, OlderFileWithRepeatedNumbersStillOpensAndIsHeldToTheRuleFromNowOn) {
    QTemporaryDir dir;
    const QString path = freshDatabaseCopy(dir);
    {
        // The file as the first version left it: plain indexes, a repair number given twice and
        // a receipt number registered twice.
        Connection conn;
        conn.open(path, kTestDbKey);
        // These indexes would refuse the repeated rows below, so they go first; the one on 房屋信息
        // can stay, as nothing is inserted there.
        for (const schema::Index& ix : schema::indexes())
            if (ix.unique && ix.table != QLatin1String("房屋信息")) conn.exec(QStringLiteral("DROP INDEX [%1]").arg(ix.name));
        conn.exec(QStringLiteral(
            "insert into [报修管理] ([报修单号],[报修日期]) values('BX2612100001','2026-12-10');"
            "insert into [报修管理] ([报修单号],[报修日期]) values('BX2612100001','2026-12-11');"
            "insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-10','SF2612100001');"
            "insert into [收款单号] ([收费日期],[单据编号]) values('2026-12-10','SF2612100001');"));
        // The lowered version is what makes the next opening treat the file as old and upgrade it.
        schema::setVersion(conn, 1);
    }
    TzavuriDMForm dm;
    ASSERT_NO_THROW(dm.openDatabase(path, kTestDbKey));
    EXPECT_EQ(schema::version(dm.mainADOC), schema::kVersion);
    EXPECT_EQ(countOf(dm.mainADOC, QStringLiteral("报修管理")), 2);  // stored records stay
    EXPECT_EQ(countOf(dm.mainADOC, QStringLiteral("收款单号")), 1);  // the register copy goes
    // The two old rows with one number do not keep a new number from being stored; the rule then
    // applies to that new number on the next line.
    dm.mainADOC.exec(QStringLiteral("insert into [报修管理] ([报修单号]) values('BX2612210001')"));
    EXPECT_THROW(dm.mainADOC.exec(QStringLiteral("insert into [报修管理] ([报修单号]) values('BX2612210001')")), DbError);
    // This number comes from the old rows, so the refusal shows that the register's rule also
    // covers the copy that was kept.
    EXPECT_THROW(dm.mainADOC.exec(QStringLiteral("insert into [收款单号] ([单据编号]) values('SF2612100001')")), DbError);
}
