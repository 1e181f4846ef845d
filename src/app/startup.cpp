#include "app/startup.h"

#include "app/catalogue.h"
#include "app/column_width_file.h"
#include "app/window_size_file.h"
#include "app/commands.h"
#include "app/dashboard.h"
#include "app/exit_backup_window.h"
#include "app/login.h"
#include "app/main_form.h"
#include "app/pictures.h"
#include "app/splash.h"
#include "app/windows.h"
#include "common/app_paths.h"
#include "common/auto_backup.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/db_key.h"
#include "common/private_files.h"
#include "common/server_setting.h"
#include "maintenance/database_files.h"
#include "storage/database_file.h"
#include "storage/file_sharing.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"
#include "ui/app_style.h"
#include "ui/enter_focus.h"
#include "ui/input_methods.h"
#include "ui/qt_translations.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QFileInfo>

QingheProgram::QingheProgram() = default;

QingheProgram::~QingheProgram() {
    // Windows first: they hold views on the data module's datasets.
    main_.reset();
    login_.reset();
    splash_.reset();
    commands_.reset();
    dm_.reset();
}

// The encrypted file beside the program: made on an installed program's first run, tidied,
// opened. `created` is set to the path of a file made here.
void QingheProgram::openFile(const QString& path, QString* created) {
    if (!dataBesideProgram() && !databasePathOverridden() && !QFileInfo::exists(path)) {
        // An installed program (or a chosen data folder) starts its first run with the
        // delivered database; a build tree gets its file from the set-up script instead.
        makePrivateFolder(QFileInfo(path).absolutePath());
        createDeliveredDatabase(path, resolveDatabaseKey(path));
        *created = path;
    }
    // What a killed compaction or restore left behind goes before the file is opened, and a
    // database made by an earlier version readable by others is closed to them (the group of a
    // shared office folder keeps its access).
    removeLeftoverWorkFiles(path);
    if (QFileInfo::exists(path)) closeToOutsiders(path);
    dm_->closeDatabase();
    dm_->openDatabase(path, resolveDatabaseKey(path));
    removeReplacedCopy(path);
}

bool QingheProgram::start(bool withSplash) {
    if (withSplash) {
        splash_ = std::make_unique<TsplashForm>();
        splash_->showNow();
    }

    try {
        settings_ = loadAppSettings(iniPath());
    } catch (const AppError&) {
        settings_ = loadAppSettings(QString());  // an unreadable file counts as a missing one
    }

    registerAllDatasets();
    registerAllReports();
    dm_ = std::make_unique<TzavuriDMForm>();
    if (settings_.pageCacheMB > 0) dm_->mainADOC.setPageCacheMB(settings_.pageCacheMB);
    QString created;
    try {
        const QString path = databasePath();
        // A deployment that names a database server uses it, and only it: a refused connection
        // is told and the program stops, never falling back to the local file.
        if (const std::optional<QString> server = serverConnectionSetting(QFileInfo(path).absolutePath()))
            dm_->openServer(*server);
        else
            openFile(path, &created);
    } catch (const AppError& e) {
        if (splash_) splash_->hide();
        ui::showError(nullptr, e.message());
        splash_.reset();
        dm_.reset();
        return false;
    }

    if (!created.isEmpty())
        ui::showInformation(splash_.get(),
                            QStringLiteral("首次启动，已建立新的数据库文件：\n%1\n\n请以超级用户登录，并立即修改初始密码。\n\n"
                                           "新数据库使用公开的交付密钥：请在关闭程序后执行一次\n"
                                           "    qinghe-admin rekey --random\n"
                                           "更换密钥，并把新的密钥文件 home.key 与备份一起保管。")
                                .arg(created));

    commands_ = std::make_unique<CommandTable>(*dm_);
    login_ = std::make_unique<TLoginForm>(*dm_);
    main_ = std::make_unique<TmainForm>(*dm_, *commands_, settings_);
    AppContext ctx{*dm_, *commands_, *main_, *main_->dashboard(), settings_};
    createWindows(ctx);

    ui::setInputMethods(ui::detectInputMethods());
    ui::setPreferredInputMethod(settings_.input);

    login_->loadOperators();
    connect(login_.get(), &TLoginForm::loggedIn, this, &QingheProgram::onLoggedIn);
    connect(login_.get(), &TLoginForm::closing, this, &QingheProgram::onLoginClosing);
    connect(main_.get(), &TmainForm::exitConfirmed, this, &QingheProgram::onExitConfirmed);
    return true;
}

// The splash has done its work once the login window is there: it does not stay behind it.
void QingheProgram::showLogin() {
    login_->showCentred();
    closeSplash();
}

void QingheProgram::closeSplash() {
    if (splash_) {
        splash_->hide();
        splash_.release()->deleteLater();
    }
}

void QingheProgram::onLoggedIn() {
    closeSplash();
    login_->hide();
    LoginLogic& logic = login_->logic();
    const QString company = logic.companyName();
    const bool due = logic.hasDueFees(today());
    main_->afterLogin(company, due);
    main_->setOperatorPanel(currentOperator());
    main_->showOnScreen();
}

void QingheProgram::onExitConfirmed() {
    // The connection closes before the file is copied. A backup folder that cannot be made is
    // passed over silently; a copy that fails is said, and the day's earlier copy stays. The copy
    // is the quick one (bytes compared with the file); the nightly backup checks every page. A
    // workstation of a server office copies nothing at exit: a local file it may still have is
    // not the office's data (the server is backed up by qinghe-admin backup --auto).
    bool onServer = dm_->mainADOC.isServer();
    dm_->closeDatabase();
    try {
        // Also when the server connection is closed by now (a restore that could not reopen it).
        onServer = onServer || serverConnectionSetting(QFileInfo(databasePath()).absolutePath()).has_value();
        if (!onServer) {
            ExitBackupWindow progress;
            progress.showNow();
            const AutoBackupReport r = runExitBackup(databasePath(), resolveDatabaseKey(databasePath()), backupDir(), today(),
                                                     [&progress](int percent) { progress.setPercent(percent); });
            progress.hide();
            if (r.result == BackupResult::CopyFailed)
                ui::showWarning(main_.get(), QStringLiteral("自动备份失败：") + r.message +
                                                 (QFileInfo::exists(r.file) ? QStringLiteral("\n之前的备份保留不变。") : QString()));
        }
    } catch (const AppError&) {
        // No key (nothing to copy with), or a server setting that can no longer be read: nothing
        // is copied.
    }
    backupDone_ = true;
    login_->close();  // the login window is the main window: the program ends
}

void QingheProgram::onLoginClosing() {
    if (ending_) return;
    ending_ = true;
    if (dm_->isOpen()) dm_->closeDatabase();
    if (main_) main_->hide();
    emit ended(backupDone_);
    QCoreApplication::quit();
}

namespace {
// --db FILE names the database for this run (its folder then holds the key file and the INI).
bool takeDatabaseOption(const QStringList& args) {
    const int at = args.indexOf(QStringLiteral("--db"));
    if (at < 0) return true;
    if (at + 1 >= args.size()) return false;
    setDatabasePathOverride(args[at + 1]);
    return true;
}
}  // namespace

int runQinghe(QApplication& app) {
    if (!takeDatabaseOption(app.arguments().mid(1))) {
        ui::showError(nullptr, QStringLiteral("用法：qinghe [--db 数据库文件]（qinghe --help 显示说明）"));
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("青禾物业管理系统"));
    app.setWindowIcon(pictures::applicationIcon());
    app.setQuitOnLastWindowClosed(false);
    ui::applyApplicationStyle(app);
    ui::loadQtChineseTranslations(app);
    ui::installEnterPressesFocusedButton(&app);
    ui::setColumnWidthStore(columnWidthFileStore(iniPath()));
    ui::setWindowSizeStore(windowSizeFileStore(iniPath()));

    QingheProgram program;
    if (!program.start()) return 1;
    program.showLogin();
    const int result = app.exec();
    ui::setColumnWidthStore({});  // the last widths and sizes are written while the application still exists
    ui::setWindowSizeStore({});
    return result;
}
