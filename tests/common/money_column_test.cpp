// The total of a dataset's money column: exact to the fen, over the rows the dataset shows.
#include "common/money_column.h"

#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class MoneyColumnTest : public ::testing::Test, protected TestConnection {
protected:
    void SetUp() override {
        conn.exec(QStringLiteral("create table [t] ([k] text, [je] real)"));
        // Adding these as doubles gives 0.30000000000000004 and 1.0000000000000002.
        for (const auto& [k, v] : {std::pair{"a", QVariant(0.1)}, {"b", QVariant(0.2)}, {"c", QVariant(0.7)},
                                   {"d", QVariant()}, {"e", QVariant(-0.005)}})
            runSql(conn, QStringLiteral("insert into [t] values(:k,:je)"), {{"k", QString::fromUtf8(k)}, {"je", v}});
    }
};

TEST_F(MoneyColumnTest, AddsTheShownRowsInFen) {
    Dataset ds(conn, QStringLiteral("t"), QStringLiteral("select * from [t] order by [k]"));
    EXPECT_TRUE(moneyColumnTotal(ds, QStringLiteral("je")).isZero());  // closed
    ds.open();
    // -0.005 is -0.01 to the fen; the empty value counts as zero.
    EXPECT_EQ(moneyColumnTotal(ds, QStringLiteral("je")), Money::fromFen(99));
    EXPECT_EQ(moneyColumnTotal(ds, QStringLiteral("JE")), Money::fromFen(99));  // names match in any case
    EXPECT_TRUE(moneyColumnTotal(ds, QStringLiteral("金额")).isZero());        // no such field
    ds.setFilter([](const Dataset& d, const Dataset::Row& row) {
        const QString k = row.value(d.fieldIndex(QStringLiteral("k"))).toString();
        return k == QLatin1String("a") || k == QLatin1String("b");
    });
    EXPECT_EQ(moneyColumnTotal(ds, QStringLiteral("je")), Money::fromFen(30));
}

}  // namespace
