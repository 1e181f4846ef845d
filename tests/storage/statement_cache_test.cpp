// The file connection's kept prepared statements: a text is prepared once and every later
// Statement of it takes the same handle, reset and with nothing bound, on the connection it
// belongs to.
#include "storage_fixture.h"

#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"

namespace {

// The server prepares through libpq, statement by statement: nothing is kept there.
class StatementCacheTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (conn.isServer()) GTEST_SKIP() << "the file connection's own";
    }
    std::uint64_t prepares() const { return conn.statementCache()->preparesMade(); }
    void addHouse(const char* number) {
        runSql(conn, QStringLiteral("insert into [房屋] ([门牌号]) values(:mph)"), {{"mph", QString::fromUtf8(number)}});
    }
};

}  // namespace

TEST_F(StatementCacheTest, ATextIsPreparedOnceAcrossStatementsAndHelpers) {
    const std::uint64_t before = prepares();
    for (const char* house : {"1-101", "1-102", "1-103", "1-104"}) addHouse(house);
    EXPECT_EQ(prepares(), before + 1);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from [房屋]")).toInt(), 4);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from [房屋]")).toInt(), 4);
    EXPECT_EQ(prepares(), before + 2);
}

TEST_F(StatementCacheTest, AKeptStatementComesBackWithNothingBound) {
    const QString sql = QStringLiteral("select :v, :w");
    {
        Statement st(conn, sql);
        st.bind(QStringLiteral("v"), 5);
        st.bind(QStringLiteral("w"), QStringLiteral("旧值"));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.value(0).toInt(), 5);
    }
    const std::uint64_t before = prepares();
    Statement again(conn, sql);
    again.bind(QStringLiteral("w"), QStringLiteral("新值"));
    ASSERT_TRUE(again.step());
    EXPECT_EQ(prepares(), before);  // the same handle
    EXPECT_FALSE(again.value(0).isValid()) << again.value(0).toString().toStdString();
    EXPECT_EQ(again.value(1).toString(), QStringLiteral("新值"));
}

TEST_F(StatementCacheTest, AStatementLeftOnARowKeepsNoLockOnceGivenBack) {
    for (const char* house : {"1-101", "1-102", "1-103"}) addHouse(house);
    const QString sql = QStringLiteral("select [门牌号] from [房屋] order by [门牌号]");
    {
        Statement st(conn, sql);
        ASSERT_TRUE(st.step());
        ASSERT_TRUE(st.step());  // on the second row, holding the file's read lock
    }
    // Another counter's write goes through at once: the kept handle was ended when given back.
    Connection other;
    other.open(path, key);
    other.setBusyTimeout(0);
    EXPECT_NO_THROW(other.exec(QStringLiteral("insert into [房屋] ([门牌号]) values ('2-201')")));

    Statement again(conn, sql);
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.value(0).toString(), QStringLiteral("1-101"));  // from the first row again
}

TEST_F(StatementCacheTest, TwoLiveStatementsOfOneTextRunApart) {
    for (const char* house : {"1-101", "1-102"}) addHouse(house);
    const QString sql = QStringLiteral("select [门牌号] from [房屋] order by [门牌号]");
    Statement a(conn, sql), b(conn, sql);
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(b.step());
    EXPECT_EQ(a.value(0).toString(), QStringLiteral("1-102"));
    EXPECT_EQ(b.value(0).toString(), QStringLiteral("1-101"));
}

TEST_F(StatementCacheTest, AFailedStatementIsFitForTheNextUse) {
    conn.exec(QStringLiteral("create unique index [ix_房屋_门牌号] on [房屋] ([门牌号])"));
    addHouse("1-101");
    EXPECT_THROW(addHouse("1-101"), DbError);
    {
        // Inside a transaction the failed insert must have left nothing either.
        Transaction t(conn);
        EXPECT_THROW(addHouse("1-101"), DbError);
        addHouse("1-102");
        t.commit();
    }
    EXPECT_EQ(readTexts(conn, QStringLiteral("select [门牌号] from [房屋] order by [门牌号]")),
              (QStringList{QStringLiteral("1-101"), QStringLiteral("1-102")}));
}

TEST_F(StatementCacheTest, AKeptStatementSeesTheSchemaAsItIsNow) {
    const QString sql = QStringLiteral("select * from [费用]");
    EXPECT_EQ(Statement(conn, sql).columnCount(), 4);
    conn.exec(QStringLiteral("alter table [费用] add column [备注] TEXT"));
    EXPECT_EQ(Statement(conn, sql).columnCount(), 5);
    // Dropped and made again with other columns: the kept text reads the new table.
    conn.exec(QStringLiteral("drop table [费用]; create table [费用] ([甲] TEXT)"));
    Statement st(conn, sql);
    EXPECT_EQ(st.columnCount(), 1);
    EXPECT_EQ(st.columnName(0), QStringLiteral("甲"));
    conn.exec(QStringLiteral("drop table [费用]"));
    EXPECT_THROW(Statement(conn, sql).step(), DbError);
}

TEST_F(StatementCacheTest, ClosingLetsTheKeptStatementsGoAndTheNextOpenPreparesAfresh) {
    addHouse("1-101");
    const QString count = QStringLiteral("select count(*) from [房屋]");
    EXPECT_EQ(firstValue(conn, count).toInt(), 1);
    EXPECT_GT(conn.statementCache()->size(), 0);
    conn.close();
    EXPECT_EQ(conn.statementCache()->size(), 0);

    // Another file under the same connection: nothing of the first one is used on it.
    const QString otherPath = dir.filePath(QStringLiteral("other.qhd"));
    conn.open(otherPath, key, Connection::Mode::CreateNew);
    conn.exec(QStringLiteral("create table [房屋] ([门牌号] TEXT)"));
    const std::uint64_t before = prepares();
    EXPECT_EQ(firstValue(conn, count).toInt(), 0);
    EXPECT_EQ(prepares(), before + 1);
}

TEST_F(StatementCacheTest, AStatementMayOutliveItsConnection) {
    auto own = std::make_unique<Connection>();
    own->open(path, key);
    auto st = std::make_unique<Statement>(*own, QStringLiteral("select count(*) from [房屋]"));
    EXPECT_EQ(st->scalar().toInt(), 0);
    own.reset();  // the connection goes first (a data module's datasets outlive it)
    st.reset();   // finalized by itself, nothing given back to a cache that is gone
}

TEST_F(StatementCacheTest, TheTextUsedLongestAgoMakesRoomPastTheCapacity) {
    const auto text = [](int i) { return QStringLiteral("select %1").arg(i); };
    for (int i = 0; i <= StatementCache::kCapacity; ++i) {
        Statement st(conn, text(i));
        EXPECT_EQ(st.scalar().toInt(), i);
        if (i == 0) continue;
        // The first text stays in use now and then; the second is never used again.
        Statement first(conn, text(0));
        EXPECT_EQ(first.scalar().toInt(), 0);
    }
    EXPECT_EQ(conn.statementCache()->size(), StatementCache::kCapacity);
    const std::uint64_t before = prepares();
    EXPECT_EQ(Statement(conn, text(0)).scalar().toInt(), 0);
    EXPECT_EQ(Statement(conn, text(StatementCache::kCapacity)).scalar().toInt(), StatementCache::kCapacity);
    EXPECT_EQ(prepares(), before);
    EXPECT_EQ(Statement(conn, text(1)).scalar().toInt(), 1);
    EXPECT_EQ(prepares(), before + 1);
}
