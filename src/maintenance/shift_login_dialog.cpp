/*
 * Builds the shift change window and runs the login. prepare must succeed before the window is
 * shown, since it loads the operator names and clears the last password. login passes the chosen
 * name and the password to shiftLogin; a failure leaves the window open, while success emits
 * operatorChanged and closes it.
 */
#include "maintenance/shift_login_dialog.h"

#include "maintenance/dialog_support.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


ThbdlForm::ThbdlForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("ThbdlForm"));
    setWindowTitle(QStringLiteral("换班登录"));
    operators_ = new QComboBox(this);
    operators_->setObjectName(QStringLiteral("ComboBox_czry"));
    ui::mapField(this, OperatorField::ShiftOperator, operators_);
    operators_->setEditable(false);
    operators_->setMinimumWidth(180);
    password_ = addNamedBox(this, QStringLiteral("Edit_yhmm"), 180, true);
    ui::mapField(this, OperatorField::ShiftPassword, password_);
    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {{QStringLiteral("操作人员："), operators_}, {QStringLiteral("用户密码："), password_}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    login_ = addDialogButtons(this, layout, QStringLiteral("登录"));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires on the user's choice, not on setCurrentIndex, so prepare can select the
    // first name and leave the focus on the list.
    connect(operators_, &QComboBox::activated, this, [this] { password_->setFocus(); });
    connect(login_, &QPushButton::clicked, this, &ThbdlForm::login);
    ui::EnterMovesFocus::install(this);
}

bool ThbdlForm::prepare() {
    operators_->clear();
    password_->clear();
    if (!runGuarded(this, [&] { operators_->addItems(shiftOperatorNames(dm_)); })) return false;
    operators_->setCurrentIndex(operators_->count() > 0 ? 0 : -1);
    operators_->setFocus();
    return true;
}

void ThbdlForm::login() {
    // With no operator selected, shiftLogin gets an empty name.
    const QString name = operators_->currentIndex() < 0 ? QString() : operators_->currentText();
    FormOutcome result;
    if (!runGuarded(this, [&] { result = shiftLogin(dm_, name, password_->text()); })) return;
    if (!applyFormOutcome(this, result)) return;
    // Sent before accept(), so directly connected receivers have the new name by the time the
    // window closes.
    emit operatorChanged(name);
    accept();
}
