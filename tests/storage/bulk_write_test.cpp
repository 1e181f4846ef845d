#include "storage_fixture.h"

#include "storage/bulk_write.h"
#include "storage/errors.h"
#include "storage/server_statement.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <optional>

namespace {

// More rows than the server is sent at once, so that a bulk spans several exchanges.
constexpr int kManyRows = 2500;

class BulkWriteTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        conn.exec(QStringLiteral("create table [单据] ([单号] TEXT NOT NULL, [金额] REAL_MONEY, [备注] TEXT)"));
    }

    int count(const QString& table) {
        Statement st(conn, QStringLiteral("select count(*) from [%1]").arg(table));
        return st.scalar().toInt();
    }

    // Adds kManyRows receipts "D0", "D1", … whose amounts are their numbers; the row at `badRow`
    // has no number, which the table refuses.
    int addReceipts(BulkWrite& bulk, Statement& insert, std::optional<int> badRow = std::nullopt) {
        for (int i = 0; i < kManyRows; ++i) {
            insert.bind(QStringLiteral("dh"), i == badRow ? QVariant() : QVariant(QStringLiteral("D%1").arg(i)));
            insert.bind(QStringLiteral("je"), i + 0.25);
            bulk.add(insert);
        }
        return bulk.finish();
    }

    const QString kInsert = QStringLiteral("insert into [单据] ([单号],[金额],[备注]) values(:dh,:je,:bz)");
};

}  // namespace

TEST_F(BulkWriteTest, EveryRowIsWrittenWithTheValuesItWasAddedWith) {
    Statement insert(conn, kInsert);
    insert.bind(QStringLiteral("bz"), QStringLiteral("批量"));  // bound once, kept for every row
    {
        BulkWrite bulk(conn);
        EXPECT_EQ(addReceipts(bulk, insert), kManyRows);
    }
    EXPECT_EQ(count(QStringLiteral("单据")), kManyRows);
    Statement sel(conn, QStringLiteral("select [单号],[金额],[备注] from [单据] where [单号] in ('D0','D1234','D2499')"
                                       " order by [金额]"));
    const struct {
        const char* number;
        double amount;
    } expected[] = {{"D0", 0.25}, {"D1234", 1234.25}, {"D2499", 2499.25}};
    for (const auto& e : expected) {
        ASSERT_TRUE(sel.step()) << e.number;
        EXPECT_EQ(sel.value(0).toString(), QString::fromUtf8(e.number));
        EXPECT_DOUBLE_EQ(sel.value(1).toDouble(), e.amount);
        EXPECT_EQ(sel.value(2).toString(), QStringLiteral("批量"));
    }
    EXPECT_FALSE(sel.step());
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(BulkWriteTest, AFailingRowLeavesNothingWrittenAndTellsTheSingleStatementsError) {
    // What one execution of the bad row says on its own.
    QString single;
    Statement insert(conn, kInsert);
    insert.bind(QStringLiteral("dh"), QVariant());
    try {
        insert.exec();
        FAIL() << "the table took a row without a number";
    } catch (const DbError& e) {
        single = e.summary();
    }
    insert.reset();
    ASSERT_FALSE(single.isEmpty());

    // The bad row in the first exchange, in a later one (after earlier ones were written), the last.
    for (const int bad : {10, 1500, kManyRows - 1}) {
        SCOPED_TRACE(bad);
        try {
            Transaction tx(conn);
            conn.exec(QStringLiteral("insert into [房屋] ([门牌号]) values ('1-101')"));
            BulkWrite bulk(conn);
            addReceipts(bulk, insert, bad);
            tx.commit();
            FAIL() << "the bulk took a row without a number";
        } catch (const DbError& e) {
            EXPECT_EQ(e.summary(), single);
        }
        EXPECT_EQ(count(QStringLiteral("单据")), 0);
        EXPECT_EQ(count(QStringLiteral("房屋")), 0);  // the caller's transaction went back as a whole
        EXPECT_FALSE(conn.inTransaction());
    }

    // The connection serves on.
    BulkWrite bulk(conn);
    EXPECT_EQ(addReceipts(bulk, insert), kManyRows);
    EXPECT_EQ(count(QStringLiteral("单据")), kManyRows);
}

TEST_F(BulkWriteTest, ABulkNotFinishedLeavesNothingAndTheCallersWorkStands) {
    Statement insert(conn, kInsert);
    Transaction tx(conn);
    conn.exec(QStringLiteral("insert into [房屋] ([门牌号]) values ('1-101')"));
    {
        BulkWrite bulk(conn);
        for (int i = 0; i < kManyRows; ++i) {  // some exchanges already written, some still queued
            insert.bind(QStringLiteral("dh"), QStringLiteral("D%1").arg(i));
            bulk.add(insert);
        }
    }
    tx.commit();
    EXPECT_EQ(count(QStringLiteral("单据")), 0);
    EXPECT_EQ(count(QStringLiteral("房屋")), 1);
}

TEST_F(BulkWriteTest, StatementsTakenInTurnRunInTheOrderAdded) {
    // Each house's reading replaced row after row; a house given twice keeps the last.
    Statement forget(conn, QStringLiteral("delete from [房屋] where [门牌号]=:mph"));
    Statement add(conn, QStringLiteral("insert into [房屋] ([门牌号],[房屋面积]) values(:mph,:mj)"));
    const struct {
        const char* house;
        double area;
    } rows[] = {{"1-101", 10}, {"1-102", 20}, {"1-101", 30}, {"1-103", 40}, {"1-102", 50}};
    BulkWrite bulk(conn);
    for (const auto& r : rows) {
        forget.bind(QStringLiteral("mph"), QString::fromUtf8(r.house));
        bulk.add(forget);
        add.bind(QStringLiteral("mph"), QString::fromUtf8(r.house));
        add.bind(QStringLiteral("mj"), r.area);
        bulk.add(add);
    }
    EXPECT_EQ(bulk.finish(), 5 + 2);  // five rows added, two of them deleted again

    Statement sel(conn, QStringLiteral("select [门牌号],[房屋面积] from [房屋] order by [门牌号]"));
    const struct {
        const char* house;
        double area;
    } kept[] = {{"1-101", 30}, {"1-102", 50}, {"1-103", 40}};
    for (const auto& k : kept) {
        ASSERT_TRUE(sel.step());
        EXPECT_EQ(sel.value(0).toString(), QString::fromUtf8(k.house));
        EXPECT_DOUBLE_EQ(sel.value(1).toDouble(), k.area);
    }
    EXPECT_FALSE(sel.step());
}

TEST_F(BulkWriteTest, TheNewRowsCounterAndAddressAreThoseOfTheLastRow) {
    Statement insert(conn, QStringLiteral("insert into [费用] ([门牌号]) values(:mph)"));
    BulkWrite bulk(conn);
    for (int i = 0; i < kManyRows; ++i) {
        insert.bind(QStringLiteral("mph"), QStringLiteral("H%1").arg(i));
        bulk.add(insert);
    }
    bulk.finish();
    Statement last(conn, QStringLiteral("select max([编号]) from [费用]"));
    const qint64 highest = last.scalar().toLongLong();
    EXPECT_EQ(highest, kManyRows);
    Statement byAddress(conn, QStringLiteral("select [门牌号] from [费用] where rowid=:id"));
    byAddress.bind(QStringLiteral("id"), conn.lastInsertRowId());
    EXPECT_EQ(byAddress.scalar().toString(), QStringLiteral("H%1").arg(kManyRows - 1));
}

TEST(RowsInsert, OnlyAnInsertOfOneRowOfParametersGoesAsOneInsertOfManyRows) {
    const struct {
        const char* text;
        int parameters;
        const char* twoRows;  // null: not such an insert
    } cases[] = {
        {"insert into \"单据\" (\"单号\",\"金额\") values($1,$2) returning rowid", 2,
         "insert into \"单据\" (\"单号\",\"金额\") values($1,$2),($3,$4) returning rowid"},
        {"INSERT INTO \"单据\" (\"单号\",\"金额\") VALUES ( $2 , $1 )", 2,
         "INSERT INTO \"单据\" (\"单号\",\"金额\") VALUES ($2,$1),($4,$3)"},
        // A parameter used twice in the row stays one value of each row.
        {"insert into \"房屋\" (\"门牌号\",\"业主名称\") values($1,$1) returning rowid", 1,
         "insert into \"房屋\" (\"门牌号\",\"业主名称\") values($1,$1),($2,$2) returning rowid"},
        // A value written into the text, a copy from a query, rows already several, other writes.
        {"insert into \"单据\" (\"单号\",\"备注\") values($1,'') returning rowid", 1, nullptr},
        {"insert into \"单据\" (\"单号\") select \"门牌号\" from \"房屋\" where \"门牌号\"=$1 returning rowid", 1, nullptr},
        {"insert into \"单据\" (\"单号\") values($1),($2) returning rowid", 2, nullptr},
        {"update \"单据\" set \"备注\"=$1 where \"单号\"=$2", 2, nullptr},
        {"delete from \"单据\" where \"单号\"=$1", 1, nullptr},
        {"insert into \"单据\" default values returning rowid", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto rows = RowsInsert::of(QString::fromUtf8(c.text), c.parameters);
        if (!c.twoRows) {
            EXPECT_EQ(rows, nullptr);
            continue;
        }
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->text(1, c.parameters), QByteArray(c.text).replace("( $2 , $1 )", "($2,$1)"));
        EXPECT_EQ(rows->text(2, c.parameters), QByteArray(c.twoRows));
        EXPECT_GT(rows->most, 1u);
        EXPECT_LE(rows->most * size_t(c.parameters), 65535u);  // the server's limit of values in one statement
    }
}
