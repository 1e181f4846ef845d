/*
 * Tests the dataset: a query's rows held in memory with a cursor, a text filter and edits that go
 * back to the table. The fixture fills five houses, and the tests open a dataset over them or over
 * the fees table, then move, filter or edit. Row numbers passed to value, setValue and moveTo
 * count from zero and only over the rows the filter leaves, while recNo counts from one. Where it
 * matters what was stored, a separate statement reads the table itself, past the dataset's own
 * copy.
 */
#include "storage_fixture.h"

#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"

#include <QSignalSpy>

namespace {

class DatasetTest : public StorageTest {
protected:
    void SetUp() override {
        // Must run first: it provides the open conn that the inserts below use.
        StorageTest::SetUp();
        struct H { const char* mph; const char* name; const char* tel; double area; };
        // The texts are picked for the filter tests: a quote, the LIKE wildcards % and _, a star,
        // and a telephone number containing 12. Changing a row changes the expected lists below.
        const H houses[] = {
            {"1-101", "张三", "13800000012", 88.5},
            {"1-102", "李四", "0571-8830", 90},
            {"2-101", "O'Brien", "139", 120.25},
            {"2-102", "王_五", "100%", 60},
            {"3-101", "赵六", "*", 75},
        };
        Statement ins(conn, QStringLiteral(
            "insert into [房屋] ([门牌号],[业主名称],[电话],[房屋面积],[帐户余额]) values (:mph,:yzmc,:dh,:mj,0)"));
        for (const H& h : houses) {
            ins.bind(QStringLiteral("mph"), QString::fromUtf8(h.mph));
            ins.bind(QStringLiteral("yzmc"), QString::fromUtf8(h.name));
            ins.bind(QStringLiteral("dh"), QString::fromUtf8(h.tel));
            ins.bind(QStringLiteral("mj"), h.area);
            ins.exec();
        }
    }

    // Lists the house numbers the filter leaves, in dataset order. It reads by row number, so the
    // cursor stays where it was.
    QStringList visibleHouses(const Dataset& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.value(r, QStringLiteral("门牌号")).toString();
        return out;
    }
};

}  // namespace

TEST_F(DatasetTest, OpensWithCountsColumnsAndKinds) {
    Dataset ds(conn, QStringLiteral("ADOQ_t"),
               QStringLiteral("select * from [房屋] where [房屋面积]>=:mj order by [门牌号]"));
    // Areas of 88.5, 90 and 120.25 pass the limit of 80, while 60 and 75 do not, which gives the
    // three rows expected.
    ds.setParam(QStringLiteral("mj"), 80);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.isUpdatable());
    EXPECT_EQ(ds.fieldNames(), (QStringList{"门牌号", "业主名称", "电话", "房屋面积", "帐户余额", "进户日期"}));
    EXPECT_EQ(ds.column(ds.fieldIndex(QStringLiteral("帐户余额"))).kind, FieldKind::Money);
    EXPECT_EQ(ds.column(ds.fieldIndex(QStringLiteral("进户日期"))).kind, FieldKind::Date);

    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next()) seen << ds.field(QStringLiteral("门牌号")).toString();
    EXPECT_EQ(seen, (QStringList{"1-101", "1-102", "2-101"}));
    // The last next() sets eof but leaves the record number on the last row, 3, rather than going
    // on to 4.
    EXPECT_EQ(ds.recNo(), 3);

    // The empty-result key gives no rows but every column.
    ds.close();
    ds.setParam(QStringLiteral("mj"), 1e9);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldCount(), 6);
    // With no current row, reading a field throws instead of giving an empty value that could pass
    // for data.
    EXPECT_THROW(ds.field(QStringLiteral("门牌号")), AppError);
}

TEST_F(DatasetTest, MissingParameterIsAnError) {
    Dataset ds(conn, QStringLiteral("ADOQ_t"), QStringLiteral("select * from [房屋] where [门牌号]=:mph"));
    // SQLite itself would read an unbound parameter as NULL and find no rows; the dataset refuses
    // to open instead.
    EXPECT_THROW(ds.open(), DbError);
    EXPECT_FALSE(ds.isOpen());
}

TEST_F(DatasetTest, TextFilterIsALiteralSubstring) {
    Dataset ds(conn, QStringLiteral("ADODS_t"), QStringLiteral("select * from [房屋] order by [门牌号]"));
    ds.open();
    const QStringList cols{"门牌号", "业主名称", "电话"};
    struct Case { QString text; QStringList expected; };
    const Case cases[] = {
        {"12", {"1-101"}},                 // inside the telephone number
        {"'", {"2-101"}},                  // a quote is just a character
        {"%", {"2-102"}},                  // no LIKE wildcard
        {"_", {"2-102"}},
        {"*", {"3-101"}},
        {"o'b", {"2-101"}},                // letters match either case
        {"101", {"1-101", "2-101", "3-101"}},
        {"没有", {}},
    };
    for (const Case& c : cases) {
        // Each text replaces the one before and searches all rows again. If filters added up, the
        // quote would be looked for only in 1-101 and find nothing.
        ds.setFilter(c.text, cols);
        EXPECT_EQ(visibleHouses(ds), c.expected) << c.text.toStdString();
        // A new filter puts the cursor on the first row left, or on 0 when none is.
        EXPECT_EQ(ds.recNo(), c.expected.isEmpty() ? 0 : 1);
    }
    ds.setFilter(QString(), cols);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_THROW(ds.setFilter(QStringLiteral("x"), {QStringLiteral("无此列")}), AppError);
}

// A text filter over several columns finds the text inside one column, never across two, and
// keeps finding rows as they are edited, added and removed under it.
TEST_F(DatasetTest, TextFilterOverColumnsStaysWithinEachAndFollowsChanges) {
    const QStringList cols{"门牌号", "业主名称", "电话"};
    Dataset ds(conn, QStringLiteral("ADODS_t"), QStringLiteral("select * from [房屋] order by [门牌号]"));
    ds.open();
    // Typed one after another: each text with the rows it leaves.
    const std::pair<QString, QStringList> typed[] = {
        {"1", {"1-101", "1-102", "2-101", "2-102", "3-101"}},
        {"10", {"1-101", "1-102", "2-101", "2-102", "3-101"}},  // one more keystroke
        {"101", {"1-101", "2-101", "3-101"}},
        {"101张", {}},                   // the end of the house number and the owner's name
        {"1张", {}},
        {"三1", {}},                     // the owner's name and the telephone number
        {"张三", {"1-101"}},
        {"o'brien139", {}},
        {QString(QChar(0xFFFF)), {}},   // no character joins two columns
    };
    for (const auto& [text, houses] : typed) {
        // Run together, the first row's columns would read 1-101 and then the owner's name, and
        // the mixed texts would match. Going from 10 to 101 must also drop 1-102 and 2-102, and
        // the shorter text after it must bring back rows the longer one hid.
        ds.setFilter(text, cols);
        EXPECT_EQ(visibleHouses(ds), houses) << text.toStdString();
    }

    ds.setFilter(QStringLiteral("1"), cols);
    // Edited while a filter is in force. The next two filters look for the new name and then the
    // old one, so a search text kept from before the edit would fail one of them.
    ds.setValue(0, ds.fieldIndex(QStringLiteral("业主名称")), QStringLiteral("钱七"));
    ds.setFilter(QStringLiteral("钱七"), cols);
    EXPECT_EQ(visibleHouses(ds), QStringList{QStringLiteral("1-101")});
    ds.setFilter(QStringLiteral("张三"), cols);
    EXPECT_EQ(visibleHouses(ds), QStringList());

    // Matches the five houses and also 4-101, so the appended row stays in view after the post.
    ds.setFilter(QStringLiteral("-10"), cols);
    ds.append();
    ds.setField(QStringLiteral("门牌号"), QStringLiteral("4-101"));
    ds.setField(QStringLiteral("业主名称"), QStringLiteral("孙八"));
    ds.post();
    ds.setFilter(QStringLiteral("孙八"), cols);
    EXPECT_EQ(visibleHouses(ds), QStringList{QStringLiteral("4-101")});

    // Every house number contains this text, so row 0 is 1-101 and that is the row removed.
    ds.setFilter(QStringLiteral("-1"), cols);
    ds.moveTo(0);
    ds.remove();  // 1-101
    // Typing on from -1 to -10 must not bring the removed row back, nor lose the appended one,
    // which comes last.
    ds.setFilter(QStringLiteral("-10"), cols);
    EXPECT_EQ(visibleHouses(ds), (QStringList{"1-102", "2-101", "2-102", "3-101", "4-101"}));
    ds.setFilter(QStringLiteral("孙"), cols);
    EXPECT_EQ(visibleHouses(ds), QStringList{QStringLiteral("4-101")});
}

TEST_F(DatasetTest, EditsAreWrittenBackToExactlyThatRow) {
    // 房屋 has no key column: the rowid addresses the row, even where two rows look the same.
    conn.exec(QStringLiteral("insert into [房屋] ([门牌号],[业主名称]) values ('dup','甲'),('dup','甲')"));
    // The owner column is read under another name, so the write has to find its way back to the
    // real column.
    Dataset ds(conn, QStringLiteral("ADOQ_t"), QStringLiteral("select [门牌号],[业主名称] as [业主] from [房屋] where [门牌号]=:mph"));
    ds.setParam(QStringLiteral("mph"), QStringLiteral("dup"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);
    // The second of two equal rows. An update that looked the row up by its values would change
    // both, and the count below would be 2.
    ds.moveTo(1);
    ds.edit();
    ds.setField(QStringLiteral("业主"), QStringLiteral("乙"));
    ds.post();
    EXPECT_EQ(ds.field(QStringLiteral("业主")).toString(), QStringLiteral("乙"));

    Statement st(conn, QStringLiteral("select count(*) from [房屋] where [门牌号]='dup' and [业主名称]='乙'"));
    EXPECT_EQ(st.scalar().toInt(), 1);
    ds.reopen();
    EXPECT_EQ(ds.value(0, 1).toString() + ds.value(1, 1).toString(), QStringLiteral("甲乙"));
}

TEST_F(DatasetTest, AppendReadsBackTheCounterAndDeleteRemovesTheRow) {
    Dataset ds(conn, QStringLiteral("ADODS_t"), QStringLiteral("select * from [费用]"));
    ds.open();
    // Attached after open, so only resets caused by the append and the post are counted.
    QSignalSpy resets(&ds, &Dataset::reset);
    ds.append();
    ds.setField(QStringLiteral("门牌号"), QStringLiteral("1-101"));
    ds.setField(QStringLiteral("单价"), 1.5);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
    // The test sets neither this number nor the paid flag; both are there because post reads the
    // inserted row back.
    EXPECT_GT(ds.field(QStringLiteral("编号")).toLongLong(), 0);
    EXPECT_EQ(ds.field(QStringLiteral("已缴")).toInt(), 0);  // the column default came back
    EXPECT_GE(resets.count(), 1);

    ds.append();
    ds.setField(QStringLiteral("门牌号"), QStringLiteral("1-102"));
    ds.post();
    // The cursor is on the row just posted, so it has to go back to the first for 1-101 to be the
    // one removed. Afterwards the remaining row is current.
    ds.first();
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("门牌号")).toString(), QStringLiteral("1-102"));
    Statement st(conn, QStringLiteral("select [门牌号] from [费用]"));
    EXPECT_EQ(st.scalar().toString(), QStringLiteral("1-102"));
}

TEST_F(DatasetTest, JoinsAndAggregatesAreReadOnly) {
    Dataset join(conn, QStringLiteral("j"),
                 QStringLiteral("select [房屋].[门牌号],[费用].[单价] from [房屋],[费用] where [房屋].[门牌号]=[费用].[门牌号]"));
    join.open();
    // Neither a join nor an aggregate gives rows that stand for one table row to write to, so such
    // datasets open for reading only and append throws.
    EXPECT_FALSE(join.isUpdatable());
    EXPECT_THROW(join.append(), AppError);

    Dataset agg(conn, QStringLiteral("a"), QStringLiteral("select count([门牌号]) from [房屋]"));
    agg.open();
    EXPECT_FALSE(agg.isUpdatable());
    EXPECT_EQ(agg.value(0, 0).toInt(), 5);
}

TEST_F(DatasetTest, EmptyTextDefaultsApplyBeforePost) {
    Dataset ds(conn, QStringLiteral("t"), QStringLiteral("select * from [费用]"));
    // The default replaces a text set to empty, not a field never set: the cleared price is stored
    // as 0, the untouched one stays NULL and reads back as an invalid value.
    ds.addEmptyTextDefault(QStringLiteral("单价"), QStringLiteral("0.000"));
    ds.open();
    ds.append();
    ds.setField(QStringLiteral("门牌号"), QStringLiteral("cleared"));
    ds.setField(QStringLiteral("单价"), QString());
    ds.post();
    ds.append();
    ds.setField(QStringLiteral("门牌号"), QStringLiteral("untouched"));
    ds.post();

    Statement st(conn, QStringLiteral("select [单价] from [费用] where [门牌号]=:mph"));
    st.bind(QStringLiteral("mph"), QStringLiteral("cleared"));
    const QVariant cleared = st.scalar();
    EXPECT_TRUE(cleared.isValid());
    EXPECT_DOUBLE_EQ(cleared.toDouble(), 0.0);
    st.bind(QStringLiteral("mph"), QStringLiteral("untouched"));
    EXPECT_FALSE(st.scalar().isValid());
}

TEST_F(DatasetTest, BatchEditsWaitUntilApplied) {
    Dataset ds(conn, QStringLiteral("b"), QStringLiteral("select * from [房屋] order by [门牌号]"));
    // Set before open. From here edits stay in the dataset, where value() already shows them,
    // until applyUpdates writes them.
    ds.setBatchMode(true);
    ds.open();
    ds.setValue(0, ds.fieldIndex(QStringLiteral("业主名称")), QStringLiteral("改甲"));
    ds.setValue(1, ds.fieldIndex(QStringLiteral("业主名称")), QStringLiteral("改乙"));
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.value(0, QStringLiteral("业主名称")).toString(), QStringLiteral("改甲"));

    // Reads the table directly, so it counts 0 while both edits wait and 2 once they are applied.
    Statement st(conn, QStringLiteral("select count(*) from [房屋] where [业主名称] like '改%'"));
    EXPECT_EQ(st.scalar().toInt(), 0);
    ds.applyUpdates();
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(st.scalar().toInt(), 2);

    ds.setValue(2, ds.fieldIndex(QStringLiteral("业主名称")), QStringLiteral("改丙"));
    // Drops only what was changed since the last apply: the third row gets its old name back, and
    // the two written rows stay.
    ds.cancelUpdates();
    EXPECT_EQ(ds.value(2, QStringLiteral("业主名称")).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(st.scalar().toInt(), 2);
}

TEST_F(DatasetTest, FilteredEditsStayConsistent) {
    Dataset ds(conn, QStringLiteral("f"), QStringLiteral("select * from [房屋] order by [门牌号]"));
    ds.open();
    ds.setFilter(QStringLiteral("2-"), {QStringLiteral("门牌号")});
    ASSERT_EQ(ds.recordCount(), 2);
    ds.moveTo(1);
    // Row 1 here is the second row the filter leaves, 2-102. With the filter cleared the same
    // house is row 3, and the edit must be found there.
    ds.setValue(1, ds.fieldIndex(QStringLiteral("电话")), QStringLiteral("新号码"));
    ds.clearFilter();
    EXPECT_EQ(ds.value(3, QStringLiteral("电话")).toString(), QStringLiteral("新号码"));
    // The changed text is found by the filter afterwards.
    ds.setFilter(QStringLiteral("新号"), {QStringLiteral("电话")});
    EXPECT_EQ(visibleHouses(ds), QStringList{QStringLiteral("2-102")});
}
