/*
 * Collects the old, new and confirming passwords and passes them to changePassword() for one
 * operator. prepare() has to run before the window is shown, because it supplies the operator name
 * that save() uses and wipes whatever was typed earlier. save() accepts the dialog only when the
 * outcome is ok, so a refused change leaves it open.
 */
#include "maintenance/ggmm.h"

#include "maintenance/form_outcome.h"
#include "register/dialog_buttons.h"
#include "register/form_support.h"
#include "ui/enter_focus.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace c = czysz_controls;

TggmmForm::TggmmForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TggmmForm"));
    setWindowTitle(QStringLiteral("更改密码"));
    auto box = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(180);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    old_ = box(c::kOldPassword);
    new_ = box(c::kNewPassword);
    confirm_ = box(c::kConfirm);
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

void TggmmForm::prepare(const QString& operatorName) {
    operator_ = operatorName;
    for (QLineEdit* e : {old_, new_, confirm_}) e->clear();
    old_->setFocus();
}

void TggmmForm::save() {
    FormOutcome result;
    // When runGuarded() returns false, `result` may not have been filled in, so it is not applied
    // and the dialog stays open.
    if (!runGuarded(this, [&] {
            result = changePassword(dm_, operator_, old_->text(), new_->text(), confirm_->text());
        }))
        return;
    if (applyFormOutcome(this, result)) accept();
}
