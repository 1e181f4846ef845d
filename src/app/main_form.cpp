/*
 * Builds the main window around a command table. Menus, toolbar and button pages are made from
 * fixed lists of captions, and triggering an entry runs its command by name through commands_. The
 * controls are recorded with their commands in bound_, which updateAvailability walks to enable or
 * disable them when the table reports a change. The navigation bar switches the stacked pages, the
 * dashboard being page 0. Construction order matters: shortcut keys are attached to actions that
 * the menus and the banner have already made, and the first availability pass comes after the
 * controls exist.
 */
#include "app/main_form.h"

#include "app/commands.h"
#include "app/dashboard.h"
#include "app/navigation_bar.h"
#include "app/pictures.h"
#include "storage/server_roles.h"
#include "storage/zavuriDM.h"
#include "ui/elided_label.h"
#include "ui/message_box.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("青禾物业管理系统");
const QString kSupplierLine = QStringLiteral(" 青禾软件 · 技术支持与升级服务请见“版权信息”");

struct MenuSpec {
    const char* caption;
    // These texts serve both as menu captions and as the names given to the command table, so
    // rewording one also changes which command is run.
    std::vector<const char*> commands;
    char mnemonic;  // Alt + this letter opens the menu
};

// The counter's everyday commands have keys of their own, from anywhere in the main window.
const std::vector<std::pair<const char*, QKeyCombination>>& commandKeys() {
    // Each name must be a menu command or a toolbar caption, since bindCommandKeys passes over one
    // it cannot find. Of these, 换班登录 is the one found only on the toolbar.
    static const std::vector<std::pair<const char*, QKeyCombination>> keys = {
        {"收取物业费", QKeyCombination(Qt::Key_F2)},    {"其它收费", QKeyCombination(Qt::Key_F3)},
        {"预收款管理", QKeyCombination(Qt::Key_F4)},    {"已收款汇总查询", QKeyCombination(Qt::Key_F5)},
        {"个人费用明细", QKeyCombination(Qt::Key_F6)},  {"缴费通知", QKeyCombination(Qt::Key_F7)},
        {"换班登录", QKeyCombination(Qt::CTRL | Qt::Key_L)}, {"退出系统", QKeyCombination(Qt::CTRL | Qt::Key_Q)},
    };
    return keys;
}

const std::vector<MenuSpec>& menuTree() {
    static const std::vector<MenuSpec> menus = {
        {"收费管理", {"销售管理", "业主入住", "生成物业费", "收取物业费", "其它收费", "预收款管理", "车位管理"}, 'S'},
        {"报表查询",
         {"房产信息", "业主信息", "缴费通知", "个人费用明细", "已收款汇总查询", "已收款明细查询", "费用汇总表",
          "收费率统计"}, 'B'},
        {"社区服务", {"提醒服务", "报修管理", "建议意见", "保安巡查", "保洁绿化"}, 'F'},
        {"系统设置", {"房产设置", "费项设置", "初始化表读数", "系统信息"}, 'Z'},
        {"系统维护", {"操作权限", "数据备份", "数据恢复", "数据压缩", "数据清理", "操作日志", "账目核对", "催缴短信记录"}, 'W'},
        {"关于软件", {"版权信息", "系统介绍"}, 'G'},
    };
    return menus;
}

// Toolbar buttons: caption and the command each runs.
const std::vector<std::pair<const char*, const char*>>& toolbarSpec() {
    // The two texts can differ: 收费管理 runs 收取物业费, and 用户信息 runs 系统信息. The caption selects the icon
    // and is the key in toolActions_; the command is what bind receives.
    static const std::vector<std::pair<const char*, const char*>> tools = {
        {"缴费通知", "缴费通知"}, {"收费管理", "收取物业费"}, {"今日提醒", "今日提醒"},
        {"短信群发", "短信群发"}, {"软件帮助", "软件帮助"},   {"更改密码", "更改密码"},
        {"用户信息", "系统信息"}, {"换班登录", "换班登录"},   {"退出系统", "退出系统"},
    };
    return tools;
}

// The numbers match the indexes in the page stack; 0 is the dashboard and, like any other number
// outside 1 to 4, gives an empty list. No command stands on two pages, which matters because
// pageButtons_ keeps one button for each command.
QStringList pageCommands(int page) {
    switch (page) {
    case 1:
        return {QStringLiteral("销售管理"), QStringLiteral("业主入住"), QStringLiteral("生成物业费"),
                QStringLiteral("收取物业费"), QStringLiteral("其它收费"), QStringLiteral("预收款管理"),
                QStringLiteral("车位管理")};
    case 2:
        return {QStringLiteral("房产信息"), QStringLiteral("业主信息"), QStringLiteral("缴费通知"),
                QStringLiteral("个人费用明细"), QStringLiteral("已收款汇总查询"), QStringLiteral("已收款明细查询"),
                QStringLiteral("费用汇总表")};
    case 3:
        return {QStringLiteral("提醒服务"), QStringLiteral("报修管理"), QStringLiteral("建议意见"),
                QStringLiteral("保安巡查"), QStringLiteral("保洁绿化"), QStringLiteral("短信群发")};
    case 4:
        return {QStringLiteral("房产设置"), QStringLiteral("费项设置"), QStringLiteral("初始化表读数"),
                QStringLiteral("系统信息")};
    default: return {};
    }
}

// The banner: the drawn background with the toolbar on its right.
class Banner : public QWidget {
public:
    explicit Banner(QWidget* parent) : QWidget(parent) { setFixedHeight(78); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Drawn again only when the sizes differ, as on the first paint, when the empty cache
        // measures 0 by 0. Other repaints reuse the pixmap.
        if (cache_.size() != size()) cache_ = pictures::bannerBackground(width(), height());
        QPainter(this).drawPixmap(0, 0, cache_);
    }

private:
    QPixmap cache_;
};

}  // namespace

TmainForm::TmainForm(TzavuriDMForm& dm, CommandTable& commands, const AppSettings& settings, QWidget* parent)
    : QMainWindow(parent), dm_(dm), commands_(commands) {
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(kTitle);
    setWindowIcon(pictures::applicationIcon());
    setMinimumSize(1024, 700);

    sms.sign = settings.sign;
    sms.url = settings.url;

    buildMenus();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildBanner());
    bindCommandKeys();
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    nav_ = new NavigationBar(central);
    body->addWidget(nav_);
    pages_ = new QStackedWidget(central);
    dashboard_ = new DashboardPage(dm_, commands_, pages_);
    pages_->addWidget(dashboard_);
    // Added in order behind the dashboard, so that a page's number is also its index in the stack;
    // showPage depends on this.
    for (int page = 1; page <= 4; ++page) pages_->addWidget(buildButtonPage(page, pageCommands(page)));
    body->addWidget(pages_, 1);
    v->addLayout(body, 1);
    setCentralWidget(central);
    connect(nav_, &NavigationBar::pageSelected, this, &TmainForm::showPage);

    // At their widths when there is room; on a narrow screen each gives way and shows its text
    // cut with "…" (whole in its tooltip) rather than running into the next.
    const int widths[kPanels] = {400, 160, 300, 0};
    // Stretch factors for sharing the bar's width. At their limits the first three panels take 860
    // pixels together; the last has a width of 0, meaning no limit, and can take the rest.
    const int shares[kPanels] = {4, 2, 3, 3};
    for (int i = 0; i < kPanels; ++i) {
        panels_[i] = new ui::ElidedLabel(this);
        if (widths[i] > 0) panels_[i]->setMaximumWidth(widths[i]);
        statusBar()->addWidget(panels_[i], shares[i]);
    }
    panels_[0]->setText(kSupplierLine);
    // Which database this workstation works on: the file here, or the office's server.
    QStringList warnings;
    if (const QString unencrypted = dm_.mainADOC.transportWarning(); !unencrypted.isEmpty()) warnings << unencrypted;
    // The owner may drop and alter tables: a workstation should log in as the workstations' role.
    if (serverLoginOwnsDatabase(dm_.mainADOC)) warnings << QStringLiteral("以数据库所有者身份登录，请改用工作站角色");
    // Warnings share one pair of brackets, separated by "；"; with none the brackets are left out
    // too.
    panels_[3]->setText(QStringLiteral(" 数据库：") + dm_.mainADOC.location() +
                        (warnings.isEmpty() ? QString() : QStringLiteral("（%1）").arg(warnings.join(QStringLiteral("；")))));
    statusBar()->setSizeGripEnabled(false);
    // While the server connection is made again the status bar says so. The wait blocks the
    // window, so the bar is painted at once rather than through the event loop (which could start
    // another operation on the connection being made).
    dm_.mainADOC.setReconnectNote([this](const QString& text) {
        // An empty text ends the note. A status bar message covers the panels while it is shown,
        // and clearing it brings them back.
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
        statusBar()->repaint();
    });

    blink_ = new QTimer(this);
    blink_->setInterval(600);
    connect(blink_, &QTimer::timeout, this, &TmainForm::toggleAlert);
    // The blinking ends on a click even when no handler has been set.
    connect(dashboard_, &DashboardPage::alertClicked, this, [this] {
        stopAlertBlink();
        if (dueAlertHandler_) dueAlertHandler_();
    });

    connect(&commands_, &CommandTable::availabilityChanged, this, [this] { updateAvailability(); });
    updateAvailability();

    // At creation: the dashboard prepared, page 0 of both pagers.
    dashboard_->reset();
    showPage(0);
}

// The note set in the constructor captures this window, while the connection belongs to dm_ and is
// only referred to here. Left in place, it would be called on a destroyed window at the next
// reconnection.
TmainForm::~TmainForm() { dm_.mainADOC.setReconnectNote({}); }

void TmainForm::bind(QAction* action, const QString& command) {
    bound_.emplace(command, action);
    // The command is captured by value, because callers pass strings that are gone by the time the
    // action is triggered.
    connect(action, &QAction::triggered, this, [this, command] { commands_.run(command, this); });
}

void TmainForm::buildMenus() {
    auto withMnemonic = [](const char* caption, char letter) {
        // For example, 收费管理 with the letter S becomes 收费管理(&S), which Qt shows with the S as its
        // Alt key.
        return QStringLiteral("%1(&%2)").arg(QString::fromUtf8(caption), QChar::fromLatin1(letter));
    };
    for (const MenuSpec& m : menuTree()) {
        QMenu* menu = menuBar()->addMenu(withMnemonic(m.caption, m.mnemonic));
        for (const char* c : m.commands) {
            const QString command = QString::fromUtf8(c);
            QAction* a = menu->addAction(command);
            menuActions_[command] = a;
            bind(a, command);
        }
    }
    // These two are actions placed directly on the menu bar, so choosing one runs its command
    // without opening a menu.
    for (const auto& [c, letter] : {std::pair{"设置输入法", 'R'}, std::pair{"退出系统", 'X'}}) {
        const QString command = QString::fromUtf8(c);
        QAction* a = menuBar()->addAction(withMnemonic(c, letter));
        // Stored under the bare command, not the action's text, which here also carries the
        // mnemonic; menuAction and bindCommandKeys look it up by the bare name.
        menuActions_[command] = a;
        bind(a, command);
    }
}

void TmainForm::bindCommandKeys() {
    for (const auto& [c, key] : commandKeys()) {
        const QString command = QString::fromUtf8(c);
        // Only one action gets the key, the menu's before the toolbar's. The same shortcut on two
        // enabled actions of a window is ambiguous to Qt, and neither would be triggered.
        QAction* a = menuActions_.count(command) ? menuActions_.at(command) : toolbarAction(command);
        if (!a) continue;
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        // The action for 收取物业费 gets the tip 收取物业费（F2）.
        a->setToolTip(QStringLiteral("%1（%2）").arg(command, a->shortcut().toString(QKeySequence::NativeText)));
    }
}

QWidget* TmainForm::buildBanner() {
    auto* banner = new Banner(this);
    auto* h = new QHBoxLayout(banner);
    // The wide left margin keeps the toolbar off the first 420 pixels of the drawn background.
    h->setContentsMargins(420, 4, 10, 4);
    h->addStretch(1);
    auto* bar = new QToolBar(banner);
    // May be narrower than its buttons: those that do not fit move into its "»" menu.
    bar->setMinimumWidth(120);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setMovable(false);
    for (const auto& [caption, command] : toolbarSpec()) {
        const QString cap = QString::fromUtf8(caption);
        QAction* a = bar->addAction(pictures::toolIcon(cap), cap);
        toolActions_[cap] = a;
        bind(a, QString::fromUtf8(command));
    }
    h->addWidget(bar);
    // The overflow button in the banner's white, with a word for what it holds.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        // The name searched for is internal to Qt, so the null test lets the banner be built
        // without this styling if there is no such child.
        more->setIcon(pictures::moreIcon());
        more->setToolTip(QStringLiteral("更多命令"));
    }
    return banner;
}

QWidget* TmainForm::buildButtonPage(int page, const QStringList& commands) {
    auto* w = new QWidget(pages_);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(28, 22, 28, 22);
    v->setSpacing(16);
    auto* heading = new QLabel(pictures::navigationCaption(page), w);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #2f5d26;"
                                          "border-bottom: 2px solid #9cd08a; padding-bottom: 6px;"));
    v->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(18);
    int i = 0;
    for (const QString& command : commands) {
        auto* b = new QPushButton(w);
        b->setObjectName(QStringLiteral("page_") + command);
        b->setFlat(true);
        b->setIcon(QIcon(pictures::pageButton(command, page)));
        b->setIconSize(QSize(pictures::kPageButtonWidth, pictures::kPageButtonHeight));
        b->setFixedSize(pictures::kPageButtonWidth, pictures::kPageButtonHeight);
        // The button shows only a picture, so the tooltip and the accessible name are what give
        // its command in words.
        b->setToolTip(command);
        b->setAccessibleName(command);
        b->setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, but a mouse click does not move the focus to it.
        b->setFocusPolicy(Qt::TabFocus);
        pageButtons_[command] = b;
        bound_.emplace(command, b);
        connect(b, &QPushButton::clicked, this, [this, command] { commands_.run(command, this); });
        // Four to a row: the seventh button, with i = 6, goes to row 1, column 2.
        grid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    // Column 4 holds no button and takes the spare width, which keeps the four columns together on
    // the left.
    grid->setColumnStretch(4, 1);
    v->addLayout(grid);
    v->addStretch(1);
    return w;
}

void TmainForm::updateAvailability() {
    for (auto& [command, control] : bound_) {
        const bool on = commands_.isAvailable(command);
        // bound_ mixes actions and page buttons, and QAction is not a QWidget, so each kind needs
        // its own cast. Disabling an action also stops its shortcut key.
        if (auto* a = qobject_cast<QAction*>(control))
            a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(control))
            w->setEnabled(on);
    }
}

int TmainForm::currentPage() const { return pages_->currentIndex(); }

void TmainForm::showPage(int page) {
    // An index outside the stack changes neither the bar nor the page. For a valid one both are
    // set, since a call can come from code, as in the constructor, and not only from the bar.
    if (page < 0 || page >= pages_->count()) return;
    nav_->showPressed(page);
    pages_->setCurrentIndex(page);
}

void TmainForm::afterLogin(const QString& companyName, bool dueFees) {
    setCompanyName(companyName);
    // Stopped first, so that blinking from an earlier login does not carry over when no fees are
    // due. If they are, the alert starts out shown and is first hidden after 600 ms.
    stopAlertBlink();
    if (dueFees) startAlertBlink();
}

void TmainForm::setCompanyName(const QString& companyName) {
    company_ = companyName;
    setWindowTitle(QStringLiteral("青禾物业管理系统7.5版     用户名称：") + companyName);
    panels_[2]->setText(QStringLiteral(" 本软件使用单位：") + companyName);
}

void TmainForm::setOperatorPanel(const QString& operatorName) {
    panels_[1]->setText(QStringLiteral(" 操作人员：") + operatorName);
}

QString TmainForm::statusPanelText(int panel) const {
    return panel >= 0 && panel < kPanels ? panels_[panel]->text() : QString();
}

void TmainForm::startAlertBlink() { blink_->start(); }

void TmainForm::toggleAlert() { dashboard_->setAlertShown(!dashboard_->isAlertShown()); }

void TmainForm::stopAlertBlink() {
    // The timer may stop while the alert is in its hidden half, so it is put back on show
    // explicitly.
    blink_->stop();
    dashboard_->setAlertShown(true);
}

QAction* TmainForm::menuAction(const QString& command) const {
    auto it = menuActions_.find(command);
    // Null for a command without a menu action, such as 短信群发, which is on the toolbar and on page
    // 3.
    return it == menuActions_.end() ? nullptr : it->second;
}

void TmainForm::showOnScreen() {
    // Filling the screen's free area first, so that the window is as large without a window
    // manager (which alone can maximise); its least size never exceeds a small or scaled screen.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        // Each dimension is limited separately: with 1366 by 660 free, the least size of 1024 by
        // 700 becomes 1024 by 660. This comes before setGeometry, which could not go below the old
        // minimum.
        setMinimumSize(minimumSize().boundedTo(area.size()));
        setGeometry(area);
    }
    showMaximized();
}

// Searches by caption, not by command: 用户信息 finds the button that runs 系统信息, while asking for 系统信息
// gives null.
QAction* TmainForm::toolbarAction(const QString& caption) const {
    auto it = toolActions_.find(caption);
    return it == toolActions_.end() ? nullptr : it->second;
}

QPushButton* TmainForm::pageButton(const QString& command) const {
    auto it = pageButtons_.find(command);
    return it == pageButtons_.end() ? nullptr : it->second;
}

bool TmainForm::requestExit() {
    if (exiting_) return true;
    if (!ui::askOkCancel(this, QStringLiteral("您确定退出本系统吗？"))) return false;
    // Set before the signal, so that a receiver that closes the window gets through closeEvent
    // without being asked again. It is not reset here, so later calls return true without a
    // question or a second signal.
    exiting_ = true;
    emit exitConfirmed();
    return true;
}

void TmainForm::closeEvent(QCloseEvent* event) {
    // The close box leads to the same question as requestExit; a refusal has to ignore the event,
    // or the window would close anyway.
    if (exiting_ || requestExit())
        event->accept();
    else
        event->ignore();
}
