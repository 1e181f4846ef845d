// The statements as the database server is given them.
#include "storage/server_dialect.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* sql;
    const char* server;
    QStringList parameters;
};

TEST(ServerDialect, StatementsAreGivenInTheServersOwnWords) {
    const Case cases[] = {
        // Names in brackets, parameters by number in order of first use, a name used twice
        // keeps its number.
        {"select [门牌号],[业主名称] from [房屋信息] where [小区编号]=:xqbh and ([楼宇编号]=:lybh or :lybh='')",
         "select \"门牌号\",\"业主名称\" from \"房屋信息\" where \"小区编号\"=$1 and (\"楼宇编号\"=$2 or $2='')",
         {"xqbh", "lybh"}},
        // A parameter-like text, a bracket or a word inside a quoted text stays as written.
        {"select 'a:b [c] like ifnull' as [x], :p", "select 'a:b [c] like ifnull' as \"x\", $1", {"p"}},
        {"select 'it''s :x' from [t]", "select 'it''s :x' from \"t\"", {}},
        // Positional marks.
        {"update [T] set [a]=?,[b]=? where rowid=?", "update \"T\" set \"a\"=$1,\"b\"=$2 where rowid=$3",
         {"", "", ""}},
        // Functions and operators the server spells differently.
        {"select ifnull([a],0), instr([b],:t) from [T] where [c] like :c",
         "select coalesce(\"a\",0), strpos(\"b\",$1) from \"T\" where \"c\" ilike $2", {"t", "c"}},
        {"select cast(round([x]*100) as integer), cast([y] as real) from [T]",
         "select cast(round(\"x\"*100) as bigint), cast(\"y\" as double precision) from \"T\"", {}},
        // An insert returns the new row's address.
        {"insert into [收款单] ([单据编号]) values(:djbh)",
         "insert into \"收款单\" (\"单据编号\") values($1) returning rowid", {"djbh"}},
        // Table definitions: server types, the counter, the row address column.
        {"CREATE TABLE [费项] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT, [名称] TEXT, [单价] REAL_PRICE,"
         " [金额] REAL_MONEY, [面积] REAL, [日期] TEXT_DATE, [已缴] INTEGER_BOOL DEFAULT 0)",
         "CREATE TABLE \"费项\" (\"编号\" bigserial primary key, \"名称\" text collate \"C\", \"单价\" REAL_PRICE,"
         " \"金额\" REAL_MONEY, \"面积\" double precision, \"日期\" TEXT_DATE, \"已缴\" INTEGER_BOOL DEFAULT 0"
         ", rowid bigint generated always as (\"编号\") stored)",
         {}},
        {"CREATE TEMP TABLE IF NOT EXISTS [临时交费单] ([交费] INTEGER_BOOL DEFAULT 0, [费用金额] REAL_MONEY)",
         "CREATE TEMP TABLE IF NOT EXISTS \"临时交费单\" (\"交费\" INTEGER_BOOL DEFAULT 0, \"费用金额\" REAL_MONEY"
         ", rowid bigserial)",
         {}},
        // A subquery in a from clause is given the name the server wants, unless it has one.
        {"select count(*) from (select [a] from [t] group by [a] having count(*)>1)",
         "select count(*) from (select \"a\" from \"t\" group by \"a\" having count(*)>1) as qh_sub1", {}},
        {"select x.[a] from (select [a] from [t]) x where x.[a] in (select [b] from [u])",
         "select x.\"a\" from (select \"a\" from \"t\") x where x.\"a\" in (select \"b\" from \"u\")", {}},
        {"select * from (select 1) where 1 and exists (select 1 from (select 2) y)",
         "select * from (select 1) as qh_sub1 where 1 and exists (select 1 from (select 2) y)", {}},
        // A double quote inside a bracketed name is doubled.
        {"select [a\"b] from [t]", "select \"a\"\"b\" from \"t\"", {}},
    };
    for (const Case& c : cases) {
        const server_dialect::Translation t = server_dialect::translate(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.text, QString::fromUtf8(c.server)) << c.sql;
        EXPECT_EQ(t.parameters, c.parameters) << c.sql;
    }
}

TEST(ServerDialect, WritesKnowTheirTableAndScriptsSplitOutsideTexts) {
    const struct {
        const char* sql;
        const char* table;
    } writes[] = {
        {"insert into [收款单] ([a]) values(1)", "收款单"},
        {"update [房屋信息] set [帐户余额]=0", "房屋信息"},
        {"delete from [临时交费单]", "临时交费单"},
        {"select [a] from [收款单]", ""},
    };
    for (const auto& w : writes)
        EXPECT_EQ(server_dialect::translate(QString::fromUtf8(w.sql)).writtenTable, QString::fromUtf8(w.table)) << w.sql;

    const server_dialect::Translation script =
        server_dialect::translate(QStringLiteral("create table [a;b] ([x] TEXT); insert into [t] values('1;2')"));
    EXPECT_EQ(script.text, QStringLiteral("create table \"a;b\" (\"x\" text collate \"C\", rowid bigserial);\n"
                                          "insert into \"t\" values('1;2') returning rowid"));
    EXPECT_TRUE(script.definesTable);
}

TEST(ServerDialect, ServerTypesReadBackAsTheDeclaredWords) {
    const struct {
        const char* server;
        const char* declared;
    } types[] = {{"real_money", "REAL_MONEY"}, {"real_price", "REAL_PRICE"}, {"text_date", "TEXT_DATE"},
                 {"text_datetime", "TEXT_DATETIME"}, {"integer_bool", "INTEGER_BOOL"}, {"int8", "INTEGER"},
                 {"float8", "REAL"}, {"text", "TEXT"}, {"point", ""}};
    for (const auto& t : types)
        EXPECT_EQ(server_dialect::declaredTypeOf(QString::fromUtf8(t.server)), QString::fromUtf8(t.declared)) << t.server;
}

}  // namespace
