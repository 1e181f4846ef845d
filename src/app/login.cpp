/*
 * Builds the login dialog and passes its input to LoginLogic. loadOperators must run before a
 * login, because the constructor leaves the list empty. The chosen name travels through the shared
 * current operator: filling the list or picking an entry sets it, and tryLogin reads it back
 * instead of the combo box. A successful login only emits loggedIn, so hiding this window is left
 * to the receiver; closing it emits closing.
 */
#include "app/login.h"

#include "app/pictures.h"
#include "common/current_operator.h"
#include "storage/errors.h"
#include "ui/message_box.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TLoginForm::TLoginForm(TzavuriDMForm& dm, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      logic_(dm) {
    setObjectName(QStringLiteral("loginForm"));
    setWindowTitle(QStringLiteral("欢迎使用青禾物业管理系统"));
    setWindowIcon(pictures::applicationIcon());
    setModal(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(12);

    auto* header = new QLabel(this);
    header->setPixmap(pictures::bannerBackground(420, 78));
    header->setFixedSize(420, 78);
    root->addWidget(header);

    auto* form = new QGridLayout;
    form->setContentsMargins(48, 6, 48, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    form->addWidget(new QLabel(QStringLiteral("操作人员"), this), 0, 0, Qt::AlignRight);
    operators_ = new QComboBox(this);
    operators_->setObjectName(QStringLiteral("operatorList"));
    ui::mapField(this, LoginField::OperatorList, operators_);
    operators_->setEditable(false);
    operators_->setMinimumWidth(200);
    form->addWidget(operators_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("用户密码"), this), 1, 0, Qt::AlignRight);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("passwordBox"));
    ui::mapField(this, LoginField::Password, password_);
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // echoes "*"
    form->addWidget(password_, 1, 1);
    root->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(48, 0, 48, 0);
    buttons->addStretch(1);
    login_ = new QPushButton(QStringLiteral("用户登录"), this);
    login_->setDefault(true);
    login_->setAutoDefault(true);
    close_ = new QPushButton(QStringLiteral("关闭系统"), this);
    close_->setAutoDefault(false);
    buttons->addWidget(login_);
    buttons->addWidget(close_);
    buttons->addStretch(1);
    root->addLayout(buttons);

    auto* notePanel = new QFrame(this);
    notePanel->setFrameShape(QFrame::StyledPanel);
    notePanel->setStyleSheet(QStringLiteral("QFrame { background: #fbf7e4; border: 1px solid #d9cf9c; }"));
    auto* noteLayout = new QHBoxLayout(notePanel);
    noteLayout->setContentsMargins(8, 5, 8, 5);
    auto* note = new QLabel(QStringLiteral("系统超级用户初始密码为\"7342\"，请更改此密码。"), notePanel);
    note->setStyleSheet(QStringLiteral("border: none; color: #7a4b00;"));
    noteLayout->addWidget(note, 0, Qt::AlignCenter);
    auto* noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(16, 0, 16, 0);
    noteRow->addWidget(notePanel);
    root->addLayout(noteRow);

    // activated fires for the user's own choice and not for setCurrentIndex, which is why
    // loadOperators and tryLogin set the current operator themselves.
    connect(operators_, &QComboBox::activated, this, [this](int index) {
        setCurrentOperator(operators_->itemText(index));
        password_->setFocus();
    });
    connect(login_, &QPushButton::clicked, this, &TLoginForm::tryLogin);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    // Measured last, once the layout holds every row. The width is at least that of the header
    // picture: a hint of 380 by 300 gives 420 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void TLoginForm::loadOperators() {
    operators_->clear();
    operators_->addItems(logic_.operatorNames());
    if (operators_->count() > 0) {
        operators_->setCurrentIndex(0);
        setCurrentOperator(operators_->itemText(0));
    } else {
        // With no names to offer, an operator left from an earlier login must not stay current, or
        // tryLogin would test the password against that name.
        setCurrentOperator(QString());
    }
    password_->clear();
}

void TLoginForm::tryLogin() {
    try {
        const Outcome o = logic_.login(currentOperator(), password_->text());
        if (!o.ok) {
            // An unknown name is dropped from both the list and the current operator, so the next
            // try needs a new choice. Other failures keep the operator and empty only the
            // password.
            if (o.focus == LoginField::OperatorList) {
                operators_->setCurrentIndex(-1);
                setCurrentOperator(QString());
            } else {
                password_->clear();
            }
            ui::showOutcome(this, o);
            return;
        }
        // Emptied before the signal, so the password is gone from the box by the time a receiver
        // acts on the login.
        password_->clear();
        emit loggedIn();
    } catch (const AppError& e) {
        ui::showError(this, e.message());
    }
}

void TLoginForm::showCentred() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    password_->setFocus();
}

// Does not call QDialog's version, which would itself call reject and so lead back to close.
void TLoginForm::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closing();
}

// QDialog's own reject hides the dialog without running closeEvent; through close, Esc emits
// closing as well.
void TLoginForm::reject() { close(); }
