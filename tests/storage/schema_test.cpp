/*
 * Checks that a delivered database has the tables, fields and indexes that schema::tables() and
 * schema::indexes() describe, and that schema::upgrade() brings older ones to the same shape. The
 * tests run on a file or on a server: tableInfo() reads either catalogue into the same rows, and a
 * few checks end early on the server. Most upgrade tests go backwards from the current schema:
 * they undo what a later version added, set the number back with setVersion() and upgrade again.
 * The others hand upgrade() steps and a target of their own, to test its order, its refusals and
 * its rollback.
 */
#include "storage/audit_chain.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/field_kind.h"
#include "storage/schema.h"
#include "storage/server_dialect.h"
#include "storage/statement.h"

#include "support/qt_printers.h"
#include "support/test_db.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One column as the engine's catalogue describes it. The default is kept as the text of its SQL
// expression and is empty where there is none.
struct ColumnRow {
    QString name;
    QString type;
    QString defaultValue;
    bool primaryKey = false;
};

// Gives the columns in the order of the table, since callers compare them with the schema's fields
// index by index. A table that does not exist gives an empty list and no error, with either
// engine.
std::vector<ColumnRow> tableInfo(Connection& conn, const QString& table) {
    std::vector<ColumnRow> rows;
    if (conn.isServer()) {
        // The server's catalogue, in the file's terms (the address column is not a field).
        Statement st(conn, QStringLiteral(
            "select a.attnum, a.attname, t.typname, pg_get_expr(d.adbin, d.adrelid),"
            " exists(select 1 from pg_index i where i.indrelid=a.attrelid and i.indisprimary and a.attnum=any(i.indkey))"
            " from pg_attribute a join pg_type t on t.oid=a.atttypid"
            " left join pg_attrdef d on d.adrelid=a.attrelid and d.adnum=a.attnum"
            " where a.attrelid=to_regclass(quote_ident(:t)) and a.attnum>0 and not a.attisdropped and a.attname<>'rowid'"
            " order by a.attnum"));
        st.bind(QStringLiteral("t"), table);
        // The attribute number at 0 serves only the sorting. The type name is turned into the one
        // the schema declares, so that the same comparison holds for both engines.
        while (st.step())
            rows.push_back({st.value(1).toString(), server_dialect::declaredTypeOf(st.value(2).toString()),
                            st.value(3).toString(), st.value(4).toInt() != 0});
        return rows;
    }
    Statement st(conn, QStringLiteral("PRAGMA table_info([%1])").arg(table));
    // The column's number at 0 and its not-null flag at 3 are left out. The value at 5 is the
    // column's place within the primary key, counted from 1, so anything but 0 marks a key column.
    while (st.step())
        rows.push_back({st.value(1).toString(), st.value(2).toString(), st.value(4).toString(), st.value(5).toInt() != 0});
    return rows;
}

// The type is 'table' or 'index', as sqlite_master writes it. The result is a set because callers
// ask whether a name is present or compare all names at once, never their order.
QSet<QString> namesOf(Connection& conn, const QString& type) {
    QSet<QString> names;
    Statement st(conn, QStringLiteral("select [name] from [sqlite_master] where [type]=:t"));
    st.bind(QStringLiteral("t"), type);
    while (st.step()) names.insert(st.value(0).toString());
    return names;
}

class SchemaTest : public ::testing::Test, protected TestConnection {};

}  // namespace

TEST_F(SchemaTest, DeliveredFileHasEveryTableAndFieldInOrder) {
    ASSERT_FALSE(schema::tables().empty());
    for (const schema::Table& table : schema::tables()) {
        SCOPED_TRACE(table.name.toStdString());
        const auto columns = tableInfo(conn, table.name);
        // Fatal on a difference, since the loop below uses one index for both lists.
        ASSERT_EQ(columns.size(), table.fields.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            const schema::Field& f = table.fields[i];
            EXPECT_EQ(columns[i].name, f.name);
            EXPECT_EQ(columns[i].type, f.type);
            // Unknown would mean that a declared type has no kind by which its values can be
            // shown.
            EXPECT_NE(fieldKindFromDeclType(f.type), FieldKind::Unknown) << f.name.toStdString();
            // The schema has no flag for the key; it is part of the field's constraint text.
            EXPECT_EQ(columns[i].primaryKey, f.constraint.contains(QLatin1String("PRIMARY KEY")));
            // A yes/no field must default to 0, so that a row inserted without it reads as no and
            // not as NULL.
            if (f.type == QLatin1String("INTEGER_BOOL")) {
                EXPECT_EQ(columns[i].defaultValue, QStringLiteral("0"));
            }
        }
    }
    // Nothing beyond the schema (apart from the engine's own counter table).
    QSet<QString> expected;
    // SQLite makes this table itself as soon as a table with AUTOINCREMENT exists.
    if (!conn.isServer()) expected.insert(QStringLiteral("sqlite_sequence"));
    for (const schema::Table& t : schema::tables()) expected.insert(t.name);
    EXPECT_EQ(namesOf(conn, QStringLiteral("table")), expected);
    EXPECT_EQ(schema::version(conn), schema::kVersion);
}

TEST_F(SchemaTest, FieldsCarryTheKindTheirValuesAreShownWith) {
    struct Case { const char* table; const char* field; FieldKind kind; };
    // The kind follows the declared type and not the name: 收费日期 is a DateTime in 收款单 but a Date in
    // 收款单号, and 单元数 is Text.
    const Case cases[] = {
        {"物业费明细", "应交费用", FieldKind::Money},   {"物业费明细", "单位价格", FieldKind::Price},
        {"物业费明细", "计费单位", FieldKind::Number},  {"物业费明细", "费项周期", FieldKind::Integer},
        {"物业费明细", "本次日期", FieldKind::Date},    {"物业费明细", "交费日期", FieldKind::DateTime},
        {"物业费明细", "是否已缴", FieldKind::Bool},    {"收款单", "收费日期", FieldKind::DateTime},
        {"收款单", "优惠金额", FieldKind::Money},       {"收款单号", "收费日期", FieldKind::Date},
        {"房屋信息", "房屋面积", FieldKind::Number},    {"房屋信息", "帐户余额", FieldKind::Money},
        {"房屋信息", "进户日期", FieldKind::Date},      {"楼宇信息", "单元数", FieldKind::Text},        {"费项信息", "收费周期(月)", FieldKind::Integer},
        {"车位管理", "售价/租价", FieldKind::Money},    {"车位管理", "起始使用日", FieldKind::Date},
        {"保安巡查", "发生时间", FieldKind::DateTime},  {"建议意见", "建议、意见内容", FieldKind::Text},
        {"预收款", "金额", FieldKind::Money},           {"其它费项名称", "费用金额", FieldKind::Money},
        {"临时物业费无表", "单价", FieldKind::Price},   {"临时交费单", "计费单价", FieldKind::Price},
        {"临时交费单", "交费", FieldKind::Bool},        {"临时公摊费明细", "分摊金额", FieldKind::Money},
        {"工作人员操作权限", "操作权限", FieldKind::Bool},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const schema::Table* t = schema::findTable(QString::fromUtf8(c.table));
        // Fatal, as the pointer is used on the next line; a renamed table or field stops the test
        // here instead of crashing it.
        ASSERT_NE(t, nullptr);
        const schema::Field* f = t->field(QString::fromUtf8(c.field));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(fieldKindFromDeclType(f->type), c.kind);
    }
}

TEST_F(SchemaTest, CountersAreAssignedByTheFile) {
    Statement ins(conn, QStringLiteral("insert into [预收款] ([门牌号],[金额]) values(:mph,:je)"));
    ins.bind(QStringLiteral("mph"), QStringLiteral("1-101"));
    ins.bind(QStringLiteral("je"), 10.5);
    ins.exec();
    // Nothing is bound anew after reset(): the second exec() inserts the same house number and
    // amount, so the two rows differ only in their counter.
    ins.reset();
    ins.exec();
    Statement st(conn, QStringLiteral("select [编号] from [预收款] order by [编号]"));
    QList<qlonglong> ids;
    while (st.step()) ids << st.value(0).toLongLong();
    // Neither insert names the counter field; the numbers start at 1 because the table is
    // delivered empty.
    EXPECT_EQ(ids, (QList<qlonglong>{1, 2}));
}

TEST_F(SchemaTest, IndexesExistAndOnlyHouseAndDocumentNumbersAreUnique) {
    const QSet<QString> present = namesOf(conn, QStringLiteral("index"));
    // Only looks for the schema's indexes; others in the database are no failure here.
    for (const schema::Index& i : schema::indexes()) EXPECT_TRUE(present.contains(i.name)) << i.name.toStdString();

    Statement house(conn, QStringLiteral("insert into [房屋信息] ([门牌号]) values(:mph)"));
    house.bind(QStringLiteral("mph"), QStringLiteral("01-1-101"));
    house.exec();
    house.reset();
    // The statement runs again with the house number still bound, and the unique index has to
    // refuse the duplicate.
    EXPECT_THROW(house.exec(), DbError);

    // The daily document numbers are unique too (the cases are in shared_file_test.cpp).
    QSet<QString> unique;
    // Each unique index becomes table.field, with several fields joined by commas, so widening one
    // changes its entry as well.
    for (const schema::Index& i : schema::indexes())
        if (i.unique) unique.insert(i.table + QLatin1Char('.') + i.columns.join(QLatin1Char(',')));
    // The sets must be equal: an index that becomes unique in the schema has to be added here, and
    // one that no longer is has to go.
    EXPECT_EQ(unique, (QSet<QString>{"房屋信息.门牌号", "收款单.单据编号", "收款单号.单据编号", "收款其它单号.单据编号",
                                     "其它收费单.凭证号", "预收款.凭证号", "报修管理.报修单号", "建议意见.单据编号",
                                     "保安巡查.档案编号", "保洁绿化.档案号"}));

    // Rules the program keeps itself are not constraints of the file.
    for (const char* sql : {"insert into [楼宇信息] ([楼宇编号],[楼宇名称]) values('01','一号楼')",
                            "insert into [费项信息] ([费项编号],[费项名称]) values('01','物业费')",
                            "insert into [物业费档案] ([档案名称]) values('2024年3月物业费')",
                            "insert into [操作人员] ([操作人员]) values('张三')"}) {
        // The first insert makes the row, the second repeats it exactly and must be accepted, so
        // the file itself does not keep these names unique.
        conn.exec(QString::fromUtf8(sql));
        EXPECT_NO_THROW(conn.exec(QString::fromUtf8(sql))) << sql;
    }
}

TEST_F(SchemaTest, UpgradeRefusesNewerAndUnversionedFiles) {
    // One version above the program's own stands for a newer file, 0 for a file without a version.
    for (int v : {schema::kVersion + 1, 0}) {
        SCOPED_TRACE(v);
        schema::setVersion(conn, v);
        try {
            schema::upgrade(conn);
            ADD_FAILURE() << "upgrade accepted version " << v;
        } catch (const AppError& e) {
            // The message names what was refused: the file, or the database on the server.
            EXPECT_TRUE(e.message().contains(conn.isServer() ? QStringLiteral("服务器上的") : QStringLiteral("数据库文件")))
                << e.what();
        }
        // A refusal must leave the stored number as it was, or a later start would take the file
        // for another version.
        EXPECT_EQ(schema::version(conn), v);
    }
}

TEST_F(SchemaTest, AVersionWithoutAStepNamesTheDatabaseThatCouldNotBeUpgraded) {
    schema::setVersion(conn, 1);
    try {
        // With an empty list of steps and the target 2, nothing leads on from version 1.
        schema::upgrade(conn, {}, 2);
        FAIL() << "upgraded without a step";
    } catch (const AppError& e) {
        const QString what = conn.isServer() ? QStringLiteral("无法把服务器上的数据库从版本1升级到版本2")
                                             : QStringLiteral("无法把数据库文件从版本1升级到版本2");
        // The start of the message names both versions and whether a file or a server database is
        // meant; its end is the path of the connection.
        EXPECT_TRUE(e.message().startsWith(what)) << e.what();
        EXPECT_TRUE(e.message().endsWith(conn.path())) << e.what();
    }
    // Still 1: the number does not move when no step has run.
    EXPECT_EQ(schema::version(conn), 1);
}

TEST_F(SchemaTest, UpgradeRunsEveryStepInOrderInOneTransaction) {
    schema::setVersion(conn, 1);
    QStringList ran;
    // A step's number is the version it starts from. They are listed with 2 before 1, so upgrade()
    // must go by the number and not by the place; run first, step 2 would fail, as its table is
    // only made by step 1.
    const std::vector<schema::UpgradeStep> steps = {
        {2, [&](Connection& c) { ran << "2"; c.exec(QStringLiteral("alter table [新表] add column [乙] TEXT")); }},
        {1, [&](Connection& c) { ran << "1"; c.exec(QStringLiteral("create table [新表] ([甲] TEXT)")); }},
    };
    // Target 3 takes both steps, from 1 to 2 and from 2 to 3.
    schema::upgrade(conn, steps, 3);
    EXPECT_EQ(ran, (QStringList{"1", "2"}));
    EXPECT_EQ(schema::version(conn), 3);
    // One column from each step.
    EXPECT_EQ(tableInfo(conn, QStringLiteral("新表")).size(), 2u);

    // At the target already: nothing runs.
    ran.clear();
    schema::upgrade(conn, steps, 3);
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(SchemaTest, FailedUpgradeLeavesTheFileAsItWas) {
    schema::setVersion(conn, 1);
    // The first step succeeds and the second fails on a table that does not exist, so there is
    // finished work to be undone.
    const std::vector<schema::UpgradeStep> failing = {
        {1, [](Connection& c) { c.exec(QStringLiteral("create table [新表] ([甲] TEXT)")); }},
        {2, [](Connection& c) { c.exec(QStringLiteral("alter table [没有的表] add column [乙] TEXT")); }},
    };
    // The engine's own error reaches the caller.
    EXPECT_THROW(schema::upgrade(conn, failing, 3), DbError);
    EXPECT_EQ(schema::version(conn), 1);
    // The table of the successful first step is gone as well, which shows that the steps share one
    // transaction with the version number.
    EXPECT_FALSE(namesOf(conn, QStringLiteral("table")).contains(QStringLiteral("新表")));

    // A version without a step is refused before anything is written.
    const std::vector<schema::UpgradeStep> gap = {
        {1, [](Connection& c) { c.exec(QStringLiteral("create table [新表] ([甲] TEXT)")); }}};
    // Step 1 exists here, but none leads from 2 to 3. The whole way has to be checked before the
    // first step runs.
    EXPECT_THROW(schema::upgrade(conn, gap, 3), AppError);
    EXPECT_EQ(schema::version(conn), 1);
    EXPECT_FALSE(namesOf(conn, QStringLiteral("table")).contains(QStringLiteral("新表")));
}

TEST_F(SchemaTest, AFirstVersionFileGetsThePaidStateIndexesOfTheFeeRows) {
    // A file as the first version left it: one index on the house number alone.
    const QStringList added{QStringLiteral("ix_物业费明细_门牌号_是否已缴"), QStringLiteral("ix_物业费明细_是否已缴_交费限期"),
                            QStringLiteral("ix_物业费明细_是否已缴_上次日期")};
    // Taken away by name, so that only the upgrade can bring them back.
    for (const QString& name : added) conn.exec(QStringLiteral("DROP INDEX [%1]").arg(name));
    conn.exec(QStringLiteral("CREATE INDEX [ix_物业费明细_门牌号] ON [物业费明细] ([门牌号])"));
    // Only the indexes are put back to the first version; the other tables keep their current
    // shape. The later steps therefore run over things that are already there and must cope with
    // them.
    schema::setVersion(conn, 1);

    schema::upgrade(conn);
    EXPECT_EQ(schema::version(conn), schema::kVersion);
    const QSet<QString> present = namesOf(conn, QStringLiteral("index"));
    for (const QString& name : added) EXPECT_TRUE(present.contains(name)) << name.toStdString();
    // The old index has to go, not stay beside the new ones.
    EXPECT_FALSE(present.contains(QStringLiteral("ix_物业费明细_门牌号")));
}

TEST_F(SchemaTest, AnOlderFileGainsTheMoneyRecordAndItsRightOnce) {
    // A file as version 4 had it: no money record, no voided receipts, no right to read them.
    for (const char* t : {"操作日志", "作废收款单", "作废收款单明细"})
        conn.exec(QStringLiteral("drop table [%1]").arg(QString::fromUtf8(t)));
    // The function leaves the catalogue too, so the upgrade has to enter it again.
    conn.exec(QStringLiteral("delete from [操作权限集合表] where [系统功能名称]='操作日志'"));
    // An operator with two rights granted and no row at all for 操作日志, as an older file would hold.
    conn.exec(QStringLiteral("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                             "values('张三','系统维护','数据备份',1),('张三','收费管理','收取物业费',1)"));
    schema::setVersion(conn, 4);
    for (int round = 0; round < 2; ++round) {  // a second run over an upgraded file changes nothing
        SCOPED_TRACE(round);
        schema::upgrade(conn);
        EXPECT_EQ(schema::version(conn), schema::kVersion);
        for (const char* t : {"操作日志", "作废收款单", "作废收款单明细"})
            EXPECT_EQ(tableInfo(conn, QString::fromUtf8(t)).size(), schema::findTable(QString::fromUtf8(t))->fields.size()) << t;
        const QSet<QString> present = namesOf(conn, QStringLiteral("index"));
        for (const schema::Index& i : schema::indexes()) EXPECT_TRUE(present.contains(i.name)) << i.name.toStdString();
        // Read as a list so that a double entry shows: if the second round added the function
        // again, there would be two categories and the comparison would fail.
        Statement catalogue(conn, QStringLiteral("select [系统功能类别] from [操作权限集合表] where [系统功能名称]='操作日志'"));
        QStringList categories;
        while (catalogue.step()) categories << catalogue.value(0).toString();
        EXPECT_EQ(categories, QStringList{QStringLiteral("系统维护")});
        // The operator already there is not granted the new right, as a new operator would not be.
        Statement right(conn, QStringLiteral("select [操作权限] from [工作人员操作权限] where [操作人员]='张三' and "
                                             "[系统功能名称]='操作日志'"));
        QStringList rights;
        while (right.step()) rights << right.value(0).toString();
        // Exactly one row, with 0. A missing row, a second one or a granted right would each fail.
        EXPECT_EQ(rights, QStringList{QStringLiteral("0")});
        // Only the number goes back while everything the upgrade made stays, so the next round
        // runs the same steps over their own result.
        schema::setVersion(conn, 4);
    }
}

TEST_F(SchemaTest, AVersionFiveMoneyRecordGainsItsChainAndTheVoidedVouchersOnce) {
    // The money record as version 5 had it: no 校验码 column; two rows written then.
    schema::Table old = *schema::findTable(QStringLiteral("操作日志"));
    // pop_back() below removes whatever field is last. If the schema gains a field after this one,
    // the test stops here instead of building a wrong old table.
    ASSERT_EQ(old.fields.back().name, QStringLiteral("校验码"));
    old.fields.pop_back();
    conn.exec(QStringLiteral("drop table [操作日志]"));
    // Built from the shortened copy of the schema's table, so the remaining fields are those of
    // the current schema.
    conn.exec(schema::createTableSql(old));
    conn.exec(QStringLiteral("drop table [作废预收款]"));
    for (const char* detail : {"甲", "乙"}) {
        Statement add(conn, QStringLiteral("insert into [操作日志] ([操作时间],[操作人员],[工作站],[操作类型],[门牌号],[单据编号],"
                                           "[变更前金额],[变更后金额],[说明]) values('2024-03-15 09:00:00','王会计','柜台1',"
                                           "'收款','01-101','SF2403150001',0,120.05,:sm)"));
        // The two rows differ only in this text, so a chain that took them in the wrong order
        // would end in another hash.
        add.bind(QStringLiteral("sm"), QString::fromUtf8(detail));
        add.exec();
    }
    schema::setVersion(conn, 5);
    for (int round = 0; round < 2; ++round) {  // a second run over an upgraded file changes nothing
        SCOPED_TRACE(round);
        schema::upgrade(conn);
        EXPECT_EQ(schema::version(conn), schema::kVersion);
        // The old table's fields and the one check column, in the second round too.
        EXPECT_EQ(tableInfo(conn, QStringLiteral("操作日志")).size(), old.fields.size() + 1);
        EXPECT_EQ(tableInfo(conn, QStringLiteral("作废预收款")).size(),
                  schema::findTable(QStringLiteral("作废预收款"))->fields.size());
        QString head;
        // No value means that no break was found; head then receives the hash of the last row.
        EXPECT_FALSE(firstAuditChainBreak(conn, &head).has_value());
        // The chain as the program writes it: the second row follows the first.
        const QString first = auditChainHash({}, {QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("王会计"),
                                                  QStringLiteral("柜台1"), QStringLiteral("收款"), QStringLiteral("01-101"),
                                                  QStringLiteral("SF2403150001"), QStringLiteral("0"),
                                                  QStringLiteral("12005"), QStringLiteral("甲")});
        // Each hash takes the one before it as its first argument, and the first row takes an
        // empty one. Amounts go in as whole hundredths, so 120.05 is hashed as 12005. After the
        // second round the head must still be the same, as the rows have not changed.
        EXPECT_EQ(head, auditChainHash(first, {QStringLiteral("2024-03-15 09:00:00"), QStringLiteral("王会计"),
                                               QStringLiteral("柜台1"), QStringLiteral("收款"), QStringLiteral("01-101"),
                                               QStringLiteral("SF2403150001"), QStringLiteral("0"),
                                               QStringLiteral("12005"), QStringLiteral("乙")}));
        // The rows now carry their hashes, and the next round must leave the chain whole.
        schema::setVersion(conn, 5);
    }
}

TEST_F(SchemaTest, AVersionSevenFileGainsTheMeterChangeRecordAndKeepsItsRows) {
    conn.exec(QStringLiteral("drop table [换表记录]"));
    // Written before the upgrade, to show that adding a table leaves the existing readings alone.
    conn.exec(QStringLiteral("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('1-101','01',120.5)"));
    schema::setVersion(conn, 7);
    schema::upgrade(conn);
    EXPECT_EQ(schema::version(conn), schema::kVersion);
    EXPECT_EQ(tableInfo(conn, QStringLiteral("换表记录")).size(), schema::findTable(QStringLiteral("换表记录"))->fields.size());
    Statement reading(conn, QStringLiteral("select [当前表读数] from [费项当前读数] where [门牌号]='1-101'"));
    // Fatal when the row is gone, since the value is read from it next.
    ASSERT_TRUE(reading.step());
    EXPECT_DOUBLE_EQ(reading.value(0).toDouble(), 120.5);
}

TEST_F(SchemaTest, AVersionEightFileGainsTheIndexOfTheReversedPeriodsWithItsRows) {
    const QString name = QStringLiteral("ix_物业费明细_倒置期间");
    conn.exec(QStringLiteral("DROP INDEX [%1]").arg(name));
    // An ordinary period, one that ends on the 10th though it starts on the 20th, and one with an
    // empty end.
    for (const char* period : {"'2024-03-01','2024-03-31'", "'2024-03-20','2024-03-10'", "'2024-03-05',''"})
        conn.exec(QStringLiteral("insert into [物业费明细] ([上次日期],[本次日期]) values(%1)").arg(QString::fromUtf8(period)));
    // The three rows are already in the table, so the index has to be built over existing rows and
    // not only over later ones.
    schema::setVersion(conn, 8);

    schema::upgrade(conn);
    EXPECT_EQ(schema::version(conn), schema::kVersion);
    EXPECT_TRUE(namesOf(conn, QStringLiteral("index")).contains(name));
    if (conn.isServer()) return;  // the server's planner takes no hint
    // Read through the new index, the reversed periods are the two of the three.
    Statement held(conn, QStringLiteral("select count(*) from [物业费明细] indexed by [%1] where [上次日期]>[本次日期]").arg(name));
    // The dates are compared as text: '2024-03-20' is greater than '2024-03-10', and any date is
    // greater than an empty text, so the period without an end counts as well. With "indexed by",
    // SQLite refuses the query if it cannot use that index, so the answer does come through it.
    EXPECT_EQ(held.scalar().toInt(), 2);
}

TEST_F(SchemaTest, AVersionNineFileHasItsPeriodEndIndexWidenedWithItsRows) {
    const QString narrow = QStringLiteral("ix_物业费明细_本次日期_是否已缴_应交费用");
    const QString wide = QStringLiteral("ix_物业费明细_期末收费率");
    conn.exec(QStringLiteral("DROP INDEX [%1]").arg(wide));
    // The index as version 9 had it, on three fields; the upgrade must replace it by the wide one.
    conn.exec(QStringLiteral("CREATE INDEX [%1] ON [物业费明细] ([本次日期],[是否已缴],[应交费用])").arg(narrow));
    // Two rows end in March and one in April, so the query below has one to leave out.
    for (const char* row : {"'春园','一号楼','物业费',10,'2024-03-01','2024-03-31',1", "'春园','二号楼','水费',5,'2024-03-01','2024-03-31',0",
                            "'秋园','一号楼','物业费',7,'2024-04-01','2024-04-30',0"})
        conn.exec(QStringLiteral("insert into [物业费明细] ([所属小区],[所属楼宇],[费项名称],[应交费用],[上次日期],[本次日期],[是否已缴]) "
                                 "values(%1)").arg(QString::fromUtf8(row)));
    schema::setVersion(conn, 9);

    schema::upgrade(conn);
    EXPECT_EQ(schema::version(conn), schema::kVersion);
    const QSet<QString> present = namesOf(conn, QStringLiteral("index"));
    EXPECT_TRUE(present.contains(wide));
    // Both must not remain, or each change of a fee row would have to keep two indexes that start
    // alike.
    EXPECT_FALSE(present.contains(narrow));
    if (conn.isServer()) return;  // the server's planner takes no hint
    // March's rows through the new index alone, with the columns the collection rate reads.
    Statement march(conn, QStringLiteral("select group_concat([所属楼宇]||'/'||[费项名称]||'/'||cast(round([应交费用]*100) as integer)||'/'||[是否已缴],';') from "
                                         "[物业费明细] indexed by [%1] where [本次日期]>='2024-03-01' and [本次日期]<='2024-03-31'")
                              .arg(wide));
    // Amounts are shown in whole hundredths, 10 as 1000 and 5 as 500, so no decimal text enters
    // the comparison. The row of 秋园 ends on 30 April and is left out. group_concat joins the rows
    // as it meets them, so the expected text also depends on the order in which the index gives
    // them.
    EXPECT_EQ(march.scalar().toString(), QStringLiteral("一号楼/物业费/1000/1;二号楼/水费/500/0"));
}
