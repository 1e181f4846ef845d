// Start-up and the two ways out: a database that cannot be opened ends the program before
// login; a confirmed exit closes the connection and makes the day's backup; closing the login
// window ends without one.
#include "app/commands.h"
#include "app/dashboard.h"
#include "app/login.h"
#include "app/main_form.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/app_paths.h"
#include "common/auto_backup.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "register/move_in_dialog.h"
#include "storage/statement.h"
#include "ui/modal.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/message_box.h"

#include "support/test_server.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives whole runs of QingheProgram, from start through login to exit, against two throwaway
// folders: one takes the place of the executable's folder, the other receives the backups. SetUp
// points the path override and the environment at them and puts a recording handler in place of
// the message box, so a test reads what the operator would have been told. A test that needs a
// database calls installDatabase before start; showLogin, tryLogin and the exit command follow in
// that order. These settings belong to the process, so TearDown takes them back before the next
// test.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(exeDir.isValid());
        ASSERT_TRUE(backups.isValid());
        setExecutableDirForTesting(exeDir.path());
        qputenv("QINGHE_DB_KEY", kTestDbKey);
        qputenv("QINGHE_BACKUP_DIR", backups.path().toUtf8());
        // Each box adds one entry to both lists, so messages.last() and icons.back() describe the
        // same box. The returned value is the operator's reply.
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool) {
            messages << text;
            icons.push_back(icon);
            return answer;
        });
    }
    // The message handler holds a pointer to this fixture and must go before the fixture does.
    // QINGHE_DB_URL is set by single tests, not by SetUp; unsetting it here covers a test that an
    // assertion ended early.
    void TearDown() override {
        ui::setMessageHandler({});
        setExecutableDirForTesting(QString());
        qunsetenv("QINGHE_DB_KEY");
        qunsetenv("QINGHE_BACKUP_DIR");
        qunsetenv("QINGHE_DB_URL");
        setCurrentOperator(QString());
    }
    // The folder comes first because QFile::copy creates none. The copy also refuses to overwrite,
    // so a second call in one test would fail. databasePath() follows the folder set in SetUp.
    void installDatabase() {
        ASSERT_TRUE(QDir(exeDir.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QFile::copy(templateDatabasePath(), databasePath()));
    }
    // Builds the path with autoBackupFileName, so the tests do not spell out the naming rule; the
    // file itself need not exist.
    QString todaysBackup() const { return QDir(backups.path()).filePath(autoBackupFileName(today())); }

    QTemporaryDir exeDir, backups;
    QStringList messages;
    std::vector<MessageIcon> icons;
    // Read when a box appears, not when the handler is installed, so a test can switch between
    // cancelling (false) and confirming (true) in the middle of a run.
    bool answer = true;
};

// The two failures run in separate blocks, so the first program is destroyed before the second
// starts. The recorded messages carry over: one after the missing file, two after the wrong key.
TEST_F(StartupTest, AMissingDatabaseOrAWrongKeyEndsBeforeLogin) {
    {
        QingheProgram program;
        EXPECT_FALSE(program.start(false));
        EXPECT_EQ(program.login(), nullptr);
        EXPECT_EQ(program.mainForm(), nullptr);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(icons.back(), MessageIcon::Error);
    }
    installDatabase();
    // The file is in place by now, so this failure can only come from the key.
    qputenv("QINGHE_DB_KEY", "not-the-key");
    {
        QingheProgram program;
        EXPECT_FALSE(program.start(false));
        ASSERT_EQ(messages.size(), 2);
        EXPECT_FALSE(messages.last().contains(QStringLiteral("not-the-key")));  // the key is never shown
        EXPECT_EQ(program.login(), nullptr);
    }
}

// The local file is installed on purpose: if the program fell back to it when the server fails,
// start would return true and the test would notice.
TEST_F(StartupTest, ADatabaseServerThatCannotBeReachedEndsBeforeLoginAndTheFileIsNotUsedInstead) {
    installDatabase();
    {
        QingheProgram program;  // without a server setting: the file, named in the status bar
        ASSERT_TRUE(program.start(false));
        EXPECT_EQ(program.mainForm()->statusPanelText(3), QStringLiteral(" 数据库：本机文件 ") + databasePath());
    }
    // A host that begins with a slash is a socket folder to the PostgreSQL client, so the attempt
    // fails without touching the network, and the timeout bounds the wait. The password is there
    // so that the check on the message has something to look for.
    qputenv("QINGHE_DB_URL", "host=/nonexistent-qinghe-socket-folder dbname=qinghe password=hunter2-pw connect_timeout=2");
    {
        QingheProgram program;
        EXPECT_FALSE(program.start(false));
        EXPECT_EQ(program.login(), nullptr);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("无法连接数据库服务器"))) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains(QStringLiteral("hunter2-pw")));
    }
    // With the variable gone, the second refusal has to come from the connection file written
    // next.
    qunsetenv("QINGHE_DB_URL");
    // A connection file others may read is refused the same way.
    QFile conf(QFileInfo(databasePath()).absoluteDir().filePath(QStringLiteral("server.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("host=db.office dbname=qinghe password=hunter2-pw\n");
    conf.close();
    // Reading by the group is the one permission beyond the owner's, and it is enough for the
    // refusal.
    ASSERT_TRUE(conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        QingheProgram program;
        EXPECT_FALSE(program.start(false));
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[1].contains(QStringLiteral("可被其他用户读取"))) << messages[1].toStdString();
        EXPECT_FALSE(messages[1].contains(QStringLiteral("hunter2-pw")));
    }
}

TEST_F(StartupTest, TheFirstStartOfAnInstalledProgramCreatesItsDatabaseInThePerUserFolder) {
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    // TearDown does not know this variable, so the test keeps the old value and puts it back
    // itself.
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
    // Replaces the temporary folder set in SetUp. For a program in this place the database is
    // expected below XDG_DATA_HOME, in the folder qinghe.
    setExecutableDirForTesting(QStringLiteral("/usr/bin"));
    const QString data = xdg.filePath(QStringLiteral("qinghe"));
    {
        QingheProgram program;
        ASSERT_TRUE(program.start(false));
        ASSERT_NE(program.login(), nullptr);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(icons.back(), MessageIcon::Information);
    EXPECT_TRUE(messages[0].contains(data + QStringLiteral("/home.qhd"))) << messages[0].toStdString();
    // The delivered key must be changed: the box says how.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("qinghe-admin rekey --random"))) << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/home.qhd")));
    // Masks out three bits and expects none of them: a folder with mode 0700 passes, one with 0750
    // keeps ReadGroup and fails.
    EXPECT_EQ(QFileInfo(data).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions{});
    {
        QingheProgram again;  // the second start opens what the first made, and says nothing
        ASSERT_TRUE(again.start(false));
    }
    EXPECT_EQ(messages.size(), 1);
    // qgetenv gives an empty array for an unset variable as well as for an empty one; both end as
    // unset.
    if (savedXdg.isEmpty()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", savedXdg);
}

TEST_F(StartupTest, LoginThenConfirmedExitMakesTheDaysBackup) {
    installDatabase();
    QingheProgram program;
    ASSERT_TRUE(program.start(false));
    // The bool carried by the signal tells the two ways out apart: true after a confirmed exit,
    // false when the login window is closed.
    QSignalSpy ended(&program, &QingheProgram::ended);
    EXPECT_TRUE(program.dm().isOpen());
    // The main window exists from start on but stays hidden until the login succeeds.
    EXPECT_FALSE(program.mainForm()->isVisible());
    EXPECT_TRUE(program.commands().isAvailable(QStringLiteral("软件帮助")));
    EXPECT_TRUE(program.commands().isAvailable(QStringLiteral("退出系统")));

    program.showLogin();
    TLoginForm* login = program.login();
    EXPECT_EQ(login->operatorList()->currentText(), QStringLiteral("超级用户"));
    login->passwordBox()->setText(QStringLiteral("7342"));
    login->tryLogin();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(program.mainForm()->isVisible());
    EXPECT_TRUE(program.mainForm()->windowTitle().startsWith(QStringLiteral("青禾物业管理系统7.5版     用户名称：")));
    EXPECT_EQ(program.mainForm()->statusPanelText(1), QStringLiteral(" 操作人员：超级用户"));

    answer = false;  // Cancel: nothing happens
    // The handler answers the question at once, so the effects can be checked as soon as run
    // returns.
    program.commands().run(QStringLiteral("退出系统"), program.mainForm());
    EXPECT_TRUE(program.dm().isOpen());
    EXPECT_FALSE(QFile::exists(todaysBackup()));
    EXPECT_EQ(ended.count(), 0);

    answer = true;
    program.commands().run(QStringLiteral("退出系统"), program.mainForm());
    EXPECT_FALSE(program.dm().isOpen());
    EXPECT_TRUE(QFile::exists(todaysBackup()));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_TRUE(ended.at(0).at(0).toBool());
    // One question for the cancelled exit and one for the confirmed one. A failed backup would
    // have added a third message.
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("您确定退出本系统吗？")));
}

TEST_F(StartupTest, TheSplashIsGoneOnceTheLoginWindowShows) {
    installDatabase();
    QingheProgram program;
    ASSERT_TRUE(program.start(true));
    ASSERT_NE(program.splash(), nullptr);
    EXPECT_TRUE(program.splash()->isVisible());
    program.showLogin();
    EXPECT_TRUE(program.login()->isVisible());
    // The splash must be gone as an object, not just hidden: the accessor returns null.
    EXPECT_EQ(program.splash(), nullptr);
}

// Nobody has logged in, so closing asks no question: the message list stays empty while the
// connection is closed all the same.
TEST_F(StartupTest, ClosingTheLoginWindowEndsWithoutBackup) {
    installDatabase();
    QingheProgram program;
    ASSERT_TRUE(program.start(false));
    QSignalSpy ended(&program, &QingheProgram::ended);
    program.showLogin();
    program.login()->close();
    EXPECT_FALSE(program.dm().isOpen());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    EXPECT_FALSE(QFile::exists(todaysBackup()));
    EXPECT_TRUE(messages.isEmpty());
}

// Works on the dashboard straight after start, without a login, since the main form and its pages
// are already there.
TEST_F(StartupTest, DashboardMoveInWritesTheOccupantAndUpdatesTheCard) {
    installDatabase();
    QingheProgram program;
    ASSERT_TRUE(program.start(false));
    Connection& conn = program.dm().mainADOC;
    TestData data(conn);
    data.estate("01", "青禾花园");
    data.building("0101", "一号楼", "01");
    data.house("0101-0502").in("01", "0101").state("已售").area(90).owner("").balance(Money());
    data.build();

    DashboardPage& dash = *program.mainForm()->dashboard();
    // The text is only the tail of 0101-0502, and the lookup has to find the house by it.
    dash.lookupTextChanged(QStringLiteral("0502"));
    dash.confirmLookup();
    ASSERT_EQ(dash.moveInButton()->text(), QStringLiteral("业主入住"));
    ASSERT_TRUE(dash.moveInButton()->isEnabled());

    QString caption;
    // Stands in for the operator at each modal dialog. Clicking OK sets the dialog's result, which
    // is handed back as the modal call's outcome; if the form refused the input, the result would
    // still be Rejected.
    ui::setModalHandler([&](QDialog& d) {
        auto* dlg = dynamic_cast<TrzxxForm*>(&d);
        if (!dlg) return int(QDialog::Rejected);  // the starting readings that follow
        caption = dlg->windowTitle();
        dlg->nameBox()->setText(QStringLiteral("陈明"));
        dlg->phoneBox()->setText(QStringLiteral("0571-1"));
        dlg->okButton()->click();
        return dlg->result();
    });
    // The action counts as done although the dialog for the starting readings was rejected:
    // declining that step does not undo the move-in.
    EXPECT_TRUE(dash.runAction(DashboardAction::MoveIn));
    // The handler refers to the local caption, and TearDown resets only the message handler, so it
    // is removed here.
    ui::setModalHandler({});

    EXPECT_EQ(caption, QStringLiteral("业主入住"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    // In SQL a null operand makes the whole concatenation null, so a column left unwritten fails
    // the comparison. The test types no date; today's has to come from the dialog.
    Statement st(conn, QStringLiteral("select [业主名称]||'/'||[电话]||'/'||[进户日期] from [房屋信息] where [门牌号]='0101-0502'"));
    EXPECT_EQ(st.scalar().toString(), QStringLiteral("陈明/0571-1/") + todayText());
    EXPECT_EQ(dash.cardValue(QStringLiteral("业主姓名：")), QStringLiteral("陈明"));
    EXPECT_EQ(dash.cardValue(QStringLiteral("入住日期：")), todayText());
    EXPECT_EQ(dash.cardValue(QStringLiteral("产权状况：")), QStringLiteral("购买"));
    EXPECT_EQ(dash.moveInButton()->text(), QStringLiteral("修改信息"));
}

// Uses no fixture, so no temporary folder overrides the paths. The empty override restores the
// real program folder, and the changed working directory would show up in a path resolved against
// it.
TEST(ProgramPaths, FoundBesideTheProgramFromAnotherWorkingDirectory) {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    setExecutableDirForTesting(QString());
    const QString exe = QCoreApplication::applicationDirPath();
    EXPECT_EQ(databasePath(), QDir(exe).filePath(QStringLiteral("data/home.qhd")));
    EXPECT_EQ(readmePath(), QDir(exe).filePath(QStringLiteral("readme.htm")));
    EXPECT_EQ(iniPath(), QDir(exe).filePath(QStringLiteral("qinghe.INI")));
    EXPECT_FALSE(databasePath().startsWith(elsewhere.path()));
    // The working directory is shared by the whole process and has to leave the temporary folder
    // before that folder is deleted.
    QDir::setCurrent(before);
}

}  // namespace

namespace {

// The file is closed when f goes out of scope, so its bytes are on disk before the caller goes on.
// A failed assertion ends only this helper, not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

}  // namespace

TEST_F(StartupTest, AtStartWhatAKilledCompactionOrRestoreLeftGoesAndTheDatabaseIsClosedToOthers) {
    installDatabase();
    const QString data = QFileInfo(databasePath()).absolutePath();
    const QStringList leftovers = {QStringLiteral("home1.qhd"), QStringLiteral("home1.qhd-journal"),
                                   QStringLiteral("home.qhd.a1B2c3.tmp")};
    for (const QString& name : leftovers) writeBytes(QDir(data).filePath(name), "left behind");
    // Cleaning has to go by name: a file that matches none of the leftover names must survive in
    // the same folder.
    writeBytes(QDir(data).filePath(QStringLiteral("notes.txt")), "the operator's own");
    // A database that an earlier version left readable by everyone.
    ASSERT_TRUE(QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // Stays alive through the checks, which is why the lock file belongs in the expected list.
    QingheProgram program;
    ASSERT_TRUE(program.start(false));
    // The lock file is the running program's own presence beside the database.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("home.qhd"), QStringLiteral("home.qhd.lock"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(QFile::permissions(databasePath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(StartupTest, AFailedExitBackupIsSaidAndKeepsTheDaysEarlierCopy) {
    installDatabase();
    QingheProgram program;
    ASSERT_TRUE(program.start(false));
    program.showLogin();
    program.login()->passwordBox()->setText(QStringLiteral("7342"));
    program.login()->tryLogin();
    // Takes the very name the exit backup will use, with content no real copy would have, so an
    // overwrite shows in the final comparison.
    writeBytes(todaysBackup(), "earlier exit today");
    // The database is no longer one this key opens: the copy fails.
    qputenv("QINGHE_DB_KEY", "not-the-key");
    // The key is changed only after start and login have used the right one, so nothing but the
    // copy at exit meets the wrong key.
    program.commands().run(QStringLiteral("退出系统"), program.mainForm());
    qputenv("QINGHE_DB_KEY", kTestDbKey);
    // The exit question and the failed backup; a complaint from the login would make it three.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("自动备份失败："))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("之前的备份保留不变。"))) << messages.last().toStdString();
    EXPECT_EQ(icons.back(), MessageIcon::Warning);
    QFile copy(todaysBackup());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("earlier exit today"));
}

// A workstation of a server office that still has a local file: the confirmed exit copies
// nothing, neither under the local copies' name nor any other.
TEST_F(StartupTest, AServerWorkstationCopiesNoLocalFileAtExit) {
    if (!testsOnServer()) GTEST_SKIP() << "runs in the server run of these tests";
    installDatabase();
    // Declared before the program and therefore destroyed after it, so the program's connection is
    // gone before its database is.
    ServerTestDatabase server(true);
    qputenv("QINGHE_DB_URL", server.conninfo().toUtf8());
    QingheProgram program;
    ASSERT_TRUE(program.start(false));
    // The local file is installed too, so this makes sure that the server setting won; otherwise
    // the missing backup below would prove nothing.
    ASSERT_TRUE(program.dm().mainADOC.isServer());
    // The tests' cluster lets them in as its superuser: the status bar warns of it.
    EXPECT_TRUE(program.mainForm()->statusPanelText(3).endsWith(QStringLiteral("（以数据库所有者身份登录，请改用工作站角色）")))
        << program.mainForm()->statusPanelText(3).toStdString();
    program.showLogin();
    program.login()->passwordBox()->setText(QStringLiteral("7342"));
    program.login()->tryLogin();
    ASSERT_TRUE(program.mainForm()->isVisible()) << messages.join(' ').toStdString();
    answer = true;
    program.commands().run(QStringLiteral("退出系统"), program.mainForm());
    EXPECT_FALSE(program.dm().isOpen());
    EXPECT_FALSE(QFile::exists(todaysBackup()));
    EXPECT_TRUE(QDir(backups.path()).entryList(QDir::Files).isEmpty()) << QDir(backups.path()).entryList(QDir::Files).join(' ').toStdString();
}
