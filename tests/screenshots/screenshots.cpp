// Pictures of the windows as an operator sees them, for looking at by eye: a program of its own,
// run by scripts/screenshots.sh (under a virtual X server and a window manager), not a test.
// QINGHE_SCREENSHOT_DIR names the folder of the pictures; QINGHE_SCREENSHOT_DB may name a filled
// database (its key from QINGHE_DB_KEY or its key file), else the delivered one is used.
#include "app/dashboard.h"
#include "app/login.h"
#include "app/main_form.h"
#include "app/splash.h"
#include "app/startup.h"
#include "billing/payment_notice_window.h"
#include "collection/fee_collection_window.h"
#include "common/app_paths.h"
#include "common/dates.h"
#include "maintenance/operator_rights_window.h"
#include "services/parking_window.h"
#include "services/reminders_window.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/test_db.h"
#include "ui/app_style.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Handling one batch of events can post more, such as a layout request followed by a repaint, so
// several passes are made before a picture is taken.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Settles the window first, then has the widget draw itself into a pixmap, so the picture holds
// its contents without the window manager's frame. Returns false for an empty pixmap or a failed
// write; callers check with EXPECT_TRUE, so one failed picture is reported and the rest are still
// taken.
bool save(QWidget* w, const QString& dir, const QString& name) {
    settle();
    const QPixmap pm = w->grab();
    return !pm.isNull() && pm.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// One long test, because each step builds on the last: the database is put in place, the program
// started, rows added, the operator logged in, and only then are the main window and the dialogs
// over it pictured.
TEST(Look, Screenshots) {
    const QString out = qEnvironmentVariable("QINGHE_SCREENSHOT_DIR");
    ASSERT_FALSE(out.isEmpty()) << "QINGHE_SCREENSHOT_DIR names the folder of the pictures";
    QDir().mkpath(out);
    // The program runs on a copy inside this temporary folder, so the source database stays
    // unchanged. Declared before the program object, the folder outlives it and is removed only
    // after the program is destroyed.
    QTemporaryDir exe;
    ASSERT_TRUE(QDir(exe.path()).mkpath(QStringLiteral("data")));
    setExecutableDirForTesting(exe.path());
    const QString source = qEnvironmentVariable("QINGHE_SCREENSHOT_DB");
    // Without a named database the template is copied and the test key is set to go with it. With
    // one, the key variable is left as the caller set it.
    if (source.isEmpty()) {
        qputenv("QINGHE_DB_KEY", kTestDbKey);
        ASSERT_TRUE(QFile::copy(templateDatabasePath(), databasePath()));
    } else {
        ASSERT_TRUE(QFile::copy(source, databasePath()));
        // A key file lying beside the source goes along with the copy; having none is no error
        // here, since the key may come from the environment.
        const QString key = QFileInfo(source).dir().filePath(QStringLiteral("home.key"));
        if (QFile::exists(key)) QFile::copy(key, QDir(exe.path()).filePath(QStringLiteral("data/home.key")));
    }
    ui::applyApplicationStyle(*qApp);
    QStringList shown;
    // Texts are collected instead of shown, since a modal box would wait for a click that never
    // comes. Every question is answered with false. The handler refers to a local list, so it has
    // to be taken out before this function ends.
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) {
        shown << text;
        return false;
    });

    QingheProgram program;
    ASSERT_TRUE(program.start(true));
    EXPECT_TRUE(save(program.splash(), out, QStringLiteral("0-splash")));

    // Some fees and logs for the first owned house, so the tabs have rows to show.
    TzavuriDMForm& dm = program.dm();
    // Picks the lowest house number with an owner. A null name fails the comparison as well, so
    // such houses are passed over too.
    Statement first(dm.mainADOC, QStringLiteral(
        "select [门牌号],[业主名称] from [房屋信息] where [业主名称]<>'' order by [门牌号] limit 1"));
    // These values stand only when the query finds no row; the fees and the repair below are then
    // booked on the house inserted here.
    QString house = QStringLiteral("90-100"), owner = QStringLiteral("王芳");
    if (first.step()) {
        house = first.value(0).toString();
        owner = first.value(1).toString();
    } else {
        // The delivered register has no owned house: one of our own, in the estate the later
        // pictures use.
        for (const char* sql : {"insert or ignore into [小区信息] ([小区编号],[小区名称]) values('90','青禾苑')",
                                "insert or ignore into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) values('9001','1号楼','90')"}) {
            Statement st(dm.mainADOC, QString::fromUtf8(sql));
            st.exec();
        }
        Statement ins(dm.mainADOC, QStringLiteral(
            "insert into [房屋信息] ([门牌号],[业主名称],[电话],[小区编号],[楼宇编号],[房屋面积],[帐户余额])"
            " values (:mph,:yz,'0571-86012345','90','9001',85.5,120)"));
        ins.bind(QStringLiteral("mph"), house);
        ins.bind(QStringLiteral("yz"), owner);
        ins.exec();
    }
    // Ends the read before the inserts that follow, so the select doesn't stay open across them;
    // house and owner already hold their own copies of the text.
    first.reset();
    // Each row holds the fee name, the reading date, the due date, the unit price, the quantity
    // and the paid flag. Two are unpaid and two paid.
    const char* fees[][6] = {{"物业费", "2024-01-01", "2024-01-31", "1.500", "85.5", "0"},
                             {"水费", "2024-01-01", "2024-01-31", "3.200", "12", "0"},
                             {"物业费", "2023-12-01", "2023-12-31", "1.500", "85.5", "1"},
                             {"电费", "2023-12-01", "2023-12-31", "0.580", "230", "1"}};
    for (auto& f : fees) {
        Statement ins(dm.mainADOC, QStringLiteral(
            "insert into [物业费明细] ([门牌号],[业主姓名],[费项名称],[本次日期],[交费限期],[单位价格],[本次用量],"
            "[应交费用],[是否已缴],[交费日期],[记录人],[计费单位],[费项周期]) values (:mph,:yz,:fx,:rq,:xq,:dj,:yl,"
            ":je,:yj,:jfrq,'超级用户',1,1)"));
        ins.bind(QStringLiteral("mph"), house);
        ins.bind(QStringLiteral("yz"), owner);
        ins.bind(QStringLiteral("fx"), QString::fromUtf8(f[0]));
        ins.bind(QStringLiteral("rq"), QString::fromUtf8(f[1]));
        ins.bind(QStringLiteral("xq"), QString::fromUtf8(f[2]));
        ins.bind(QStringLiteral("dj"), QString::fromUtf8(f[3]).toDouble());
        ins.bind(QStringLiteral("yl"), QString::fromUtf8(f[4]).toDouble());
        // The amount is price times quantity: 1.500 * 85.5 gives 128.25 for the first fee and
        // 3.200 * 12 gives 38.4 for the second.
        ins.bind(QStringLiteral("je"), QString::fromUtf8(f[3]).toDouble() * QString::fromUtf8(f[4]).toDouble());
        ins.bind(QStringLiteral("yj"), QString::fromUtf8(f[5]).toInt());
        // Only a paid fee carries a payment date; an unpaid one is bound to an invalid QVariant.
        ins.bind(QStringLiteral("jfrq"), QString::fromUtf8(f[5]) == QLatin1String("1")
                                             ? QVariant(QStringLiteral("2024-01-05 10:12:00")) : QVariant());
        ins.exec();
    }
    Statement rep(dm.mainADOC, QStringLiteral(
        "insert into [报修管理] ([状态],[报修单号],[业主门牌],[业主姓名],[联系方式],[报修日期],[物资费用],[服务费用],"
        "[费用总和],[维修员工],[报修内容]) values ('待修','BX2401080001',:mph,:yz,'13800000000','2024-01-08',0,30,30,"
        "'李师傅','厨房水管漏水')"));
    rep.bind(QStringLiteral("mph"), house);
    rep.bind(QStringLiteral("yz"), owner);
    rep.exec();

    program.showLogin();
    EXPECT_TRUE(save(program.login(), out, QStringLiteral("1-login")));
    program.login()->passwordBox()->setText(QStringLiteral("7342"));
    program.login()->tryLogin();
    // Covers every message since the handler was installed, so a complaint during start-up fails
    // here too, with its text.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();
    TmainForm* main = program.mainForm();
    // Leaves any maximised state first, so that the sizes set from here on take effect.
    main->showNormal();
    main->resize(main->screen()->availableGeometry().size());  // the screen of scripts/screenshots.sh
    for (int page = 0; page < 5; ++page) {
        main->showPage(page);
        EXPECT_TRUE(save(main, out, QStringLiteral("2-main-page%1").arg(page)));
    }
    // The smallest screen the office uses: the toolbar folds into its overflow menu and the
    // status texts are cut with an ellipsis rather than run into each other.
    main->resize(1024, 768);
    // The loop above ended on page 4, so the first page is brought back for the narrow picture.
    main->showPage(0);
    EXPECT_TRUE(save(main, out, QStringLiteral("2-main-1024")));
    main->resize(main->screen()->availableGeometry().size());  // the screen of scripts/screenshots.sh
    DashboardPage* dash = main->dashboard();
    // The first two characters, \"90\" for 90-100, can match several houses, so the picture shows
    // a list of candidates.
    dash->lookupBox()->setText(house.left(2));
    EXPECT_TRUE(save(main, out, QStringLiteral("3-dashboard-lookup")));
    Dataset* list = dash->logic().lookupList();
    // As the prefix may match several rows, the wanted house is made the current row before
    // confirming; the card checked afterwards proves that this house was opened.
    for (int r = 0; r < list->recordCount(); ++r)
        if (list->value(r, QStringLiteral("门牌号")).toString() == house) list->moveTo(r);
    dash->confirmLookup();
    EXPECT_EQ(dash->cardValue(QStringLiteral("门牌编号：")), house);
    EXPECT_TRUE(save(main, out, QStringLiteral("4-dashboard-house")));
    dash->tabs()->setCurrentIndex(1);
    EXPECT_TRUE(save(main, out, QStringLiteral("5-dashboard-repairs")));
    dash->tabs()->setCurrentIndex(5);
    EXPECT_TRUE(save(main, out, QStringLiteral("6-dashboard-remarks")));

    // The windows with list grids and tool rows: the collection house list (ordered by a click on
    // 业主姓名, identity numbers masked), the permission window with its category ticks, and the
    // tool rows of 提醒服务, 车位管理 and 缴费通知.
    {
        // Repeated here because a filled database skips the branch above that adds them; where the
        // rows already exist, the insert is ignored.
        Statement estate(dm.mainADOC, QStringLiteral("insert or ignore into [小区信息] ([小区编号],[小区名称]) values('90','青禾苑')"));
        estate.exec();
        Statement building(dm.mainADOC, QStringLiteral(
            "insert or ignore into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) values('9001','1号楼','90')"));
        building.exec();
        const char* owners[][3] = {{"90-101", "张三", "110101199003071234"},
                                   {"90-102", "安娜", "310104198811020021"},
                                   {"90-103", "陈明", "440305197512310018"}};
        for (auto& o : owners) {
            Statement ins(dm.mainADOC, QStringLiteral(
                "insert into [房屋信息] ([门牌号],[业主名称],[身份证号],[小区编号],[楼宇编号],[房屋面积])"
                " values (:mph,:yz,:sfzh,'90','9001',88.5)"));
            ins.bind(QStringLiteral("mph"), QString::fromUtf8(o[0]));
            ins.bind(QStringLiteral("yz"), QString::fromUtf8(o[1]));
            ins.bind(QStringLiteral("sfzh"), QString::fromUtf8(o[2]));
            ins.exec();
        }
    }
    {
        // Each dialog lives on the stack in its own block, so it is destroyed before the main
        // window, its parent, and is never deleted twice.
        TsqwyfForm form(dm, main);
        ASSERT_TRUE(form.prepare());
        form.show();
        // The column is looked up by field name, so the sort doesn't depend on the order of the
        // columns.
        form.houseGrid()->sortByTitle(form.houseGrid()->dataset()->fieldIndex(QStringLiteral("业主姓名")));
        EXPECT_TRUE(save(&form, out, QStringLiteral("7-collection-houses")));
        form.reject();
    }
    {
        TczyszForm form(dm, main);
        ASSERT_TRUE(form.prepare());
        ASSERT_TRUE(form.logic().addOperator(QStringLiteral("收银员"), QStringLiteral("1"), QStringLiteral("1")).outcome.ok);
        // The toggle comes after the whole category is granted, so it changes a single permission
        // on top of that grant. The second category is touched only if there is one, as indexing
        // past the end isn't allowed.
        form.logic().setCategoryGranted(form.logic().categories().value(0).name, true);
        form.logic().togglePermission(0);
        if (form.logic().categories().size() > 1) form.logic().setCategoryGranted(form.logic().categories()[1].name, true);
        form.show();
        EXPECT_TRUE(save(&form, out, QStringLiteral("8-permissions")));
        form.reject();
    }
    {
        TtxfwForm form(dm, main);
        form.prepare();
        form.show();
        EXPECT_TRUE(save(&form, out, QStringLiteral("9-reminders")));
        form.reject();
    }
    {
        TcwglForm form(dm, main);
        form.prepare();
        form.show();
        EXPECT_TRUE(save(&form, out, QStringLiteral("10-parking")));
        form.reject();
    }
    {
        TjftzForm form(dm, main);
        ASSERT_TRUE(form.prepare());
        form.show();
        EXPECT_TRUE(save(&form, out, QStringLiteral("11-notices")));
        form.reject();
    }

    // The handler, the folder override and the key variable are process-wide, so they are undone
    // here while the list the handler refers to still exists.
    ui::setMessageHandler({});
    setExecutableDirForTesting(QString());
    qunsetenv("QINGHE_DB_KEY");
}

}  // namespace
