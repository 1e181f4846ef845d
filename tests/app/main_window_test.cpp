// The main window: navigation bands, commands enabled only with a window behind them, the
// permission check in front of every guarded command, help and the status bar.
#include "app/commands.h"
#include "app/dashboard.h"
#include "app/help.h"
#include "app/help_window.h"
#include "app/main_form.h"
#include "app/navigation_bar.h"
#include "app_fixture.h"
#include "common/current_operator.h"
#include "storage/errors.h"
#include "ui/app_style.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

namespace {

// Tests the main window from the outside: clicks, keys and triggered actions go in, and the
// current page, enabled states, messages and panel texts are read back. Commands pass through a
// CommandTable, where setting a handler enables the menu item, toolbar button and page button of
// that command, and where the operator's permission is checked on each run. The window tests share
// a fixture with a new table for each test. The help tests need no window or database and put
// their own message handler, modal handler or xdg-open in place of the real ones.
TEST(Navigation, BandsAtTheirEdges) {
    struct Case { int x, y, page; };
    // Columns 10 to 176 count, and page n covers the rows from 51+80n to 94+80n. So y=300 is 249
    // below the first band's top, three steps of 80 and 9 over, which gives page 3. y=100 is 49
    // over, past the 44 rows of a band, and gives -1.
    const Case cases[] = {
        {5, 60, -1},  {9, 60, -1},  {10, 60, 0},  {176, 60, 0}, {177, 60, -1},
        {50, 50, -1}, {50, 51, 0},  {50, 94, 0},  {50, 95, -1}, {50, 100, -1},
        {50, 130, -1}, {50, 131, 1}, {50, 174, 1}, {50, 211, 2}, {50, 254, 2},
        {50, 291, 3}, {50, 334, 3}, {50, 371, 4}, {50, 414, 4}, {50, 415, -1}, {50, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(navigationPageAt(c.x, c.y), c.page) << c.x << "," << c.y;
}

// Supplies the settings and an empty command table, and makes the super user the current operator,
// so that nothing is refused until a test switches to another one. Each test builds its own
// TmainForm as a local, which is destroyed before the table it refers to.
class MainWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        settings.sign = QStringLiteral("青禾软件");
        settings.url = QStringLiteral("http://gw.example/smsgbk.aspx");
        setCurrentOperator(kSuperUser);
    }
    AppSettings settings;
    CommandTable commands{*db.dm};
};

TEST_F(MainWindowTest, PressesOnTheNavigationPictureChangePagesOnlyInsideTheBands) {
    TmainForm main(*db.dm, commands, settings);
    main.resize(1200, 800);
    main.show();
    NavigationBar* nav = main.navigationBar();
    EXPECT_EQ(main.currentPage(), 0);
    EXPECT_EQ(nav->pressedPage(), 0);
    struct Press { int x, y, pageAfter; };
    // The rows build on each other, because a press outside the bands must keep the page of the
    // press before. {177, 250} is level with page 2 but one column too far right, so page 4 from
    // the previous row stays.
    const Press presses[] = {{50, 300, 3}, {5, 70, 3}, {50, 100, 3}, {50, 50, 3}, {50, 94, 0}, {176, 414, 4},
                             {177, 250, 4}, {10, 131, 1}};
    for (const Press& p : presses) {
        QTest::mouseClick(nav, Qt::LeftButton, {}, QPoint(p.x, p.y));
        EXPECT_EQ(main.currentPage(), p.pageAfter) << p.x << "," << p.y;
        EXPECT_EQ(nav->pressedPage(), p.pageAfter);
    }
}

TEST_F(MainWindowTest, MenusInOrderAndCommandsDisabledUntilAWindowRegisters) {
    TmainForm main(*db.dm, commands, settings);
    QStringList tops;
    for (QAction* a : main.menuBar()->actions()) tops << a->text();
    // Each opens with Alt and its letter.
    EXPECT_EQ(tops, (QStringList{"收费管理(&S)", "报表查询(&B)", "社区服务(&F)", "系统设置(&Z)", "系统维护(&W)",
                                 "关于软件(&G)", "设置输入法(&R)", "退出系统(&X)"}));
    EXPECT_EQ(main.statusPanelText(0).isEmpty(), false);
    EXPECT_EQ(main.sms.sign, QStringLiteral("青禾软件"));
    EXPECT_EQ(main.sms.loginState, QStringLiteral("未登录"));
    EXPECT_EQ(main.sms.remaining, QStringLiteral("0"));

    // A command need not have both a menu item and a page button, hence the null checks.
    for (const CommandInfo& c : commandCatalogue()) {
        if (QAction* a = main.menuAction(c.name)) { EXPECT_FALSE(a->isEnabled()) << c.name.toStdString(); }
        if (QPushButton* b = main.pageButton(c.name)) { EXPECT_FALSE(b->isEnabled()) << c.name.toStdString(); }
    }
    int opened = 0;
    // The handler is set after the window was built, so the controls must follow the table while
    // the window is open. The toolbar's 用户信息 belongs to the same command as the menu's 系统信息.
    commands.setHandler(QStringLiteral("系统信息"), [&] { ++opened; });
    EXPECT_TRUE(main.menuAction(QStringLiteral("系统信息"))->isEnabled());
    EXPECT_TRUE(main.toolbarAction(QStringLiteral("用户信息"))->isEnabled());
    EXPECT_TRUE(main.pageButton(QStringLiteral("系统信息"))->isEnabled());
    EXPECT_FALSE(main.menuAction(QStringLiteral("房产设置"))->isEnabled());
    // Only names from the catalogue are accepted, so a misspelt name fails at once instead of
    // leaving a command disabled for no visible reason.
    EXPECT_THROW(commands.setHandler(QStringLiteral("房产设置X"), [] {}), AppError);

    // The toolbar's 用户信息 is refused exactly like the menu's 系统信息.
    addOperator(QStringLiteral("小王"), QStringLiteral("1"));
    // The right is withdrawn by the command's name, and the refusal quotes that name even when the
    // press came from the toolbar button with the other label.
    deny(QStringLiteral("小王"), QStringLiteral("系统信息"));
    setCurrentOperator(QStringLiteral("小王"));
    main.menuAction(QStringLiteral("系统信息"))->trigger();
    main.toolbarAction(QStringLiteral("用户信息"))->trigger();
    main.pageButton(QStringLiteral("系统信息"))->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages, QStringList(3, QStringLiteral("对不起，您无权进行系统信息操作！")));
    // The permission is looked up at each press and not when the window is built, so changing the
    // operator is enough to make the same button work.
    setCurrentOperator(kSuperUser);
    main.toolbarAction(QStringLiteral("用户信息"))->trigger();
    EXPECT_EQ(opened, 1);

    // A handler that fails shows its message in the standard error box.
    commands.setHandler(QStringLiteral("数据压缩"), [] { throw AppError(QStringLiteral("数据库文件被占用！")); });
    // run() catches the AppError, shows its text and returns false; the exception does not reach
    // the caller.
    EXPECT_FALSE(commands.run(QStringLiteral("数据压缩"), &main));
    EXPECT_EQ(messages.last(), QStringLiteral("数据库文件被占用！"));
    // An empty handler takes the command away again and disables its menu item.
    commands.setHandler(QStringLiteral("数据压缩"), {});
    EXPECT_FALSE(main.menuAction(QStringLiteral("数据压缩"))->isEnabled());
}

TEST_F(MainWindowTest, AfterLoginCaptionStatusBarAndAlert) {
    TmainForm main(*db.dm, commands, settings);
    // The second argument says whether fees are due, and it starts the blinking alert.
    main.afterLogin(QStringLiteral("青禾物业"), true);
    main.setOperatorPanel(QStringLiteral("超级用户"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("青禾物业管理系统7.5版     用户名称：青禾物业"));
    EXPECT_EQ(main.statusPanelText(1), QStringLiteral(" 操作人员：超级用户"));
    EXPECT_EQ(main.statusPanelText(2), QStringLiteral(" 本软件使用单位：青禾物业"));
    EXPECT_TRUE(main.blinkTimer()->isActive());
    EXPECT_EQ(main.blinkTimer()->interval(), 600);
    // Called directly so that the test need not wait 600 ms for a tick. The alert starts visible,
    // so one toggle hides it, and the click below has to bring it back.
    main.toggleAlert();  // what each tick of the timer does
    EXPECT_FALSE(main.dashboard()->isAlertShown());

    int shown = 0;
    main.setDueAlertHandler([&] { ++shown; });
    emit main.dashboard()->alertClicked();  // visible again, blinking stops
    EXPECT_FALSE(main.blinkTimer()->isActive());
    EXPECT_TRUE(main.dashboard()->isAlertShown());
    EXPECT_EQ(shown, 1);

    // The caption keeps its label when the company name is empty, and the timer that the click
    // stopped is not started again.
    main.afterLogin(QString(), false);  // no company row, nothing due
    EXPECT_EQ(main.windowTitle(), QStringLiteral("青禾物业管理系统7.5版     用户名称："));
    EXPECT_FALSE(main.blinkTimer()->isActive());
}

// On a 1024 pixel wide screen every toolbar command stays reachable (through the "»" menu when
// its button does not fit) and no status text reaches past its own panel.
TEST_F(MainWindowTest, AtTheSmallestWidthTheToolbarFoldsAndTheStatusTextsAreCut) {
    // Whether the buttons fit depends on the font, so the style must be applied before the window
    // is built and measured.
    ui::applyApplicationStyle(*qApp);  // the operator's font and sizes
    TmainForm main(*db.dm, commands, settings);
    main.afterLogin(QStringLiteral("青禾物业服务有限公司"), false);
    main.setOperatorPanel(QStringLiteral("超级用户"));
    main.resize(1024, 768);
    main.show();
    // Layouts settle through posted events, and handling one can post others, so several rounds
    // are run before anything is measured.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QToolBar* bar = main.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->mapTo(&main, QPoint(bar->width(), 0)).x(), main.width());
    QStringList hidden;
    for (QAction* a : bar->actions()) {
        QWidget* button = bar->widgetForAction(a);
        // Visible is not enough: a button also counts as hidden when its right edge, in window
        // coordinates, lies beyond the window. An action without a widget counts as hidden too.
        const bool shown = button && button->isVisible() &&
                           button->mapTo(&main, QPoint(button->width(), 0)).x() <= main.width();
        if (!shown) hidden << a->text();
    }
    EXPECT_FALSE(hidden.isEmpty());  // nine buttons do not fit beside the banner's title at 1024
    // Qt gives its own extension button this object name. Were it to change, findChild would
    // return null and the ASSERT below would end the test.
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible()) << hidden.join(' ').toStdString();
    EXPECT_LE(more->mapTo(&main, QPoint(more->width(), 0)).x(), main.width());
    // The status panels side by side within the window, each at most as wide as its text needs.
    int right = 0;
    for (QLabel* panel : main.statusBar()->findChildren<QLabel*>()) {
        if (!panel->isVisible()) continue;
        const QRect r(panel->mapTo(&main, QPoint(0, 0)), panel->size());
        EXPECT_LE(r.right(), main.width());
        right = std::max(right, r.right());
    }
    EXPECT_GT(right, 0);
    // The same window is widened, so the folded buttons must come back without it being built
    // again.
    main.resize(1366, 768);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (QAction* a : bar->actions()) EXPECT_TRUE(bar->widgetForAction(a)->isVisible()) << a->text().toStdString();
}

// The counter's everyday commands run from their keys, pressed where the focus is in the main
// window, through the same permission check as the menus.
TEST_F(MainWindowTest, CounterCommandsHaveKeysOfTheirOwn) {
    TmainForm main(*db.dm, commands, settings);
    QStringList opened;
    // c is captured by value because it changes with each turn of the loop; opened is captured by
    // reference so that all the handlers write to one list.
    for (const char* c : {"收取物业费", "其它收费", "预收款管理", "已收款汇总查询", "换班登录"})
        commands.setHandler(QString::fromUtf8(c), [&opened, c] { opened << QString::fromUtf8(c); });
    main.show();
    // Qt delivers a window's shortcuts only while that window is active, and focusWidget() below
    // would be null without a focus.
    QApplication::setActiveWindow(&main);
    // The focus is put in a text box on purpose: the keys must reach the commands from there and
    // not be swallowed by the edit.
    main.dashboard()->lookupBox()->setFocus();
    struct Case { int key; Qt::KeyboardModifiers mods; const char* command; };
    const Case cases[] = {{Qt::Key_F2, Qt::NoModifier, "收取物业费"}, {Qt::Key_F3, Qt::NoModifier, "其它收费"},
                          {Qt::Key_F4, Qt::NoModifier, "预收款管理"}, {Qt::Key_F5, Qt::NoModifier, "已收款汇总查询"},
                          {Qt::Key_L, Qt::ControlModifier, "换班登录"}};
    for (const Case& c : cases) {
        // Cleared for each key, so the comparison also fails if a key runs a second command or the
        // wrong one.
        opened.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key), c.mods);
        EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.command)});
    }
    EXPECT_EQ(main.menuAction(QStringLiteral("收取物业费"))->shortcut(), QKeySequence(Qt::Key_F2));
    // Refused like the menu when the operator lacks the right.
    addOperator(QStringLiteral("小王"), QStringLiteral("1"));
    deny(QStringLiteral("小王"), QStringLiteral("收取物业费"));
    setCurrentOperator(QStringLiteral("小王"));
    opened.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(opened.isEmpty());
    // value() returns an empty string for the index -1, so a missing message fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(messages.value(messages.size() - 1), QStringLiteral("对不起，您无权进行收取物业费操作！"));
    setCurrentOperator(kSuperUser);
}

TEST_F(MainWindowTest, ExitIsAskedOnceAndCancelChangesNothing) {
    TmainForm main(*db.dm, commands, settings);
    int confirmed = 0;
    QObject::connect(&main, &TmainForm::exitConfirmed, [&] { ++confirmed; });
    main.show();
    answer = false;
    // close() returns false when the question is answered with no, and the window must stay open.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("您确定退出本系统吗？")});
    EXPECT_EQ(icons.back(), MessageIcon::Question);
    EXPECT_EQ(confirmed, 0);

    answer = true;
    // Agreeing here is remembered, so the close that follows asks nothing. That makes two
    // questions in all, one for the refused close and one here, and exitConfirmed is emitted once.
    EXPECT_TRUE(main.requestExit());
    EXPECT_TRUE(main.close());  // the close that ends the program asks nothing more
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(confirmed, 1);
}

TEST(Help, OpensTheManualInTheBrowserOrInItsOwnWindowAndNeverStaysSilent) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readme.htm"));
    QStringList messages;
    // There is no fixture here, so the test sets its own handler. Any box shown must be an error.
    ui::setMessageHandler([&](MessageIcon icon, const QString& text, bool) {
        messages << text;
        EXPECT_EQ(icon, MessageIcon::Error);
        return true;
    });
    QStringList windows;
    // Takes the place of the dialog's event loop, which would wait for a user. It records the text
    // the help window shows, or "?" for any other dialog.
    ui::setModalHandler([&](QDialog& d) {
        auto* help = qobject_cast<THelpWindow*>(&d);
        windows << (help ? help->browser()->toPlainText() : QStringLiteral("?"));
        return int(QDialog::Rejected);
    });
    QUrl opened;
    bool browserAnswers = true;
    // Plays the browser: it records the address it is given and answers as browserAnswers says.
    auto opener = [&](const QUrl& url) {
        opened = url;
        return browserAnswers;
    };

    // The file does not exist yet. The opener must not be called for it, which the empty address
    // below confirms.
    EXPECT_EQ(openHelpFile(path, opener), HelpShown::Missing);
    showHelp(nullptr, path, opener);
    EXPECT_EQ(messages, QStringList{QStringLiteral("操作手册不存在！")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(windows.isEmpty());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The heading is written as UTF-8 bytes and the page names no character set, so the help
    // window has to read it as UTF-8 for the text looked for below to appear.
    f.write("<html><body><h1>\xe7\x94\xa8\xe6\x88\xb7\xe7\x99\xbb\xe5\xbd\x95</h1></body></html>");
    f.close();
    showHelp(nullptr, path, opener);
    EXPECT_EQ(opened, QUrl::fromLocalFile(path));
    EXPECT_TRUE(windows.isEmpty());  // the browser has it

    browserAnswers = false;  // no browser, no xdg-open
    // openHelpFile only reports that a window is needed and showHelp opens it, so the two calls
    // leave exactly one window.
    EXPECT_EQ(openHelpFile(path, opener), HelpShown::NeedsOwnWindow);
    showHelp(nullptr, path, opener);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0].contains(QStringLiteral("用户登录"))) << windows[0].toStdString();
    // Still the one message from the missing file: falling back to the own window is not reported
    // as an error.
    EXPECT_EQ(messages.size(), 1);
    // Both handlers hold references to locals of this test, so they must be removed before it
    // ends.
    ui::setModalHandler({});
    ui::setMessageHandler({});
}

TEST(Help, TheSystemOpenerCountsAFailedXdgOpenAsNoBrowser) {
    QTemporaryDir dir, bin;
    const QString path = dir.filePath(QStringLiteral("readme.htm"));
    // An empty file will do, since only its presence matters to the system opener.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray savedPath = qgetenv("PATH");
    struct Case {
        const char* script;  // the body of a stand-in xdg-open; null: none on the machine
        HelpShown expected;
    };
    // The exit code decides while the script ends quickly; one that is still running counts as a
    // browser that has opened. sleep is named by its full path because PATH holds nothing but the
    // test's own directory at that point.
    const Case cases[] = {
        {nullptr, HelpShown::NeedsOwnWindow},
        {"exit 3", HelpShown::NeedsOwnWindow},  // no browser: "a required tool could not be found"
        {"exit 4", HelpShown::NeedsOwnWindow},  // the action failed
        {"exit 0", HelpShown::InBrowser},
        {"exec /bin/sleep 8", HelpShown::InBrowser},  // still running: a browser has it
    };
    for (const Case& c : cases) {
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        // Removes the script of the case before, so that a case without one really finds no
        // xdg-open wherever it stands in the table.
        QFile::remove(opener);
        if (c.script) {
            QFile s(opener);
            ASSERT_TRUE(s.open(QIODevice::WriteOnly));
            s.write(QByteArray("#!/bin/sh\n") + c.script + '\n');
            s.close();
            // The file is closed first, because Linux refuses to execute a file that is open for
            // writing, and without the execute bit the script could not be started.
            s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // PATH is replaced and not extended, so an xdg-open installed on the machine cannot be
        // picked up.
        qputenv("PATH", bin.path().toUtf8());
        EXPECT_EQ(openHelpFile(path), c.expected) << (c.script ? c.script : "no xdg-open");
    }
    qputenv("PATH", savedPath);
}

TEST(Help, TheDeliveredManualIsARealDocument) {
    // The manual as delivered, in the source tree the test main names (a compiler cache may
    // make __FILE__ relative, so it is not used).
    QFile f(QDir(qEnvironmentVariable("QINGHE_TEST_SOURCE")).filePath(QStringLiteral("resources/readme.htm")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // The phrases are searched for in the raw HTML, so markup placed inside one of them would make
    // this fail even though the page still reads the same.
    for (const char* part : {"用户登录", "业主服务", "退出系统", "请首先选择业主", "超级用户"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(part))) << part;
}

}  // namespace
