/*
 * Takes the number and asking prices of a parking space and passes them to ParkingList::addSpace,
 * whose outcome decides what happens next. A refusal leaves the dialog open with its entries,
 * while a success asks whether to add another space. setup() empties the boxes and belongs before
 * each showing, since a reused dialog still holds its last entries.
 */
#include "services/add_space_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "services/parking.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaddcwForm::TaddcwForm(parking::ParkingList& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TaddcwForm"));
    setWindowTitle(QStringLiteral("增加车位"));
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("Edit_cwbh"));
    ui::mapField(this, parking::SpaceField::Number, number_);
    sale_ = new ui::MoneyEdit(this);
    sale_->setObjectName(QStringLiteral("Edit_ysjg"));
    rent_ = new ui::MoneyEdit(this);
    rent_->setObjectName(QStringLiteral("Edit_yzjg"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {{QStringLiteral("车位编号："), number_},
                            {QStringLiteral("预售价格："), sale_},
                            {QStringLiteral("预租价格："), rent_}});
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { confirm(); }).ok;
    ui::EnterMovesFocus::install(this);
    setFixedSize(300, 170);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TaddcwForm::setup() {
    number_->clear();
    sale_->setMoney(Money());
    rent_->setMoney(Money());
    number_->setFocus();
}

void TaddcwForm::confirm() {
    Outcome o;
    // When the guarded call fails, the outcome was not filled in, so it must not be read.
    if (!runGuarded(this, [&] { o = logic_.addSpace(number_->text(), sale_->moneyOrZero(), rent_->moneyOrZero()); }))
        return;
    if (!o.ok) {
        ui::showOutcome(this, o);
        return;
    }
    if (ui::askOkCancel(this, o.message)) {
        // Only the number is cleared, so several spaces at the same prices need just a new number
        // each.
        number_->clear();
        number_->setFocus();
    } else {
        accept();
    }
}
