// The permission check: the super user always passes, a false row refuses with the function's
// own wording, a true row or no row at all allows.
#include "common/current_operator.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_db.h"
#include "ui/message_box.h"
#include "ui/permission.h"
#include "ui/ui_datasets.h"

#include <gtest/gtest.h>

namespace {

// Prepares one operator, 小王, with two refused functions and one granted, and runs the permission
// check against these rows. TableOfCases calls checkPermission and looks at the returned Outcome,
// while the next test goes through ensurePermission, which takes the operator from the
// current-operator setting and shows the refusal. The last test uses a database of its own and
// compares the delivered catalogue with the names the code guards.
class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Statement op(db.conn(), QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values (:czry,'x')"));
        op.bind(QStringLiteral("czry"), QStringLiteral("小王"));
        op.exec();
        grant(QStringLiteral("数据备份"), false);
        grant(QStringLiteral("操作权限"), false);
        grant(QStringLiteral("收取物业费"), true);
    }
    // Stores an explicit row for 小王, even when allowed is false. A refusal needs that row, since a
    // function without one is allowed.
    void grant(const QString& function, bool allowed) {
        Statement g(db.conn(), QStringLiteral(
            "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限])"
            " values ('小王','类别',:gnmc,:qx)"));
        g.bind(QStringLiteral("gnmc"), function);
        g.bind(QStringLiteral("qx"), allowed);
        g.exec();
    }
    TestDatabase db;
};

TEST_F(PermissionTest, TableOfCases) {
    struct Case { const char* op; const char* function; bool allowed; const char* message; };
    const Case cases[] = {
        {"超级用户", "数据备份", true, ""},           // never tested, has no rows
        {"超级用户", "操作权限", true, ""},
        {"小王", "数据备份", false, "对不起，您无权进行数据备份操作！"},
        {"小王", "操作权限", false, "对不起，您无权进行操作权限设置！"},
        {"小王", "收取物业费", true, ""},             // a granted row
        {"小王", "数据恢复", true, ""},               // no row at all
        {"老李", "数据备份", true, ""},               // an operator without any rows
    };
    for (const Case& c : cases) {
        const Outcome o = ui::checkPermission(*db.dm, QString::fromUtf8(c.op), QString::fromUtf8(c.function));
        EXPECT_EQ(o.ok, c.allowed) << c.op << " " << c.function;
        // An allowed case must also carry an empty message, so a text left over from an earlier
        // refusal would be noticed.
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.op << " " << c.function;
        if (!c.allowed) { EXPECT_EQ(o.icon, MessageIcon::Error); }
    }
    EXPECT_FALSE(ADOQ_findgzqx(*db.dm)->isOpen());  // the shared query is left closed
}

TEST_F(PermissionTest, EnsurePermissionShowsTheRefusalForTheCurrentOperator) {
    QStringList shown;
    ui::setMessageHandler([&](MessageIcon icon, const QString& text, bool) {
        EXPECT_EQ(icon, MessageIcon::Error);
        shown << text;
        return true;
    });
    setCurrentOperator(QStringLiteral("小王"));
    EXPECT_FALSE(ui::ensurePermission(nullptr, *db.dm, QStringLiteral("数据备份")));
    // 房产设置 has no row for 小王, so it passes and must not add a message.
    EXPECT_TRUE(ui::ensurePermission(nullptr, *db.dm, QStringLiteral("房产设置")));
    setCurrentOperator(kSuperUser);
    EXPECT_TRUE(ui::ensurePermission(nullptr, *db.dm, QStringLiteral("数据备份")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("对不起，您无权进行数据备份操作！")});
    // The handler holds a reference to the local list, so it has to be removed before the test
    // returns. The current operator is reset too because it outlives the fixture.
    ui::setMessageHandler({});
    setCurrentOperator(QString());
}

TEST(PermissionNames, TheDeliveredCatalogueHoldsExactlyTheCheckedNames) {
    TestDatabase db;
    Statement q(db.conn(), QStringLiteral("select [系统功能名称] from [操作权限集合表]"));
    QStringList delivered;
    while (q.step()) delivered << q.value(0).toString();
    QStringList checked = ui::guardedFunctionNames();
    // A new guarded function needs a new count here as well as a row in the catalogue: 28 + 5 =
    // 33.
    EXPECT_EQ(checked.size(), 33);  // the 28 of the first catalogue, 收费率统计, 操作日志, 账目核对, 催缴短信记录, 减免滞纳金
    // Sorting takes the order out of the comparison, but a name listed twice on one side still
    // makes the lists differ.
    delivered.sort();
    checked.sort();
    EXPECT_EQ(delivered, checked);
}

}  // namespace
