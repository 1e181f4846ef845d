/*
 * Collects a name and a password typed twice, and has OperatorAdmin create the operator. The
 * dialog checks nothing itself: addOperator() decides, and its FormOutcome names the fields to
 * focus or clear, which the constructor has mapped to the boxes. prepare() belongs before each
 * showing, because the dialog object is reused and would still hold the last entries.
 */
#include "maintenance/new_operator_dialog.h"

#include "maintenance/dialog_support.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>


TczyxxForm::TczyxxForm(OperatorAdmin& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TczyxxForm"));
    setWindowTitle(QStringLiteral("操作人员"));
    name_ = addNamedBox(this, QStringLiteral("Edit_czry"), 180);
    ui::mapField(this, OperatorField::OperatorName, name_);
    password_ = addNamedBox(this, QStringLiteral("Edit_czmm"), 180, true);
    ui::mapField(this, OperatorField::Password, password_);
    confirm_ = addNamedBox(this, QStringLiteral("Edit_qrmm"), 180, true);
    ui::mapField(this, OperatorField::Confirm, confirm_);
    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {{QStringLiteral("操作人员："), name_},
                            {QStringLiteral("操作密码："), password_},
                            {QStringLiteral("确认密码："), confirm_}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TczyxxForm::prepare() {
    for (QLineEdit* e : {name_, password_, confirm_}) e->clear();
    name_->setFocus();
}

// The dialog stays open when the call fails and when the outcome is not accepted, so the entries
// can be corrected and tried again.
void TczyxxForm::save() {
    FormOutcome result;
    if (!runGuarded(this, [&] { result = logic_.addOperator(name_->text(), password_->text(), confirm_->text()); }))
        return;
    if (applyFormOutcome(this, result)) accept();
}
