// A dataset keeps its rows as the engine gives them and converts a value when it is read: what
// it gives must be what a statement reads, value for value and type for type, however the rows
// fall into its blocks, and an edit of one row must leave the rows that held the same text alone.
#include "storage_fixture.h"

#include "storage/dataset.h"
#include "storage/statement.h"

#include <limits>

namespace {

class DatasetValuesTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        conn.exec(QStringLiteral("create table [值] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT, [文本] TEXT,"
                                 " [小数] REAL, [整数] INTEGER)"));
    }

    void insert(const QVariant& text, const QVariant& real, const QVariant& integer) {
        Statement ins(conn, QStringLiteral("insert into [值] ([文本],[小数],[整数]) values (:wb,:xs,:zs)"));
        ins.bind(QStringLiteral("wb"), text);
        ins.bind(QStringLiteral("xs"), real);
        ins.bind(QStringLiteral("zs"), integer);
        ins.exec();
    }

    // Every cell of the dataset against the statement's own reading of the same rows.
    void expectSameAsStatement(const Dataset& ds, const QString& sql) {
        Statement st(conn, sql);
        int r = 0;
        while (st.step()) {
            ASSERT_LT(r, ds.recordCount());
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant want = st.value(c);
                const QVariant got = ds.value(r, c);
                EXPECT_EQ(got.typeId(), want.typeId()) << "row " << r << " column " << c;
                EXPECT_EQ(got.isNull(), want.isNull()) << "row " << r << " column " << c;
                EXPECT_EQ(got, want) << "row " << r << " column " << c;
            }
            ++r;
        }
        EXPECT_EQ(r, ds.recordCount());
    }
};

}  // namespace

TEST_F(DatasetValuesTest, ValuesReadBackAsTheStatementReadsThem) {
    // Texts longer than a block, and one longer than the first blocks but not kept apart.
    const QString longLatin = QStringLiteral("x").repeated(300000);
    const QString longChinese = QStringLiteral("青禾").repeated(60000);
    const QString middling = QStringLiteral("楼").repeated(40000);
    const struct {
        QVariant text, real, integer;
    } cases[] = {
        {QString(), QVariant(), QVariant()},  // NULLs
        {QStringLiteral(""), 0.0, 0},
        {QStringLiteral("青禾花园"), 0.125, -1},
        {QStringLiteral("😀 O'Brien 100%"), -2.675, std::numeric_limits<qint64>::max()},
        {longLatin, 1e300, std::numeric_limits<qint64>::min()},
        {QStringLiteral("1-101"), -0.0, 42},
        {middling, 1.5, 8},
        {longChinese, 88.5, 7},
    };
    for (const auto& c : cases) insert(c.text, c.real, c.integer);
    // Many rows of texts of every length, with runs of one text (as an estate's name runs down
    // a list), so that rows and texts spread over several blocks.
    for (int i = 0; i < 3000; ++i) {
        const QString text = i % 7 < 3 ? QStringLiteral("同一个小区") : QStringLiteral("房%1-").arg(i).repeated(i % 50);
        insert(text, i * 0.01, i);
    }

    const QString sql = QStringLiteral("select * from [值] order by [编号]");
    Dataset ds(conn, QStringLiteral("ADODS_values"), sql);
    ds.open();
    ASSERT_EQ(ds.recordCount(), int(std::size(cases)) + 3000);
    expectSameAsStatement(ds, sql);

    // A join is read without the rowid column: the cells start at the first column.
    const QString join = QStringLiteral("select a.[文本], b.[整数] from [值] a, [值] b where a.[编号]=b.[编号] order by a.[编号]");
    Dataset joined(conn, QStringLiteral("ADODS_join"), join);
    joined.open();
    EXPECT_FALSE(joined.isUpdatable());
    expectSameAsStatement(joined, join);

    // A filter's row gives the same values, and nothing outside the row.
    const int textCol = ds.fieldIndex(QStringLiteral("文本"));
    int seen = 0;
    ds.setFilter([&](const Dataset& d, const Dataset::Row& row) {
        EXPECT_EQ(row.size(), d.fieldCount());
        EXPECT_FALSE(row.value(-1).isValid());
        EXPECT_FALSE(row.value(row.size()).isValid());
        EXPECT_EQ(row.at(textCol), row[textCol]);
        ++seen;
        return row.value(textCol).toString() == longChinese;
    });
    EXPECT_EQ(seen, int(std::size(cases)) + 3000);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("小数")).toDouble(), 88.5);
    EXPECT_EQ(ds.row(0).value(textCol).toString(), longChinese);
}

TEST_F(DatasetValuesTest, BlobsReadBackAsTheStatementReadsThem) {
    SKIP_ON_SERVER("the server's tables here have no blob column");
    conn.exec(QStringLiteral("create table [字节] ([内容] BLOB)"));
    Statement ins(conn, QStringLiteral("insert into [字节] ([内容]) values (:nr)"));
    for (const QVariant& v : {QVariant(QByteArray("\x00\xff\x01", 3)), QVariant(QByteArray("")), QVariant(),
                              QVariant(QByteArray(200000, 'b'))}) {
        ins.bind(QStringLiteral("nr"), v);
        ins.exec();
    }
    const QString sql = QStringLiteral("select * from [字节]");
    Dataset ds(conn, QStringLiteral("ADODS_blobs"), sql);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 4);
    expectSameAsStatement(ds, sql);
}

TEST_F(DatasetValuesTest, RowsThatHeldTheSameTextKeepItAfterOneIsChanged) {
    for (int i = 0; i < 4; ++i) insert(QStringLiteral("青禾花园"), i, i);
    Dataset ds(conn, QStringLiteral("ADOQ_same"), QStringLiteral("select * from [值] order by [编号]"));
    ds.open();
    const int text = ds.fieldIndex(QStringLiteral("文本"));
    auto texts = [&] {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.value(r, text).toString();
        return out;
    };

    ds.setValue(1, text, QStringLiteral("改过"));  // written and read back from the table
    EXPECT_EQ(texts(), (QStringList{"青禾花园", "改过", "青禾花园", "青禾花园"}));
    ds.moveTo(0);
    ds.remove();
    EXPECT_EQ(texts(), (QStringList{"改过", "青禾花园", "青禾花园"}));
    ds.append();
    ds.setField(QStringLiteral("文本"), QStringLiteral("新的"));
    ds.post();
    EXPECT_EQ(texts(), (QStringList{"改过", "青禾花园", "青禾花园", "新的"}));
    EXPECT_EQ(ds.field(QStringLiteral("编号")).typeId(), QMetaType::LongLong);  // the counter, as read back

    // Batch mode keeps the value as given, of its own type, until it is written.
    ds.close();
    ds.setBatchMode(true);
    ds.open();
    const int integer = ds.fieldIndex(QStringLiteral("整数"));
    ds.setValue(2, text, QStringLiteral("批改"));
    ds.setValue(2, integer, QVariant(int(9)));
    EXPECT_EQ(texts(), (QStringList{"改过", "青禾花园", "批改", "新的"}));
    EXPECT_EQ(ds.value(2, integer).typeId(), QMetaType::Int);
    ds.cancelUpdates();
    EXPECT_EQ(texts(), (QStringList{"改过", "青禾花园", "青禾花园", "新的"}));
    EXPECT_EQ(ds.value(2, integer), QVariant(qlonglong(3)));
}

TEST_F(DatasetValuesTest, ReopenedRowsShowTheirNewTexts) {
    for (int i = 0; i < 3; ++i) insert(QStringLiteral("旧的小区"), i, i);
    Dataset ds(conn, QStringLiteral("ADODS_again"), QStringLiteral("select [文本] from [值] order by [编号]"));
    ds.open();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(ds.value(r, 0).toString(), QStringLiteral("旧的小区"));
    // The same number of rows and bytes again, so the new texts may well land where the old lay.
    conn.exec(QStringLiteral("update [值] set [文本]='新的小区'"));
    ds.reopen();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(ds.value(r, 0).toString(), QStringLiteral("新的小区"));
}
