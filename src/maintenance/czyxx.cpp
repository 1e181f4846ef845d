/*
 * Collects a name and a password typed twice, and hands them to the OperatorAdmin shared with the
 * operator window. The dialog is built once and reused, so prepare() must run before each showing.
 * It closes itself when the addition succeeds.
 */
#include "maintenance/czyxx.h"

#include "maintenance/dialog_support.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace c = czysz_controls;

TczyxxForm::TczyxxForm(OperatorAdmin& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TczyxxForm"));
    setWindowTitle(QStringLiteral("操作人员"));
    name_ = addNamedBox(this, c::kOperatorName, 180);
    password_ = addNamedBox(this, c::kPassword, 180, true);
    confirm_ = addNamedBox(this, c::kConfirm, 180, true);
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
    // Without this, the name and passwords of the previous addition would still be in the boxes.
    for (QLineEdit* e : {name_, password_, confirm_}) e->clear();
    name_->setFocus();
}

void TczyxxForm::save() {
    FormOutcome result;
    // The texts go over as typed; this dialog makes no checks of its own.
    if (!runGuarded(this, [&] { result = logic_.addOperator(name_->text(), password_->text(), confirm_->text()); }))
        return;
    // A refused entry leaves the dialog open with its texts, so the user can correct them.
    if (applyFormOutcome(this, result)) accept();
}
