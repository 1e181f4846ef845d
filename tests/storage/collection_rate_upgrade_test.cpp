// A file of the version before gains the arrears-reminder log, the collection-rate work tables and the
// right 收费率统计 (not granted to the operators already there), once however often it runs.
#include "storage/schema.h"
#include "storage/statement.h"

#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

QVariant scalar(Connection& c, const QString& sql) { return Statement(c, sql).scalar(); }

// The last version without the collection-rate tables.
constexpr int kBeforeCollectionRate = 3;

void makeVersionOne(Connection& c) {
    for (const char* t : {"催缴短信记录", "临时收费率", "临时欠费账龄"})
        c.exec(QStringLiteral("drop table [%1]").arg(QString::fromUtf8(t)));
    c.exec(QStringLiteral("delete from [操作权限集合表] where [系统功能名称]='收费率统计'"));
    c.exec(QStringLiteral("delete from [工作人员操作权限] where [系统功能名称]='收费率统计'"));
    schema::setVersion(c, kBeforeCollectionRate);
}

}  // namespace

TEST(CollectionRateUpgrade, AddsTablesAndTheRightOnce) {
    TestConnection t;
    Connection& c = t.conn;
    c.exec(QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values('张会计','1')"));
    c.exec(QStringLiteral("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                          "values('张会计','系统维护','数据备份',1)"));
    makeVersionOne(c);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        schema::upgrade(c);
        EXPECT_EQ(schema::version(c), schema::kVersion);
        for (const char* table : {"催缴短信记录", "临时收费率", "临时欠费账龄"})
            EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from sqlite_master where name='%1'")
                                    .arg(QString::fromUtf8(table))).toInt(), 1) << table;
        EXPECT_EQ(scalar(c, QStringLiteral("select count(*) from [操作权限集合表] where [系统功能名称]='收费率统计' "
                                           "and [系统功能类别]='查询统计'")).toInt(), 1);
        EXPECT_EQ(scalar(c, QStringLiteral("select group_concat([操作人员]||':'||[操作权限]) from [工作人员操作权限] "
                                           "where [系统功能名称]='收费率统计'")).toString(),
                  QStringLiteral("张会计:0"));
        // The second round starts from the version before again, with the tables already there.
        schema::setVersion(c, kBeforeCollectionRate);
    }
}
