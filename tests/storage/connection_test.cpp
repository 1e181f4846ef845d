/*
 * Checks a database connection against a real encrypted file: parameter binding, error text,
 * rollback, keys, reopening, cache size and work deferred to a commit. Rows are written through
 * statements on the fixture's connection, often under a transaction guard, and the outcome is read
 * back with a separate query once the guard is gone. The key tests close that connection first and
 * open the same path through a second one. The last two tests run tables of cases that share one
 * connection and one list of finished work, so both are emptied before each case.
 */
#include "storage_fixture.h"

#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QFile>
#include <QStringList>

#include <functional>

namespace {

// The table name is spliced into the text because SQL cannot bind an identifier as a parameter, so
// it must not contain a closing bracket.
int countRows(Connection& conn, const QString& table) {
    Statement st(conn, QStringLiteral("select count(*) from [%1]").arg(table));
    return st.scalar().toInt();
}

}  // namespace

TEST_F(StorageTest, NamedParametersBindByName) {
    Statement ins(conn, QStringLiteral("insert into [房屋] ([门牌号],[业主名称],[房屋面积]) values (:mph,:yzmc,:mj)"));
    // Bound out of order, with and without the colon.
    ins.bind(QStringLiteral("mj"), 88.5);
    ins.bind(QStringLiteral(":mph"), QStringLiteral("1-101"));
    // The quote would end a literal if the value were pasted into the SQL; reading it back
    // unchanged shows that it travels as a bound value.
    ins.bind(QStringLiteral("yzmc"), QStringLiteral("张'三"));
    EXPECT_EQ(ins.exec(), 1);

    Statement sel(conn, QStringLiteral("select [业主名称],[房屋面积] from [房屋] where [门牌号]=:mph"));
    sel.bind(QStringLiteral("mph"), QStringLiteral("1-101"));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.value(0).toString(), QStringLiteral("张'三"));
    EXPECT_DOUBLE_EQ(sel.value(1).toDouble(), 88.5);
    EXPECT_FALSE(sel.step());

    // An unknown name must throw at the bind, so that a misspelt parameter is noticed before the
    // statement runs.
    EXPECT_THROW(sel.bind(QStringLiteral("nope"), 1), DbError);
}

TEST_F(StorageTest, EngineErrorsCarryTheEngineMessage) {
    try {
        conn.exec(QStringLiteral("select [不存在] from [房屋]"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("不存在"))) << e.what();
    }
}

TEST_F(StorageTest, RollbackLeavesNothingBehind) {
    Statement ins(conn, QStringLiteral("insert into [费用] ([门牌号]) values (:mph)"));
    {
        Transaction tx(conn);
        ins.bind(QStringLiteral("mph"), QStringLiteral("A"));
        ins.exec();
        // The same statement is bound and run again without an explicit reset between the
        // executions.
        ins.bind(QStringLiteral("mph"), QStringLiteral("B"));
        ins.exec();
        // no commit: the guard rolls back
    }
    EXPECT_EQ(countRows(conn, QStringLiteral("费用")), 0);
    EXPECT_FALSE(conn.inTransaction());

    try {
        Transaction tx(conn);
        ins.bind(QStringLiteral("mph"), QStringLiteral("C"));
        ins.exec();
        // The missing table makes this throw, so the commit is skipped and unwinding destroys the
        // guard before the handler is entered. If it did not throw, "C" would be committed and the
        // count below would be 1.
        conn.exec(QStringLiteral("insert into [没有这个表] values (1)"));
        tx.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(countRows(conn, QStringLiteral("费用")), 0);
}

TEST_F(StorageTest, NestedGuardRollsBackOnlyItsOwnPart) {
    Statement ins(conn, QStringLiteral("insert into [费用] ([门牌号]) values (:mph)"));
    Transaction outer(conn);
    ins.bind(QStringLiteral("mph"), QStringLiteral("outer"));
    ins.exec();
    {
        // A guard opened inside another acts as a savepoint: leaving this block uncommitted undoes
        // "inner" only, and "outer" is still there to commit, which gives the count of 1.
        Transaction inner(conn);
        ins.bind(QStringLiteral("mph"), QStringLiteral("inner"));
        ins.exec();
    }
    outer.commit();
    EXPECT_EQ(countRows(conn, QStringLiteral("费用")), 1);
}

TEST_F(StorageTest, FileIsEncryptedAndNeedsItsKey) {
    conn.exec(QStringLiteral("insert into [房屋] ([门牌号]) values ('明文门牌')"));
    // Closed before the raw bytes are read, so that the inserted row is in the file being
    // searched.
    conn.close();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A plain SQLite file begins with this text, so its absence shows that the header is encrypted
    // too.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("明文门牌").toUtf8()));
    f.close();

    Connection other;
    EXPECT_THROW(other.open(path, "wrong"), DbError);
    // A refused open leaves the object closed but usable: the same one opens successfully below
    // with the right key.
    EXPECT_FALSE(other.isOpen());
    EXPECT_THROW(other.open(path, ""), DbError);
    // A missing file is an error here, although SQLite by default would create an empty one.
    EXPECT_THROW(other.open(dir.filePath(QStringLiteral("missing.qhd")), key), DbError);
    other.open(path, key);
    EXPECT_EQ(countRows(other, QStringLiteral("房屋")), 1);
}

TEST_F(StorageTest, RekeyChangesTheKey) {
    conn.rekey("new-key");
    conn.close();
    Connection other;
    EXPECT_THROW(other.open(path, key), DbError);
    other.open(path, "new-key");
    EXPECT_TRUE(other.isOpen());
}

TEST_F(StorageTest, StatementSurvivesReconnection) {
    Statement sel(conn, QStringLiteral("select count(*) from [房屋]"));
    // Run once before closing, so that the statement has already been used on the old session when
    // it has to work on the new one.
    EXPECT_EQ(sel.scalar().toInt(), 0);
    conn.close();
    reopen();
    conn.exec(QStringLiteral("insert into [房屋] ([门牌号]) values ('x')"));
    EXPECT_EQ(sel.scalar().toInt(), 1);
}

TEST_F(StorageTest, PageCacheHasItsDefaultAndASetSizeSurvivesReconnection) {
    // SQLite reports a cache size set in KiB as a negative number, so 256 MB reads back as
    // -262144.
    const auto cacheKiB = [&] { return Statement(conn, QStringLiteral("PRAGMA cache_size")).scalar().toLongLong(); };
    EXPECT_EQ(conn.pageCacheMB(), kDefaultPageCacheMB);
    EXPECT_EQ(cacheKiB(), -qlonglong(kDefaultPageCacheMB) * 1024);

    conn.setPageCacheMB(256);  // applied to the open connection at once
    EXPECT_EQ(cacheKiB(), -256 * 1024);
    // SQLite keeps this setting only for the open session, so the connection has to remember the
    // size and apply it again on opening.
    conn.close();
    conn.open(path, key);
    EXPECT_EQ(cacheKiB(), -256 * 1024);

    conn.setPageCacheMB(0);  // never below one megabyte
    EXPECT_EQ(cacheKiB(), -1024);
}

// Work kept for the end of the transaction: done by the outermost guard just before it commits,
// inside the transaction and so committed with it, in order; dropped with the guard (or the
// savepoint) that rolls back; work that throws fails the commit and nothing is kept.
TEST_F(StorageTest, WorkBeforeCommitIsTheLastPartOfTheOutermostTransaction) {
    QStringList done;
    auto insert = [&](const QString& house) {
        Statement ins(conn, QStringLiteral("insert into [费用] ([门牌号]) values (:mph)"));
        ins.bind(QStringLiteral("mph"), house);
        ins.exec();
    };
    // The work writes a row of its own, and notes whether a transaction was still open.
    auto last = [&](const char* key) {
        // The key is captured by value because the work runs after this helper has returned; what
        // is captured by reference lives until the end of the test.
        conn.beforeCommit([&, key] {
            done << QString::fromLatin1(key) + (conn.inTransaction() ? QStringLiteral(" in") : QStringLiteral(" out"));
            insert(QString::fromLatin1(key));
        });
    };
    const struct Case {
        const char* name;
        std::function<void()> run;
        QStringList done;
        QStringList rows;  // 门牌号 of 费用 afterwards, in the order written
        bool commitFails = false;
    } cases[] = {
        {"outside a transaction: at once", [&] { last("a"); }, {"a out"}, {"a"}},
        {"committed: after everything else",
         [&] {
             Transaction t(conn);
             // Registered before row "1" is inserted but run at the commit, hence the rows 1, a,
             // b.
             last("a");
             insert(QStringLiteral("1"));
             last("b");
             EXPECT_TRUE(done.isEmpty());
             t.commit();
         },
         {"a in", "b in"}, {"1", "a", "b"}},
        {"rolled back",
         [&] {
             Transaction t(conn);
             insert(QStringLiteral("1"));
             last("a");
         },
         {}, {}},
        {"a savepoint rolled back inside a committed transaction",
         [&] {
             Transaction t(conn);
             last("a");
             {
                 Transaction inner(conn);
                 last("b");
             }
             {
                 // Committing the nested guard only hands "c" on to the outer one. Had it run
                 // here, "c in" would come before "a in".
                 Transaction kept(conn);
                 last("c");
                 kept.commit();
             }
             t.commit();
         },
         {"a in", "c in"}, {"a", "c"}},
        {"work that throws",
         [&] {
             Transaction t(conn);
             insert(QStringLiteral("1"));
             // The exception leaves the commit, and the guard's destructor then takes row "1"
             // back, so no rows are expected.
             conn.beforeCommit([] { throw DbError(QStringLiteral("写不进去")); });
             t.commit();
         },
         {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn.exec(QStringLiteral("delete from [费用]"));
        done.clear();
        if (c.commitFails)
            EXPECT_THROW(c.run(), DbError);
        else
            EXPECT_NO_THROW(c.run());
        EXPECT_EQ(done, c.done);
        // Ordering by rowid gives the order of insertion, which shows when the deferred writes
        // happened relative to the others.
        EXPECT_EQ(readTexts(conn, QStringLiteral("select [门牌号] from [费用] order by rowid")), c.rows);
        // A transaction left open would turn the next case's outermost guard into a nested one.
        EXPECT_FALSE(conn.inTransaction());
    }
}

// Work kept for after the commit: done once the outermost guard commits, in order and once for
// each key, dropped with the guard (or the savepoint) that rolls back; work done after a commit may
// write again, and work that throws leaves the commit and the rest of the work alone.
TEST_F(StorageTest, WorkAfterCommitFollowsTheOutermostGuard) {
    QStringList done;
    auto later = [&](const char* key) {
        // The text serves as the key by which repeated work is recognised, and is also what the
        // work notes when it runs.
        conn.afterCommit(QString::fromLatin1(key), [&done, key] { done << QString::fromLatin1(key); });
    };
    auto insert = [&](const char* house) {
        Statement ins(conn, QStringLiteral("insert into [费用] ([门牌号]) values (:mph)"));
        ins.bind(QStringLiteral("mph"), QString::fromLatin1(house));
        ins.exec();
    };
    const struct Case {
        const char* name;
        std::function<void()> run;
        QStringList done;
        int rows;  // rows of 费用 afterwards
    } cases[] = {
        {"outside a transaction: at once", [&] { later("a"); }, {"a"}, 0},
        {"committed, a key given twice",
         [&] {
             Transaction t(conn);
             later("a");
             later("b");
             // The repeated key adds no second run and keeps its first place: the result is a, b.
             later("a");
             insert("1");
             EXPECT_TRUE(done.isEmpty());
             t.commit();
         },
         {"a", "b"}, 1},
        {"rolled back",
         [&] {
             Transaction t(conn);
             insert("1");
             later("a");
         },
         {}, 0},
        {"a savepoint rolled back inside a committed transaction",
         [&] {
             Transaction t(conn);
             later("a");
             {
                 Transaction inner(conn);
                 later("b");
                 later("a");  // already waiting from before the savepoint: it stays
             }
             later("c");
             t.commit();
         },
         {"a", "c"}, 0},
        {"a savepoint committed inside a rolled-back transaction",
         [&] {
             Transaction t(conn);
             // Destroyed before the outer guard, but already committed, so "a" has passed to the
             // outer guard and is dropped when that one rolls back.
             Transaction inner(conn);
             later("a");
             inner.commit();
             EXPECT_TRUE(done.isEmpty());
         },
         {}, 0},
        {"work that writes and commits again",
         [&] {
             Transaction t(conn);
             conn.afterCommit(QStringLiteral("a"), [&] {
                 done << QStringLiteral("a");
                 // The first commit is complete by now, so this guard is an outermost one again
                 // and its own commit releases "b".
                 Transaction again(conn);
                 insert("2");
                 later("b");
                 again.commit();
             });
             t.commit();
         },
         {"a", "b"}, 1},
        {"work that throws",
         [&] {
             Transaction t(conn);
             insert("1");
             // The row is already committed when this throws, so the error does not reach the
             // caller: row "1" stays and "b" still runs.
             conn.afterCommit(QStringLiteral("a"), [] { throw DbError(QStringLiteral("读不出来")); });
             later("b");
             t.commit();
         },
         {"b"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn.exec(QStringLiteral("delete from [费用]"));
        done.clear();
        // Holds for the throwing case as well, unlike work before the commit, whose error fails
        // the commit.
        EXPECT_NO_THROW(c.run());
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(countRows(conn, QStringLiteral("费用")), c.rows);
        EXPECT_FALSE(conn.inTransaction());
    }
}
