#include "maintenance/sms_window.h"

#include "estate/estate_datasets.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/query_window.h"
#include "storage/zavuriDM.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton* namedButton(QWidget* parent, const QString& caption, const QString& objectName) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* namedBox(QWidget* parent, const QString& objectName, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setFixedWidth(width);
    return box;
}

QLabel* hint(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

}  // namespace

TfsdxForm::TfsdxForm(TzavuriDMForm& dm, const QString& iniPath, const QString& gatewayUrl,
                     const QString& signature, QWidget* parent)
    : QDialog(parent), logic_(dm, iniPath, gatewayUrl, signature) {
    setObjectName(QStringLiteral("TfsdxForm"));
    setWindowTitle(QStringLiteral("发送短信"));
    resize(1000, 600);

    pages_ = new QTabWidget(this);

    // To owners.
    ownerPage_ = new QWidget(pages_);
    QGroupBox* treeGroup = makeEstateTreeGroup(ownerPage_, &tree_);
    state_ = new QComboBox(ownerPage_);
    state_->setObjectName(QStringLiteral("ComboBox_fwzt"));
    state_->addItems(SmsMessaging::houseStateChoices());
    houseNumber_ = namedBox(ownerPage_, QStringLiteral("Edit_mph"), 100);
    ui::mapField(this, SmsField::HouseNumber, houseNumber_);
    ownerName_ = namedBox(ownerPage_, QStringLiteral("Edit_yzmc"), 100);
    ui::mapField(this, SmsField::OwnerName, ownerName_);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("房屋状态："), ownerPage_));
    filters->addWidget(state_);
    filters->addWidget(new QLabel(QStringLiteral("门牌编号："), ownerPage_));
    filters->addWidget(houseNumber_);
    filters->addWidget(new QLabel(QStringLiteral("业主名称："), ownerPage_));
    filters->addWidget(ownerName_);
    auto* searchButton = namedButton(ownerPage_, QStringLiteral("查询"), QStringLiteral("Button_cx"));
    auto* takeButton = namedButton(ownerPage_, QStringLiteral("发送短信"), QStringLiteral("Button_yzfs"));
    filters->addWidget(searchButton);
    filters->addWidget(takeButton);
    filters->addStretch();
    grid_ = ui::makeReadOnlyGrid(ownerPage_, QStringLiteral("DBGrid_yzxx"), ADODS_yzxx(dm));
    grid_->setColumnLayout({QStringLiteral("银行帐号"), QStringLiteral("帐号姓名")},
                           {70, 70, 80, 100, 70, 70, 60, 50, 50, 50, 70, 70, 80, 80, 120, 70, 150});
    tintVacantRows(grid_);
    grid_->stripedDelegate()->setStriped(false);  // the cell rules and the selected cell, no row shading
    auto* right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(grid_);
    auto* ownerLayout = new QHBoxLayout(ownerPage_);
    ownerLayout->addWidget(treeGroup);
    ownerLayout->addLayout(right, 1);
    pages_->addTab(ownerPage_, QStringLiteral("给业主发送短信"));

    // Typed numbers.
    numbersPage_ = new QWidget(pages_);
    numbers_ = new QPlainTextEdit(numbersPage_);
    numbers_->setObjectName(QStringLiteral("Memo_sjh"));
    ui::mapField(this, SmsField::Numbers, numbers_);
    auto* checkLink = new QLabel(QStringLiteral("<a href=\"check\">检查手机号</a>"), numbersPage_);
    checkLink->setObjectName(QStringLiteral("Label_jcsjh"));
    content_ = new QPlainTextEdit(numbersPage_);
    content_->setObjectName(QStringLiteral("Memo_dxnr"));
    ui::mapField(this, SmsField::Content, content_);
    signature_ = namedBox(numbersPage_, QStringLiteral("Edit_qm"), 120);
    ui::mapField(this, SmsField::Signature, signature_);
    auto* sendButton = namedButton(numbersPage_, QStringLiteral("发送短信"), QStringLiteral("Button_fs"));

    auto* numbersGroup = new QGroupBox(QStringLiteral("输入要发送的手机号码"), numbersPage_);
    auto* ng = new QVBoxLayout(numbersGroup);
    ng->addWidget(numbers_);
    ng->addWidget(hint(numbersGroup, QStringLiteral("提示：一个手机号一行，手机号前请不要加0，否则发送不成功。")));
    ng->addWidget(checkLink);
    auto* contentGroup = new QGroupBox(QStringLiteral("发送内容"), numbersPage_);
    auto* cg = new QGridLayout(contentGroup);
    cg->addWidget(content_, 0, 0, 3, 1);
    cg->addWidget(new QLabel(QStringLiteral("设置签名："), contentGroup), 0, 1);
    cg->addWidget(signature_, 0, 2);
    cg->addWidget(sendButton, 1, 1, 1, 2);
    cg->addWidget(hint(contentGroup, QStringLiteral("提示：1、短信内容以签名为结束，如“【青禾软件】”，不加签名，短信将发送不成功；"
                                                    "短信最多输入70个文字（含签名，括号也算）；")),
                  3, 0, 1, 3);
    cg->addWidget(hint(contentGroup, QStringLiteral("2、此平台仅用于发送通知、提醒、物流、验证码等信息，杜绝发送一切商业广告。"
                                                    "以免您误发广告给您关停帐号，带来金额损失。")),
                  4, 0, 1, 3);
    auto* numbersLayout = new QHBoxLayout(numbersPage_);
    numbersLayout->addWidget(numbersGroup, 1);
    numbersLayout->addWidget(contentGroup, 2);
    pages_->addTab(numbersPage_, QStringLiteral("自定义号码发送短信"));

    // Account.
    accountPage_ = new QWidget(pages_);
    auto* loginGroup = new QGroupBox(QStringLiteral("用户登录"), accountPage_);
    account_ = namedBox(loginGroup, QStringLiteral("Edit_zh"), 160);
    ui::mapField(this, SmsField::Account, account_);
    password_ = namedBox(loginGroup, QStringLiteral("Edit_mm"), 160);
    ui::mapField(this, SmsField::Password, password_);
    password_->setEchoMode(QLineEdit::Password);
    result_ = new QLabel(loginGroup);
    result_->setObjectName(QStringLiteral("Label_jg"));
    auto* loginButton = namedButton(loginGroup, QStringLiteral("登录"), QStringLiteral("Button_dl"));
    auto* logoutButton = namedButton(loginGroup, QStringLiteral("注销"), QStringLiteral("Button_zx"));
    auto* lg = new QGridLayout(loginGroup);
    lg->addWidget(new QLabel(QStringLiteral("用户帐号："), loginGroup), 0, 0);
    lg->addWidget(account_, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("用户密码："), loginGroup), 1, 0);
    lg->addWidget(password_, 1, 1);
    lg->addWidget(result_, 2, 0, 1, 2);
    auto* lb = new QHBoxLayout;
    lb->addWidget(loginButton);
    lb->addWidget(logoutButton);
    lg->addLayout(lb, 3, 0, 1, 2);
    if (isPlainHttpGateway(gatewayUrl)) {
        // The account's password would cross the line readable by anyone on the way.
        auto* plain = hint(loginGroup, kPlainHttpWarning);
        plain->setObjectName(QStringLiteral("Label_http"));
        lg->addWidget(plain, 4, 0, 1, 2);
    }
    auto* accountLayout = new QVBoxLayout(accountPage_);
    accountLayout->addWidget(loginGroup, 0, Qt::AlignCenter);
    pages_->addTab(accountPage_, QStringLiteral("用户管理"));

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setStyleSheet(QStringLiteral("color: blue; padding-top: 4px;"));
        panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        panel->setMinimumWidth(i == 3 ? 0 : 200);
        status->addWidget(panel, i == 3 ? 1 : 0);
        panels_.append(panel);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(status);

    for (QWidget* box : std::initializer_list<QWidget*>{numbers_, content_, signature_, houseNumber_, ownerName_})
        ui::usePreferredInputMethod(box);

    connect(tree_, &QTreeWidget::itemClicked, this, &TfsdxForm::treeClicked);
    connect(state_, &QComboBox::currentIndexChanged, this, &TfsdxForm::stateChanged);
    connect(searchButton, &QPushButton::clicked, this, &TfsdxForm::search);
    connect(takeButton, &QPushButton::clicked, this, &TfsdxForm::takeOwnerNumbers);
    connect(checkLink, &QLabel::linkActivated, this, &TfsdxForm::checkNumbers);
    connect(sendButton, &QPushButton::clicked, this, &TfsdxForm::send);
    connect(loginButton, &QPushButton::clicked, this, &TfsdxForm::login);
    connect(logoutButton, &QPushButton::clicked, this, &TfsdxForm::logout);
}

QPushButton* TfsdxForm::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

bool TfsdxForm::prepare() {
    account_->setText(logic_.account());
    password_->setText(logic_.password());
    signature_->setText(logic_.signature());
    numbers_->clear();
    houseNumber_->clear();
    ownerName_->clear();
    result_->clear();
    content_->setPlainText(logic_.messageStart());
    {
        const QSignalBlocker block(state_);
        state_->setCurrentIndex(0);
    }
    showStatus();
    pages_->setCurrentWidget(accountPage_);
    return runGuarded(this, [this] {
        fillEstateBuildingTree(tree_, loadEstateBuildingTree(logic_.dm()));
        logic_.openWindow();
    });
}

void TfsdxForm::done(int result) {
    runGuarded(this, [this] { logic_.closeWindow(signature_->text()); });
    QDialog::done(result);
}

void TfsdxForm::showStatus() {
    const QStringList texts = logic_.statusTexts();
    for (int i = 0; i < panels_.size(); ++i) panels_[i]->setText(texts.value(i));
}

void TfsdxForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    runGuarded(this, [&] { logic_.filterByTreeNode(item->text(0), item->parent() == nullptr); });
}

void TfsdxForm::stateChanged() {
    runGuarded(this, [this] { logic_.filterByState(state_->currentText()); });
}

void TfsdxForm::search() {
    runGuarded(this, [this] { logic_.search(state_->currentText(), houseNumber_->text(), ownerName_->text()); });
}

void TfsdxForm::takeOwnerNumbers() {
    runGuarded(this, [this] {
        numbers_->setPlainText(logic_.appendOwnerMobiles(numbers_->toPlainText()));
        pages_->setCurrentWidget(numbersPage_);
    });
}

void TfsdxForm::checkNumbers() {
    const auto check = logic_.checkNumbers(numbers_->toPlainText());
    if (check.selectionStart >= 0) {
        QTextCursor cursor(numbers_->document());
        cursor.setPosition(check.selectionStart);
        cursor.setPosition(check.selectionStart + check.selectionLength, QTextCursor::KeepAnchor);
        numbers_->setTextCursor(cursor);
    }
    ui::showOutcome(this, check.outcome);
}

void TfsdxForm::login() {
    runGuarded(this, [this] {
        const auto result = logic_.login(account_->text(), password_->text());
        if (!result.resultLabel.isEmpty()) result_->setText(result.resultLabel);
        ui::showOutcome(this, result.outcome);
        showStatus();
    });
}

void TfsdxForm::logout() {
    result_->setText(logic_.logout());
    account_->clear();
    password_->clear();
    showStatus();
}

void TfsdxForm::send() {
    runGuarded(this, [this] {
        const auto result = logic_.send(numbers_->toPlainText(), content_->toPlainText());
        if (result.showAccountPage) pages_->setCurrentWidget(accountPage_);
        ui::showOutcome(this, result.outcome);
        ui::showOutcome(this, result.balanceOutcome);
        showStatus();
    });
}
