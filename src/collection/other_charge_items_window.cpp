/*
 * Builds the dialog that maintains the items offered for other charges. prepare has to run before
 * the dialog is shown, as it reads the list and clears the boxes; addItem and deleteItem then work
 * on the same dataset that the grid displays. Adding goes through addOtherItem, while deleting
 * acts on the dataset directly.
 */
#include "collection/other_charge_items_window.h"

#include "collection/collection_datasets.h"
#include "collection/other_charge.h"
#include "ui/form_support.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/dialog_buttons.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfxmcForm::TfxmcForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfxmcForm"));
    setWindowTitle(QStringLiteral("费项名称"));
    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), ADODS_qtfxmc(dm));
    grid_->setColumnLayout({QStringLiteral("编号")}, {160, 116});
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit_fxmc"));
    // Links the ItemName refusal of addOtherItem to this box, so that a blank name can bring the
    // focus back here.
    ui::mapField(this, OtherChargeField::ItemName, name_);
    amount_ = new ui::MoneyEdit(this);
    amount_->setObjectName(QStringLiteral("CurrencyEdit1"));
    auto* boxes = new QGridLayout;
    addCaptionedRows(boxes, {{QStringLiteral("费项名称："), name_}, {QStringLiteral("费项金额："), amount_}});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addRowButton(this, buttons, QStringLiteral("增加")), &QPushButton::clicked, this, &TfxmcForm::addItem);
    connect(addRowButton(this, buttons, QStringLiteral("删除")), &QPushButton::clicked, this, &TfxmcForm::deleteItem);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    setFixedSize(330, 330);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TfxmcForm::prepare() {
    name_->clear();
    amount_->clear();
    return runGuarded(this, [this] {
        Dataset* ds = ADODS_qtfxmc(dm_);
        // A list left open from an earlier visit is read again, so changes made elsewhere
        // meanwhile show up.
        if (ds->isOpen()) ds->reopen(); else ds->open();
    });
}

void TfxmcForm::addItem() {
    runGuarded(this, [this] {
        const Outcome o = addOtherItem(dm_, name_->text(), amount_->moneyOrZero());
        ui::showOutcome(this, o);
        // After a refusal the typed values stay for correction; only a stored item clears the
        // boxes for the next one.
        if (!o.ok) return;
        name_->clear();
        amount_->clear();
        name_->setFocus();
    });
}

void TfxmcForm::deleteItem() {
    Dataset* ds = ADODS_qtfxmc(dm_);
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    if (!ui::askOkCancel(this, QStringLiteral("真的要删除吗？"))) return;
    // remove takes no key: it acts on the dataset's current row.
    runGuarded(this, [ds] { ds->remove(); });
}
