// The tests' data builder writes all its rows or none: a build that fails half way leaves the
// database as it was, so no test stands on half its data.
#include "storage/errors.h"
#include "storage/statement.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

qlonglong rows(Connection& conn, const char* table) {
    return Statement(conn, QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table))).scalar().toLongLong();
}

TEST(TestDataBuilder, AFailingRowTakesTheWholeBuildBackAndTheNextBuildStartsAfresh) {
    TestConnection t;
    const qlonglong houses = rows(t.conn, "房屋信息"), fees = rows(t.conn, "物业费明细");
    TestData data(t.conn);
    data.house("01-101").owner("张三");
    data.fee("01-101", "物业费").amount("10.00").paid(false);
    data.house("01-101").owner("李四");  // the house number is unique
    EXPECT_THROW(data.build(), DbError);
    EXPECT_EQ(rows(t.conn, "房屋信息"), houses);
    EXPECT_EQ(rows(t.conn, "物业费明细"), fees);
    EXPECT_FALSE(data.pending());

    data.house("01-101").owner("张三");
    data.fee("01-101", "物业费").amount("0.20").paid(false);
    data.build();
    EXPECT_EQ(rows(t.conn, "房屋信息"), houses + 1);
    EXPECT_EQ(Statement(t.conn, QStringLiteral("select [应交费用] from [物业费明细] where [门牌号]='01-101'")).scalar().toDouble(),
              0.2);
}

}  // namespace
