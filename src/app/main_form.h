#pragma once
// The main window (TmainForm): menus, toolbar, navigation bar, the five pages, the status bar,
// the due-fee alert and the way out of the program. Every menu item, toolbar button and page
// button runs a command of the CommandTable by name.
#include "common/app_settings.h"

#include <QMainWindow>

#include <functional>
#include <map>

class CommandTable;
class DashboardPage;
class NavigationBar;
class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class TzavuriDMForm;

// What the SMS window (6.3) starts from; set when the main window is created.
struct SmsAccountState {
    QString sign;
    QString url;
    QString loginState = QStringLiteral("未登录");
    QString account;
    QString password;
    QString remaining = QStringLiteral("0");
};

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    TmainForm(TzavuriDMForm& dm, CommandTable& commands, const AppSettings& settings, QWidget* parent = nullptr);
    ~TmainForm() override;

    DashboardPage* dashboard() const { return dashboard_; }
    NavigationBar* navigationBar() const { return nav_; }
    QStackedWidget* pages() const { return pages_; }
    QTimer* blinkTimer() const { return blink_; }
    SmsAccountState sms;

    // The page shown (0 = dashboard).
    int currentPage() const;
    void showPage(int page);

    // After a successful login: caption and status bar from the company name, the operator's
    // panel, the due-fee alert.
    void afterLogin(const QString& companyName, bool dueFees);
    // Shows the window maximised, filling the screen's free area also without a window manager.
    void showOnScreen();
    // The caption and the third status panel name the company (also after 系统信息 saves it).
    void setCompanyName(const QString& companyName);
    void setOperatorPanel(const QString& operatorName);  // also after shift login
    QString companyName() const { return company_; }
    QString statusPanelText(int panel) const;  // 0 supplier, 1 operator, 2 company, 3 database in use

    // The due-fee alert: blinking starts at login when fees are due; a click shows it still,
    // stops the blinking and runs the handler (the due-owner window) when there is one.
    void startAlertBlink();
    void stopAlertBlink();
    void toggleAlert();  // one tick of the blink timer
    void setDueAlertHandler(std::function<void()> handler) { dueAlertHandler_ = std::move(handler); }

    // The controls bound to a command, for tests and for help texts.
    QAction* menuAction(const QString& command) const;
    QAction* toolbarAction(const QString& caption) const;
    QPushButton* pageButton(const QString& command) const;

    // Asks "您确定退出本系统吗？" once; on OK emits exitConfirmed(). Returns whether the
    // program is ending.
    bool requestExit();
    bool isExiting() const { return exiting_; }

signals:
    void exitConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QWidget* buildBanner();
    void bindCommandKeys();
    QWidget* buildButtonPage(int page, const QStringList& commands);
    void bind(QAction* action, const QString& command);
    void updateAvailability();

    TzavuriDMForm& dm_;
    CommandTable& commands_;
    DashboardPage* dashboard_ = nullptr;
    NavigationBar* nav_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QTimer* blink_ = nullptr;
    static constexpr int kPanels = 4;  // supplier, operator, company, database
    QLabel* panels_[kPanels] = {};
    QString company_;
    bool exiting_ = false;
    std::function<void()> dueAlertHandler_;

    std::map<QString, QAction*> menuActions_;
    std::map<QString, QAction*> toolActions_;
    std::map<QString, QPushButton*> pageButtons_;
    std::multimap<QString, QObject*> bound_;  // command -> every control that runs it
};
