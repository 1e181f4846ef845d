// A command whose window cannot be prepared shows the error and does not open the window: a
// half-prepared window (empty lists, datasets left closed) is never shown.
#include "all_windows.h"
#include "app_fixture.h"
#include "common/current_operator.h"
#include "storage/zavuriDM.h"
#include "ui/modal.h"

#include <QDialog>

namespace {

class WindowPreparationTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setCurrentOperator(kSuperUser);
        ui::setModalHandler([this](QDialog& d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        ui::setModalHandler({});
        setCurrentOperator({});
        AppTest::TearDown();
    }
    QStringList opened;
};

TEST_F(WindowPreparationTest, AFailedPreparationLeavesTheWindowClosed) {
    AllWindows all(*db.dm);

    // With the database gone every preparation that reads it fails.
    db.dm->mainADOC.close();
    const char* const windows[] = {"生成物业费",   "缴费通知",   "收取物业费", "预收款管理", "其它收费",
                                   "已收款汇总查询", "已收款明细查询", "个人费用明细", "费用汇总表", "系统信息",
                                   "操作权限",   "换班登录",   "短信群发",   "房产设置",   "费项设置"};
    for (const char* name : windows) {
        SCOPED_TRACE(name);
        messages.clear();
        opened.clear();
        all.commands.run(QString::fromUtf8(name), &all.main);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
        EXPECT_FALSE(messages.isEmpty());
    }
}

}  // namespace
