#pragma once
// Start-up and exit of the program: the data module, the windows, the settings, and the two
// ways out (a confirmed exit from the main window with the automatic backup; closing the login
// window without one).
#include "common/app_settings.h"

#include <QObject>
#include <QString>

#include <memory>

class CommandTable;
class QApplication;
class TLoginForm;
class TmainForm;
class TsplashForm;
class TzavuriDMForm;

class QingheProgram : public QObject {
    Q_OBJECT
public:
    QingheProgram();
    ~QingheProgram() override;

    // Splash (when asked), data module on databasePath(), the windows, the settings and the
    // input method. False when the database could not be opened: the message has been shown
    // in the standard error box and nothing else exists.
    // With a database server set (common/server_setting.h) the data module opens the server
    // instead of the file.
    bool start(bool withSplash = true);
    // Shows the login window and closes the splash.
    void showLogin();

    TzavuriDMForm& dm() { return *dm_; }
    CommandTable& commands() { return *commands_; }
    TLoginForm* login() const { return login_.get(); }
    TmainForm* mainForm() const { return main_.get(); }
    TsplashForm* splash() const { return splash_.get(); }
    const AppSettings& settings() const { return settings_; }

signals:
    // The program is ending; withBackup tells which way out was taken.
    void ended(bool withBackup);

private:
    void openFile(const QString& path, QString* created);
    void closeSplash();
    void onLoggedIn();
    void onExitConfirmed();
    void onLoginClosing();

    std::unique_ptr<TzavuriDMForm> dm_;
    std::unique_ptr<CommandTable> commands_;
    std::unique_ptr<TsplashForm> splash_;
    std::unique_ptr<TLoginForm> login_;
    std::unique_ptr<TmainForm> main_;
    AppSettings settings_;
    bool ending_ = false;
    bool backupDone_ = false;
};

// The whole program: returns its exit code (non-zero when it could not start).
int runQinghe(QApplication& app);
