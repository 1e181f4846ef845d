/*
 * Lets the operator correct the quantity and amount of the batch's current share row. The caller
 * runs setup first, which copies the row into the fields, and confirm hands both values back to
 * the batch logic. The two are independent: changing one does not recalculate the other.
 */
#include "billing/shared_usage_dialog.h"

#include "billing/fee_batch.h"
#include "common/money.h"
#include "common/decimal_text.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/key_filters.h"
#include "ui/money_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TxggtlForm::TxggtlForm(FeeBatch& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TxggtlForm"));
    setWindowTitle(QStringLiteral("修改公摊量"));
    auto* grid = new QGridLayout;
    auto shown = [&](const char* caption, int row) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        auto* value = new QLabel(this);
        value->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        grid->addWidget(value, row, 1);
        return value;
    };
    building_ = shown("所属楼宇：", 0);
    house_ = shown("门 牌 号：", 1);
    owner_ = shown("业主姓名：", 2);
    quantity_ = new QLineEdit(this);
    ui::allowAreaOnly(quantity_);
    amount_ = new ui::MoneyEdit(this);
    // splitEvenly gives negative shares for a negative cost, so the field has to accept them.
    amount_->setAllowNegative(true);
    grid->addWidget(new QLabel(QStringLiteral("分 摊 量："), this), 3, 0);
    grid->addWidget(quantity_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("分摊金额："), this), 4, 0);
    grid->addWidget(amount_, 4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { confirm(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

// False means there is no current share; the fields then stay unfilled and the dialog has nothing
// to edit.
bool TxggtlForm::setup() {
    const std::optional<FeeBatch::ShareView> share = logic_.currentShare();
    if (!share) return false;
    building_->setText(share->building);
    house_->setText(share->house);
    owner_->setText(share->owner);
    quantity_->setText(formatNumber(share->quantity));
    amount_->setMoney(share->amount);
    return true;
}

void TxggtlForm::confirm() {
    const QString text = quantity_->text().trimmed();
    // Empty text and text that does not parse both become 0 and are not refused.
    const double quantity = text.isEmpty() ? 0.0 : parseDecimalText(text).value_or(0.0);
    // The dialog closes only when the write went through; otherwise it stays open with the typed
    // values.
    if (runGuarded(this, [&] { logic_.setCurrentShare(quantity, amount_->moneyOrZero()); })) accept();
}
