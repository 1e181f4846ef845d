/*
 * Checks the database file as it is delivered: encrypted under its key, with the permission
 * catalogue and lookup lists filled and the other tables empty, and checkDatabase() able to tell a
 * sound file from a damaged or a newer one. The fixture's tests use the open connection, path and
 * folder that TestConnection gives them, while the tests of createDeliveredDatabase() work in a
 * temporary folder of their own. rows() and column() read a query into strings, so a NULL and an
 * empty text compare as equal in what they return.
 */
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"

#include "support/qt_printers.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Numbers come back as their text too, so expected values are written as strings; a query that
// finds nothing gives an empty list.
QList<QStringList> rows(Connection& conn, const QString& sql) {
    QList<QStringList> out;
    Statement st(conn, sql);
    while (st.step()) {
        QStringList r;
        for (int c = 0; c < st.columnCount(); ++c) r << st.value(c).toString();
        out << r;
    }
    return out;
}

// Keeps the order of the query, so a caller that relies on the first value must sort in the SQL.
QStringList column(Connection& conn, const QString& sql) {
    QStringList out;
    for (const QStringList& r : rows(conn, sql)) out << r.value(0);
    return out;
}

class DeliveredDbTest : public ::testing::Test, protected TestConnection {};

}  // namespace

TEST_F(DeliveredDbTest, FileIsEncryptedAndNeedsItsKey) {
    // Closed first, so that the raw bytes are read with no connection of this test on the file.
    conn.close();
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // An unencrypted SQLite file begins with this header and holds its names and texts readable in
    // its pages, so an operator's name and a table's name are searched for as well.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("超级用户").toUtf8()));
    EXPECT_FALSE(bytes.contains(QStringLiteral("物业费明细").toUtf8()));

    // An empty key, a wrong one, and the right one short of its last byte; after each refusal the
    // connection must not count as open.
    for (const QByteArray& key : {QByteArray(), QByteArray("wrong-key"), kTestDbKey.left(kTestDbKey.size() - 1)}) {
        Connection other;
        EXPECT_THROW(other.open(path, key), DbError) << key.constData();
        EXPECT_FALSE(other.isOpen());
    }
    // The full key still opens the same file, so the refusals above were due to the keys and not
    // to the file.
    Connection good;
    EXPECT_NO_THROW(good.open(path, kTestDbKey));
}

TEST_F(DeliveredDbTest, PermissionCatalogueHoldsExactlyTheCheckedFunctions) {
    const QStringList checked = {
        "销售管理", "业主入住", "生成物业费", "收取物业费", "其它收费", "预收款管理", "车位管理",
        "房产信息", "业主信息", "缴费通知", "个人费用明细", "已收款汇总查询", "已收款明细查询", "费用汇总表",
        "收费率统计", "提醒服务", "报修管理", "建议意见", "保安巡查", "保洁绿化", "房产设置", "费项设置",
        "初始化表读数", "系统信息", "操作权限", "数据备份", "数据恢复", "数据压缩", "数据清理", "操作日志", "账目核对", "催缴短信记录", "减免滞纳金",
    };
    const auto catalogue = rows(conn, QStringLiteral("select [系统功能类别],[系统功能名称] from [操作权限集合表]"));
    // The count is compared apart from the names: a function listed twice would vanish in the set
    // below and only show here.
    ASSERT_EQ(catalogue.size(), checked.size());
    QSet<QString> names;
    for (const QStringList& r : catalogue) {
        EXPECT_FALSE(r[0].isEmpty()) << r[1].toStdString();
        names.insert(r[1]);
    }
    EXPECT_EQ(names, QSet<QString>(checked.begin(), checked.end()));
    // The catalogue only lists the functions; what an operator may do is kept in this other table,
    // which starts without rows.
    EXPECT_TRUE(rows(conn, QStringLiteral("select * from [工作人员操作权限]")).isEmpty());
}

TEST_F(DeliveredDbTest, BuiltInOperatorCompanyAndLookupLists) {
    EXPECT_EQ(rows(conn, QStringLiteral("select [操作人员],[操作密码] from [操作人员]")),
              (QList<QStringList>{{"超级用户", "7342"}}));

    const auto company = rows(conn, QStringLiteral("select * from [用户信息]"));
    ASSERT_EQ(company.size(), 1);
    EXPECT_EQ(company[0].value(0), QStringLiteral("青禾物业服务有限公司"));

    const QStringList methods = column(conn, QStringLiteral("select [收费方式] from [收费方式] order by [编号]"));
    EXPECT_TRUE(methods.contains(QStringLiteral("现金")));
    EXPECT_TRUE(methods.contains(QStringLiteral("预收款")));
    EXPECT_EQ(methods.value(0), QStringLiteral("现金"));  // the method a new receipt starts with

    for (const char* table : {"房屋结构", "房屋户型", "房屋朝向", "收费方式"}) {
        const QString t = QString::fromUtf8(table);
        // In these tables the value column bears the table's own name, and arg() replaces both %1
        // at once.
        const QStringList values = column(conn, QStringLiteral("select [%1] from [%1] order by [编号]").arg(t));
        EXPECT_GE(values.size(), 4) << table;
        EXPECT_EQ(QSet<QString>(values.begin(), values.end()).size(), values.size()) << table;
        // column() gives an empty string for a NULL, and QString() equals an empty string, so this
        // finds entries of either sort.
        EXPECT_FALSE(values.contains(QString())) << table;
    }

    // Every other table is delivered empty.
    const QSet<QString> filled = {"房屋结构", "房屋户型", "房屋朝向", "收费方式", "操作权限集合表", "用户信息", "操作人员"};
    // The tables come from the schema, so one added there later must either be delivered empty or
    // be named in the set above.
    for (const schema::Table& t : schema::tables())
        if (!filled.contains(t.name)) {
            EXPECT_TRUE(rows(conn, QStringLiteral("select * from [%1]").arg(t.name)).isEmpty()) << t.name.toStdString();
        }
}

TEST_F(DeliveredDbTest, CheckFindsASoundFileAndReportsWhatIsMissing) {
    CheckResult sound = checkDatabase(conn);
    EXPECT_TRUE(sound.ok);
    EXPECT_EQ(sound.integrity, QStringLiteral("ok"));
    EXPECT_EQ(sound.version, schema::kVersion);
    EXPECT_TRUE(sound.missing.isEmpty()) << sound.missing.join(',').toStdString();

    // One table goes altogether, the other comes back with only two of its fields.
    conn.exec(QStringLiteral("drop table [每日提醒];"
                             "drop table [用户信息];"
                             "create table [用户信息] ([用户名称] TEXT, [联系电话] TEXT);"));
    CheckResult damaged = checkDatabase(conn);
    EXPECT_FALSE(damaged.ok);
    // The file is still sound to the engine; only the comparison with the schema tells that
    // something is gone.
    EXPECT_EQ(damaged.integrity, QStringLiteral("ok"));
    // A missing table is named once as a whole, a table that is there but incomplete once for each
    // missing field.
    EXPECT_EQ(damaged.missing, (QStringList{"表 [每日提醒]", "[用户信息].[电子邮箱]", "[用户信息].[公司网址]",
                                            "[用户信息].[联系地址]"}));

    Connection fresh;
    fresh.open(freshDatabaseCopy(dir), kTestDbKey);
    // A version above the program's own is enough to make the result not ok, though no table or
    // field is missing.
    schema::setVersion(fresh, schema::kVersion + 1);
    CheckResult newer = checkDatabase(fresh);
    EXPECT_FALSE(newer.ok);
    EXPECT_EQ(newer.version, schema::kVersion + 1);
    EXPECT_TRUE(newer.missing.isEmpty());
}

TEST(CreateDeliveredDatabase, RefusesToOverwriteAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("home.qhd"));
    {
        // The inner block closes the file, so its bytes are on disk before the creation is tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    try {
        createDeliveredDatabase(path, kTestDbKey);
        // A non-fatal failure, so the checks of the file's content below still run.
        ADD_FAILURE() << "an existing file was overwritten";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("数据库文件已存在：") + path);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("precious"));
    // The refusal must not leave a half-made file beside the existing one either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"home.qhd"});
}

TEST(CreateDeliveredDatabase, MakesMissingFoldersAndLeavesOnlyTheFile) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("程序/data"));
    const QString path = folder + QStringLiteral("/home.qhd");
    // A key other than the usual test key shows that the file is made with the key passed in.
    createDeliveredDatabase(path, QByteArray("another-key"));
    // Hidden files are listed too, so a leftover whose name starts with a dot would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"home.qhd"});

    Connection conn;
    conn.open(path, QByteArray("another-key"));
    EXPECT_TRUE(checkDatabase(conn).ok);
}
