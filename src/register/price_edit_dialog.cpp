/*
 * Shows a fee item's code and name as labels beside one editable price, and passes the new price
 * to FeeSetup. Call setTarget before showing the dialog, because save() sends the stored target
 * along with the price in the box.
 */
#include "register/price_edit_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "register/price_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TxgdjForm::TxgdjForm(FeeSetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TxgdjForm"));
    setWindowTitle(QStringLiteral("修改单价"));
    code_ = new QLabel(this);
    name_ = new QLabel(this);
    price_ = new PriceEdit(this);
    price_->setObjectName(QStringLiteral("Edit_dwjg"));
    ui::mapField(this, FeeItemField::NewPrice, price_);
    price_->setMinimumWidth(180);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("费项编号："), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("费项名称："), this), 1, 0);
    grid->addWidget(name_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位价格："), this), 2, 0);
    grid->addWidget(price_, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    // The dialog follows the layout's size hint, so it grows when setTarget puts in a longer name,
    // and it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

void TxgdjForm::setTarget(const PriceTarget& target) {
    target_ = target;
    code_->setText(target.code);
    name_->setText(target.name);
    price_->setPrice(target.price);
    price_->setFocus();
}

void TxgdjForm::save() {
    Outcome outcome;
    // An unparsable price goes on as nullopt, and changePrice decides the outcome.
    if (!runGuarded(this, [&] { outcome = logic_.changePrice(target_, price_->price()); })) return;
    ui::showOutcome(this, outcome);
    // A refusal leaves the dialog open with the typed price.
    if (outcome.ok) accept();
}
