/*
 * Runs the window in which an other charge is taken. prepare or prepareForOwner resets the boxes
 * through reset, and has to come before the window is shown because the lists are filled there.
 * Leaving the house box looks up the payer, choosing an item proposes its amount, and a change in
 * either amount recomputes the change. save gathers the boxes into one OtherChargeInput, asks,
 * writes through saveOtherCharge and can then preview the bill. The item and query dialogs are
 * children that are prepared anew each time they are opened.
 */
#include "collection/other_charge_window.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "estate/lookup_lists.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "storage/sql_helpers.h"
#include "collection/collection_reports.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/dialog_buttons.h"
#include "collection/other_charge_items_window.h"
#include "collection/other_charge_query_window.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// ------------------------------------------------------------------------ charge window

TlssfForm::TlssfForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TlssfForm"));
    setWindowTitle(QStringLiteral("其它收费"));
    auto* group = new QGroupBox(QStringLiteral("交费信息"), this);
    house_ = new QLineEdit(group);
    house_->setObjectName(QStringLiteral("Edit1"));
    ui::mapField(this, OtherChargeField::House, house_);
    // The house number is looked up when the focus leaves the box, which eventFilter watches for.
    house_->installEventFilter(this);
    payer_ = new QLineEdit(group);
    payer_->setObjectName(QStringLiteral("Edit2"));
    ui::mapField(this, OtherChargeField::Payer, payer_);
    items_ = new QComboBox(group);
    items_->setObjectName(QStringLiteral("ComboBox1"));
    ui::mapField(this, OtherChargeField::Item, items_);
    auto* itemButton = new QPushButton(QStringLiteral("设置"), group);
    itemButton->setToolTip(QStringLiteral("费项名称设置：增加其它收费的费项"));
    auto* itemRow = new QWidget(group);
    auto* itemLayout = new QHBoxLayout(itemRow);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(items_, 1);
    itemLayout->addWidget(itemButton);
    methods_ = new QComboBox(group);
    methods_->setObjectName(QStringLiteral("ComboBox2"));
    due_ = new ui::MoneyEdit(group);
    due_->setObjectName(QStringLiteral("CurrencyEdit1"));
    ui::mapField(this, OtherChargeField::Due, due_);
    paid_ = new ui::MoneyEdit(group);
    paid_->setObjectName(QStringLiteral("CurrencyEdit2"));
    ui::mapField(this, OtherChargeField::Paid, paid_);
    change_ = new QLabel(QStringLiteral("0.00"), group);
    change_->setObjectName(QStringLiteral("Label9"));
    remark_ = new QPlainTextEdit(group);
    remark_->setObjectName(QStringLiteral("Memo1"));
    remark_->setFixedHeight(60);
    auto* grid = new QGridLayout(group);
    addCaptionedRows(grid, {{QStringLiteral("业主门牌："), house_},
                            {QStringLiteral("业主姓名："), payer_},
                            {QStringLiteral("费项名称："), itemRow},
                            {QStringLiteral("收款方式："), methods_},
                            {QStringLiteral("应收金额："), due_},
                            {QStringLiteral("支付金额："), paid_},
                            {QStringLiteral("找零:"), change_},
                            {QStringLiteral("备注信息："), remark_}});
    print_ = new QCheckBox(QStringLiteral("打印收款单"), this);
    print_->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addStretch();
    auto* ok = addRowButton(this, buttons, QStringLiteral("确定"));
    auto* cancel = addRowButton(this, buttons, QStringLiteral("取消"));
    auto* query = addRowButton(this, buttons, QStringLiteral("收费查询"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in a text box would
    // press one of them. Here Enter has to move the focus instead.
    for (QPushButton* b : {ok, cancel, query, itemButton}) b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(392, 362);

    fxmc_ = new TfxmcForm(dm, this);
    qtsfcx_ = new TqtsfcxForm(dm, this);
    connect(items_, &QComboBox::currentIndexChanged, this, &TlssfForm::itemChanged);
    connect(due_, &QLineEdit::textChanged, this, &TlssfForm::amountsChanged);
    connect(paid_, &QLineEdit::textChanged, this, &TlssfForm::amountsChanged);
    connect(itemButton, &QPushButton::clicked, this, &TlssfForm::openItems);
    connect(ok, &QPushButton::clicked, this, &TlssfForm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(query, &QPushButton::clicked, this, &TlssfForm::openQuery);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Only observes: the event still goes to the base class, so the box handles its loss of focus as
// usual.
bool TlssfForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == house_ && event->type() == QEvent::FocusOut) houseLeft();
    return QDialog::eventFilter(watched, event);
}

void TlssfForm::fillLists() {
    // Without the blocker, refilling the items would run itemChanged, which looks up an amount and
    // overwrites both amount boxes.
    const QSignalBlocker a(items_), b(methods_);
    items_->clear();
    items_->addItems(otherItemNames(dm_.mainADOC));
    // No item is preselected, so the current text is empty and checkOtherCharge refuses the charge
    // until one is chosen. The payment method below does start on its first entry.
    items_->setCurrentIndex(-1);
    methods_->clear();
    methods_->addItems(lookup_lists::paymentMethods(dm_.mainADOC));
    methods_->setCurrentIndex(0);
}

bool TlssfForm::prepareForOwner(const QString& houseNumber, const QString& ownerName) {
    return reset(houseNumber, ownerName, true);
}

bool TlssfForm::prepare() { return reset({}, {}, false); }

bool TlssfForm::reset(const QString& houseNumber, const QString& ownerName, bool locked) {
    // The lists come first: if they cannot be read, the method returns before any other box is
    // touched and the caller learns not to show the window.
    if (!runGuarded(this, [this] { fillLists(); })) return false;
    house_->setText(houseNumber);
    payer_->setText(ownerName);
    remark_->clear();
    due_->setMoney(Money());
    paid_->setMoney(Money());
    // amountsChanged runs only when an amount's text really changes, so the label is also set
    // directly.
    change_->setText(QStringLiteral("0.00"));
    // With an owner given by the caller, house and payer are fixed together, so neither can be
    // changed without the other.
    house_->setEnabled(!locked);
    payer_->setEnabled(!locked);
    return true;
}

void TlssfForm::houseLeft() {
    // A locked house came with its owner, so there is nothing to look up. For an open box, an
    // unknown or blank house leaves the payer as typed, which lets people without a house pay.
    if (!house_->isEnabled()) return;
    runGuarded(this, [this] {
        if (const auto owner = houseOwnerName(dm_.mainADOC, house_->text())) payer_->setText(*owner);
    });
}

void TlssfForm::itemChanged() {
    runGuarded(this, [this] {
        if (const auto amount = otherItemAmount(dm_.mainADOC, items_->currentText())) {
            due_->setMoney(*amount);
            // Paid starts equal to due, so the change is 0.00 until the operator enters the sum
            // handed over. An item without a stored amount leaves both boxes alone.
            paid_->setMoney(*amount);
        }
    });
}

// Paid 100.00 against due 80.00 shows 20.00. While paid is still below due the figure is negative,
// and checkOtherCharge would refuse the charge in that state.
void TlssfForm::amountsChanged() { change_->setText((paid_->moneyOrZero() - due_->moneyOrZero()).toString()); }

void TlssfForm::openItems() {
    if (fxmc_->prepare()) ui::execModal(*fxmc_);
    // Runs even when the dialog could not be prepared or was simply closed, because items may have
    // been added or deleted in it. The blocker keeps the refill from changing the amounts already
    // entered; the item has to be chosen again.
    runGuarded(this, [this] {
        const QSignalBlocker block(items_);
        items_->clear();
        items_->addItems(otherItemNames(dm_.mainADOC));
        items_->setCurrentIndex(-1);
    });
}

void TlssfForm::openQuery() {
    if (qtsfcx_->prepare()) ui::execModal(*qtsfcx_);
}

void TlssfForm::save() {
    // Read from the boxes once and used for both the question and the save, so what is written is
    // what the operator confirmed.
    OtherChargeInput in;
    in.houseNumber = house_->text();
    in.payer = payer_->text();
    in.item = items_->currentText();
    in.method = methods_->currentText();
    in.remark = remark_->toPlainText();
    in.due = due_->moneyOrZero();
    in.paid = paid_->moneyOrZero();
    const Outcome question = otherChargeQuestion(in);
    if (!question.ok) {
        ui::showOutcome(this, question);
        return;
    }
    if (!ui::askOkCancel(this, question.message)) return;
    SavedCharge saved;
    Outcome outcome;
    // Two ways to fail: an exception makes runGuarded return false, while a refusal comes back in
    // outcome and is shown below. In both cases the boxes keep their content for another try.
    if (!runGuarded(this, [&] { outcome = saveOtherCharge(dm_, in, &saved); })) return;
    if (!outcome.ok) {
        ui::showOutcome(this, outcome);
        return;
    }
    if (in.houseNumber.trimmed().isEmpty()) house_->setText(kNoHouse);
    ui::showInformation(this, otherChargeSavedMessage(saved));
    if (print_->isChecked()) {
        // The charge is already committed here. The preview has its own guard, so a failing bill
        // neither undoes the charge nor stops the boxes from being cleared.
        runGuarded(this, [&] {
            TskdreportForm bill;
            // company_ is a callback that may be unset; the bill then gets an empty company
            // caption.
            fillChargeBill(bill, saved, company_ ? company_() : QString());
            bill.preview(this);
        });
    }
    // Only house and payer are cleared; item, method, amounts and remark stay for the next charge.
    // In a locked window the payer is now empty and cannot be typed, so another "确定" is refused
    // until the window is prepared again.
    house_->clear();
    payer_->clear();
    if (house_->isEnabled()) house_->setFocus();
}
