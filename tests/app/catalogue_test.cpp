/*
 * Checks the dataset catalogue against a real schema: names and statements are unique, each
 * statement that has text opens, and a few datasets are followed through their editing rules. The
 * tests take datasets from the data module, set parameters while they are closed and open them,
 * then compare them with what separate statements read from the tables. The last two tests close
 * the module, open it again, and check that a failed opening leaves it closed.
 */
#include "app/catalogue.h"
#include "billing/billing_datasets.h"
#include "collection/collection_datasets.h"
#include "maintenance/maintenance_datasets.h"
#include "register/register_datasets.h"
#include "services/services_datasets.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList parametersOf(Connection& conn, const QString& sql) { return Statement(conn, sql).parameterNames(); }

// Closes first so that the parameters are in place when the statement is opened. The parameter
// names come from the statement text, so it fits any number of them.
void openWithEmptyKey(Connection& conn, Dataset& ds) {
    ds.close();
    for (const QString& p : parametersOf(conn, ds.sql())) ds.setParam(p, kEmptyKey);
    ds.open();
}

QVariant scalar(Connection& conn, const QString& sql) { return Statement(conn, sql).scalar(); }

}  // namespace

TEST(ZavuriDM, CatalogueNamesEveryDatasetOnce) {
    registerAllDatasets();
    TzavuriDMForm dm;
    const QList<Dataset*> all = dm.datasets();
    // The exact count catches a dataset that is dropped or added without notice; adding one to the
    // catalogue means raising it here.
    EXPECT_EQ(all.size(), 87);
    QSet<QString> names;
    QMap<QString, QString> statements;  // statement text -> the dataset that holds it
    for (Dataset* ds : all) {
        ASSERT_NE(ds, nullptr);
        EXPECT_TRUE(ds->name().startsWith(QLatin1String("ADOQ_")) || ds->name().startsWith(QLatin1String("ADODS_")));
        EXPECT_FALSE(names.contains(ds->name())) << ds->name().toStdString();
        names.insert(ds->name());
        // A statement is held by one dataset: a window that needs it again uses that one.
        if (!ds->sql().isEmpty()) {
            EXPECT_FALSE(statements.contains(ds->sql()))
                << ds->name().toStdString() << " repeats " << statements.value(ds->sql()).toStdString();
            statements.insert(ds->sql(), ds->name());
        }
        EXPECT_EQ(dm.dataset(ds->name()), ds);
        EXPECT_FALSE(ds->isOpen());
    }
    // Lookup gives nullptr for an unknown name and is case-sensitive: ADOQ_wjfymx exists,
    // adoq_wjfymx does not.
    EXPECT_EQ(dm.dataset(QStringLiteral("ADOQ_nothing")), nullptr);
    EXPECT_EQ(dm.dataset(QStringLiteral("adoq_wjfymx")), nullptr);
    EXPECT_EQ(ADOQ_wjfymx(dm), dm.dataset(QStringLiteral("ADOQ_wjfymx")));
    EXPECT_EQ(dm.ADOQ_change->sql(), QString());
    EXPECT_EQ(dm.ADODS_list->sql(), QString());
    EXPECT_TRUE(ADOQ_czqx(dm)->batchMode());
    EXPECT_FALSE(ADOQ_wjfymx(dm)->batchMode());
    EXPECT_FALSE(dm.isOpen());
}

TEST(ZavuriDM, EveryStatementRunsAgainstTheSchema) {
    registerAllDatasets();
    TestDatabase db;
    // Datasets without text in the catalogue. The set is compared for equality at the end, so both
    // a new empty statement and one that has gained a text fail the test.
    const QSet<QString> setAtRunTime = {"ADOQ_fyhzah", "ADOQ_fyhzal", "ADOQ_fyhzaq", "ADOQ_change", "ADODS_list"};
    QSet<QString> empty;
    for (Dataset* ds : db.dm->datasets()) {
        SCOPED_TRACE(ds->name().toStdString());
        if (ds->sql().isEmpty()) {
            empty.insert(ds->name());
            continue;
        }
        EXPECT_FALSE(ds->sql().contains(QLatin1Char('"')));  // text literals are single-quoted
        const QStringList params = parametersOf(db.conn(), ds->sql());
        // The prefix tells the two kinds apart: ADODS_ statements take no parameters, the others
        // take at least one.
        EXPECT_EQ(params.isEmpty(), ds->name().startsWith(QLatin1String("ADODS_")));
        ASSERT_NO_THROW(openWithEmptyKey(db.conn(), *ds));
        EXPECT_TRUE(ds->isOpen());
        EXPECT_GT(ds->fieldCount(), 0);
        ds->close();
    }
    EXPECT_EQ(empty, setAtRunTime);
}

TEST(ZavuriDM, DashboardQueriesWithTheEmptyKeyGiveColumnsAndNoRows) {
    TestDatabase db;
    // One house with a record in every dashboard list, so that "no rows" means the key matched nothing.
    TestData data(db.conn());
    // One unpaid and one paid row, because the first two cases each expect a single match for the
    // same house.
    data.fee("1-101", "物业费").paid(false);
    data.fee("1-101", "水费").paid(true).set("交费日期", QStringLiteral("2024-03-05 10:00:00"));
    data.build();
    db.conn().exec(QStringLiteral(
        "insert into [报修管理] ([业主门牌],[状态]) values('1-101','待修');"
        "insert into [建议意见] ([业主门牌],[内容类型]) values('1-101','建议');"
        "insert into [车位管理] ([车位编号],[使用人]) values('A-01','1-101');"
        "insert into [事件提醒] ([提醒对象],[提醒类型]) values('张三','每天提醒');"));

    // param is the statement's parameter and match a value that finds exactly one seeded row.
    struct Case { Dataset* ds; const char* param; const char* match; QStringList columns; };
    TzavuriDMForm& dm = *db.dm;
    const Case cases[] = {
        {ADOQ_wjfymx(dm), "mph", "1-101",
         {"起收日期", "缴费限期", "费项名称", "计费单位", "费项周期", "单位价格", "本次用量", "费用金额", "记录人"}},
        {ADOQ_lsfymx(dm), "mph", "1-101",
         {"交费时间", "单据编号", "起收日期", "缴费限期", "费项名称", "计费单位", "费项周期", "单位价格", "本次用量", "费用金额",
          "记录人"}},
        {ADOQ_bxglyzmp(dm), "yzmp", "1-101",
         {"编号", "业主门牌", "联系方式", "住户名称", "状态", "报修单号", "报修日期", "物资费用", "服务费用", "费用总和",
          "维修员工", "报修内容"}},
        {ADOQ_jyyjyzmp(dm), "yzmp", "1-101",
         {"编号", "业主姓名", "单据编号", "内容类型", "受理状态", "建议日期", "接待员工", "受理时间", "受理员工",
          "建议、意见内容", "住户反馈"}},
        {ADOQ_cwglsyr(dm), "syr", "1-101",
         {"编号", "使用人", "车位编号", "车牌号", "当前状态", "售价/租价", "起始使用日", "使用到期日", "备注"}},
        {ADOQ_sjtxtxdx(dm), "txdx", "张三", {"编号", "提醒对象", "联系方式", "提醒类型", "提醒时间", "提醒内容"}},
    };
    // Each dataset is opened twice: with the empty key it must give its columns and no rows, and
    // with the matching key one row, which shows that the seeded data was there to be found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString());
        c.ds->close();
        c.ds->setParam(QString::fromUtf8(c.param), kEmptyKey);
        c.ds->open();
        EXPECT_EQ(c.ds->recordCount(), 0);
        EXPECT_EQ(c.ds->recNo(), 0);
        EXPECT_EQ(c.ds->fieldNames(), c.columns);

        c.ds->close();
        c.ds->setParam(QString::fromUtf8(c.param), QString::fromUtf8(c.match));
        c.ds->open();
        EXPECT_EQ(c.ds->recordCount(), 1);
    }
}

// Only a field cleared to an empty text gets its default; one left alone or set to a missing value
// stays null. Row B is then edited to show that updates follow the same rule.
TEST(ZavuriDM, WorkRowsGetTheirDefaultTextsBeforePosting) {
    TestDatabase db;
    TzavuriDMForm& dm = *db.dm;
    struct Case { Dataset* ds; const char* table; const char* key; const char* field; };
    const Case cases[] = {
        {ADODS_tmpwyfwb(dm), "临时物业费无表", "门牌号", "单价"},
        {ADODS_tmpwyfwb(dm), "临时物业费无表", "门牌号", "计费单位"},
        {ADODS_tmpwyfwb(dm), "临时物业费无表", "门牌号", "费项周期"},
        {ADODS_tmpwyfyb(dm), "临时物业费有表", "门牌号", "本次读数"},
        {ADODS_tmpgtf(dm), "临时公摊费", "公表名称", "本次读数"},
        {ADODS_tmpzhbds(dm), "临时住户表读数", "费项编号", "当前表读数"},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromUtf8(c.table), key = QString::fromUtf8(c.key),
                      field = QString::fromUtf8(c.field);
        SCOPED_TRACE((table + '.' + field).toStdString());
        // The same table serves several cases, so rows A to C of the case before must go.
        db.conn().exec(QStringLiteral("delete from [%1]").arg(table));
        Dataset& ds = *c.ds;
        ds.close();
        ds.open();
        ASSERT_TRUE(ds.isUpdatable());

        ds.append();  // cleared to an empty text
        ds.setField(key, QStringLiteral("A"));
        ds.setField(field, QString());
        ds.post();
        ds.append();  // never touched
        ds.setField(key, QStringLiteral("B"));
        ds.post();
        ds.append();  // set to a missing value
        ds.setField(key, QStringLiteral("C"));
        ds.setField(field, QVariant());
        ds.post();

        // typeof() shows how the value is stored, which the value alone would not: a text '0' also
        // converts to 0.0.
        auto stored = [&](const char* k) {
            Statement st(db.conn(), QStringLiteral("select typeof([%1]),[%1] from [%2] where [%3]=:k").arg(field, table, key));
            st.bind(QStringLiteral("k"), QString::fromUtf8(k));
            EXPECT_TRUE(st.step());
            return std::make_pair(st.value(0).toString(), st.value(1));
        };
        const auto a = stored("A");
        EXPECT_NE(a.first, QStringLiteral("null"));
        EXPECT_NE(a.first, QStringLiteral("text"));
        EXPECT_EQ(a.second.toDouble(), 0.0);
        EXPECT_EQ(stored("B").first, QStringLiteral("null"));
        EXPECT_EQ(stored("C").first, QStringLiteral("null"));

        // An edit that clears the field gets the default as well.
        ds.close();
        ds.open();
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.field(key).toString() == QLatin1String("B")) break;
        ASSERT_FALSE(ds.eof());
        ds.edit();
        ds.setField(field, QString());
        ds.post();
        EXPECT_EQ(stored("B").first, a.first);
    }

    // Only the listed fields are given a default.
    Dataset& wb = *ADODS_tmpwyfwb(dm);
    wb.append();
    wb.setField(QStringLiteral("门牌号"), QStringLiteral("D"));
    wb.setField(QStringLiteral("业主姓名"), QString());
    wb.post();
    // The type name and the value are joined into one text. A null would make the whole result
    // null, and a default of 0 would add its digits to the type name.
    EXPECT_EQ(scalar(db.conn(), QStringLiteral("select typeof([业主姓名])||[业主姓名] from [临时物业费无表] where [门牌号]='D'")),
              QVariant(QStringLiteral("text")));
}

// In batch mode an edit shows in the dataset at once, but reaches the table only with
// applyUpdates().
TEST(ZavuriDM, PermissionEditsWaitForTheBatch) {
    TestDatabase db;
    db.conn().exec(QStringLiteral(
        "insert into [工作人员操作权限] values('张三','系统维护','数据备份',0);"
        "insert into [工作人员操作权限] values('张三','系统维护','数据恢复',0);"
        "insert into [工作人员操作权限] values('李四','系统维护','数据备份',0);"));
    Dataset& czqx = *ADOQ_czqx(*db.dm);
    czqx.close();
    czqx.setParam(QStringLiteral("czry"), QStringLiteral("张三"));
    czqx.open();
    ASSERT_EQ(czqx.recordCount(), 2);
    ASSERT_TRUE(czqx.isUpdatable());
    const int col = czqx.fieldIndex(QStringLiteral("操作权限"));
    // The row is found by name because the test does not rely on the order of the rows.
    int backup = -1;
    for (int r = 0; r < czqx.recordCount(); ++r)
        if (czqx.value(r, QStringLiteral("系统功能名称")).toString() == QStringLiteral("数据备份")) backup = r;
    ASSERT_GE(backup, 0);

    czqx.setValue(backup, col, 1);
    EXPECT_EQ(czqx.value(backup, col).toInt(), 1);
    EXPECT_TRUE(czqx.hasPendingUpdates());
    // Counts granted rights over all operators, so a change written to the wrong person would show
    // too.
    const QString granted = QStringLiteral("select count(*) from [工作人员操作权限] where [操作权限]<>0");
    EXPECT_EQ(scalar(db.conn(), granted).toInt(), 0);

    czqx.applyUpdates();
    EXPECT_FALSE(czqx.hasPendingUpdates());
    EXPECT_EQ(scalar(db.conn(), granted).toInt(), 1);
    // With the count at 1, this names the single row that changed: the right operator and the
    // right function.
    EXPECT_EQ(scalar(db.conn(), QStringLiteral("select [操作人员]||[系统功能名称] from [工作人员操作权限] where [操作权限]<>0")),
              QVariant(QStringLiteral("张三数据备份")));
}

TEST(ZavuriDM, CloseDatabaseClosesEveryDatasetAndTheConnection) {
    TestDatabase db;
    TzavuriDMForm& dm = *db.dm;
    ASSERT_TRUE(dm.isOpen());
    ADODS_sffs(dm)->open();
    openWithEmptyKey(dm.mainADOC, *ADOQ_wjfymx(dm));
    ADODS_cwgl(dm)->open();  // one a folder registers, made when first asked for
    // Three datasets are open here; closing the database must close them too, since they read
    // through its connection.
    dm.closeDatabase();
    EXPECT_FALSE(dm.isOpen());
    for (Dataset* ds : dm.datasets()) EXPECT_FALSE(ds->isOpen()) << ds->name().toStdString();

    // The same module object must be usable again after closing, with its datasets opening on the
    // new database.
    db.openAnother(dm);
    ADODS_sffs(dm)->open();
    EXPECT_GE(ADODS_sffs(dm)->recordCount(), 2);
}

TEST(ZavuriDM, RefusesAFileNewerThanTheProgram) {
    TestDatabase db;
    db.dm->closeDatabase();
    {
        // Marks the database one version above what the program knows. The inner block ends this
        // extra connection before the module tries to open.
        Connection c;
        db.openAnother(c);
        schema::setVersion(c, schema::kVersion + 1);
    }
    EXPECT_THROW(db.openAnother(*db.dm), AppError);
    EXPECT_FALSE(db.dm->isOpen());
    // On either engine an opening that fails must throw DbError and leave the module closed.
    if (db.server) {
        EXPECT_THROW(db.dm->openServer(db.server->conninfo() + QStringLiteral(" user=nobody_here")), DbError);
    } else {
        EXPECT_THROW(db.dm->openDatabase(db.path, QByteArray("wrong")), DbError);
    }
    EXPECT_FALSE(db.dm->isOpen());
}
