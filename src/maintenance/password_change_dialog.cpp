/*
 * Lets the operator named in prepare() replace their password after typing the old one. The checks
 * and the update are made by changePassword(); the dialog passes the texts on untouched and
 * applies the FormOutcome to the boxes mapped in the constructor. prepare() has to come before
 * each showing, since it sets whose password is changed and empties the boxes.
 */
#include "maintenance/password_change_dialog.h"

#include "maintenance/dialog_support.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


TggmmForm::TggmmForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TggmmForm"));
    setWindowTitle(QStringLiteral("更改密码"));
    old_ = addNamedBox(this, QStringLiteral("Edit_ymm"), 180, true);
    ui::mapField(this, OperatorField::OldPassword, old_);
    new_ = addNamedBox(this, QStringLiteral("Edit_xmm"), 180, true);
    ui::mapField(this, OperatorField::NewPassword, new_);
    confirm_ = addNamedBox(this, QStringLiteral("Edit_qrmm"), 180, true);
    ui::mapField(this, OperatorField::Confirm, confirm_);
    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {{QStringLiteral("原密码："), old_},
                            {QStringLiteral("新密码："), new_},
                            {QStringLiteral("确认密码："), confirm_}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

// The name is kept until save() uses it, so a later change of the current operator does not reach
// a dialog already prepared.
void TggmmForm::prepare(const QString& operatorName) {
    operator_ = operatorName;
    for (QLineEdit* e : {old_, new_, confirm_}) e->clear();
    old_->setFocus();
}

void TggmmForm::save() {
    FormOutcome result;
    if (!runGuarded(this, [&] {
            result = changePassword(dm_, operator_, old_->text(), new_->text(), confirm_->text());
        }))
        return;
    // Accepts only when the outcome lets it; after a wrong old password, for example, the dialog
    // stays open for another try.
    if (applyFormOutcome(this, result)) accept();
}
