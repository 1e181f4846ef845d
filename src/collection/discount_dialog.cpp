/*
 * Asks for a discount on the ticked fees and hands it to FeeCollection, which checks it and works
 * out the new amount due. setup() must run before each showing, as it copies the current total
 * into the labels and resets the entry.
 */
#include "collection/discount_dialog.h"

#include "ui/form_support.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace collection {

TyhxxForm::TyhxxForm(FeeCollection& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(QStringLiteral("优惠"));
    auto* v = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("优惠信息"), this);
    auto* grid = new QGridLayout(group);
    payable_ = new QLabel(group);
    limit_ = new QLabel(group);
    discount_ = new ui::MoneyEdit(group);
    discount_->setObjectName(QStringLiteral("discountEdit"));
    // Refusals from applyDiscount() name this field, which ties them to the box.
    ui::mapField(this, CollectionField::Discount, discount_);
    addCaptionedRows(grid, {{QStringLiteral("应付金额："), payable_},
                            {QStringLiteral("优惠权限："), limit_},
                            {QStringLiteral("优惠金额："), discount_}});
    v->addWidget(group);
    QPushButton* ok = addDialogButtons(this, v, QStringLiteral("确定"));
    connect(ok, &QPushButton::clicked, this, &TyhxxForm::confirm);
    // The amount is the one thing to type: Enter in it is 确定.
    connect(discount_, &QLineEdit::returnPressed, this, &TyhxxForm::confirm);
    setFixedSize(sizeHint());
}

void TyhxxForm::setup() {
    const QString selected = logic_.figures().selectedTotal.toString();
    payable_->setText(selected);
    // The limit is the whole selected total, without the late fee: with 120.00 selected, 120.00 is
    // accepted and 120.01 refused.
    limit_->setText(selected + QStringLiteral(" 元"));
    discount_->setMoney(Money());
    discount_->setFocus();
}

void TyhxxForm::confirm() {
    const Outcome o = logic_.applyDiscount(discount_->moneyOrZero());
    // A refused amount leaves the dialog open and the collection's figures unchanged.
    if (!o.ok) {
        ui::showOutcome(this, o);
        return;
    }
    accept();
}

}  // namespace collection
