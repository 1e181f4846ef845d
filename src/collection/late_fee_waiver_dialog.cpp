/*
 * Shows the current late fee and takes an amount to waive with its reason. The dialog keeps no
 * figures itself: setup() reads them from the FeeCollection it refers to, and confirm() passes the
 * entry to waiveLateFee(), whose outcome decides whether the dialog closes. setup() has to run
 * before each showing, because the constructor leaves the late fee label blank.
 */
#include "collection/late_fee_waiver_dialog.h"

#include "ui/form_support.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TjmznjForm::TjmznjForm(FeeCollection& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TjmznjForm"));
    setWindowTitle(QStringLiteral("减免滞纳金"));
    auto* v = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("滞纳金"), this);
    auto* grid = new QGridLayout(group);
    lateFee_ = new QLabel(group);
    waiver_ = new ui::MoneyEdit(group);
    waiver_->setObjectName(QStringLiteral("waiverEdit"));
    reason_ = new QLineEdit(group);
    reason_->setObjectName(QStringLiteral("reasonEdit"));
    reason_->setMaxLength(100);
    addCaptionedRows(grid, {{QStringLiteral("滞纳金："), lateFee_},
                            {QStringLiteral("减免金额："), waiver_},
                            {QStringLiteral("减免原因："), reason_}});
    v->addWidget(group);
    QPushButton* ok = addDialogButtons(this, v, QStringLiteral("确定"));
    connect(ok, &QPushButton::clicked, this, &TjmznjForm::confirm);
    setFixedSize(sizeHint());
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TjmznjForm::setup() {
    lateFee_->setText(logic_.figures().lateFee.toString() + QStringLiteral(" 元"));
    // Starts from the waiver already in force, so confirming again does not silently reset the
    // amount to zero.
    waiver_->setMoney(logic_.figures().lateFeeWaived);
    reason_->clear();
    waiver_->setFocus();
}

void TjmznjForm::confirm() {
    const Outcome o = logic_.waiveLateFee(waiver_->moneyOrZero(), reason_->text());
    // A refusal leaves the dialog open with both entries intact for correction.
    if (!o.ok) {
        ui::showOutcome(this, o);
        return;
    }
    accept();
}
