/*
 * Takes one deposit or withdrawal voucher from entry to printed ticket. The caller runs setup
 * first, which sets the kind and fills the boxes; save then reads the boxes back, has the input
 * checked, asks the operator, writes the voucher, emits saved and prints if ticked. Any stop
 * before the voucher is written leaves the dialog open with the entries kept.
 */
#include "collection/voucher_dialog.h"

#include "estate/company_name.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "collection/collection_reports.h"
#include "reports/report_form.h"
#include "storage/zavuriDM.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/input_methods.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaddyskForm::TaddyskForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TaddyskForm"));
    setWindowTitle(QStringLiteral("增加预收款"));

    auto* group = new QGroupBox(QStringLiteral("收款信息"), this);
    auto makeBox = [group](const QString& name, bool readOnly) {
        auto* box = new QLineEdit(group);
        box->setObjectName(name);
        box->setReadOnly(readOnly);
        box->setMinimumWidth(180);
        return box;
    };
    // House, owner and number are read-only: setup supplies them, and save reads them back from
    // these boxes.
    house_ = makeBox(QStringLiteral("Edit_mph"), true);
    owner_ = makeBox(QStringLiteral("Edit_yzxm"), true);
    number_ = makeBox(QStringLiteral("Edit_pzh"), true);
    ui::mapField(this, VoucherField::Number, number_);
    handler_ = makeBox(QStringLiteral("Edit_jsr"), false);
    ui::mapField(this, VoucherField::Handler, handler_);
    amount_ = new ui::MoneyEdit(group);
    amount_->setObjectName(QStringLiteral("CurrencyEdit_je"));
    ui::mapField(this, VoucherField::Amount, amount_);
    // Lets a minus amount be typed, so it reaches voucherQuestion as entered.
    amount_->setAllowNegative(true);
    summary_ = makeBox(QStringLiteral("Edit_zy"), false);
    print_ = new QCheckBox(QStringLiteral("打印收款单"), group);
    print_->setObjectName(QStringLiteral("CheckBox_print"));
    print_->setChecked(true);

    auto* grid = new QGridLayout(group);
    const int next = addCaptionedRows(grid, {{QStringLiteral("门牌号："), house_},
                                             {QStringLiteral("业主姓名："), owner_},
                                             {QStringLiteral("凭证号："), number_},
                                             {QStringLiteral("经手人："), handler_},
                                             {QStringLiteral("金额："), amount_},
                                             {QStringLiteral("摘要："), summary_}});
    // The print box goes in the row after the captioned ones, under the input column.
    grid->addWidget(print_, next, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    ui::EnterMovesFocus::install(this);
    // The size is fixed only after the rows and buttons are in the layout, since sizeHint is
    // worked out from them.
    setFixedSize(sizeHint());
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TaddyskForm::setup(const VoucherDialogData& data) {
    kind_ = data.kind;
    setWindowTitle(data.caption);
    print_->setText(data.printCaption);
    house_->setText(data.houseNumber);
    owner_->setText(data.ownerName);
    number_->setText(data.voucherNumber);
    handler_->clear();
    summary_->clear();
    amount_->setMoney(Money());
    // Handler is the first box the operator can edit.
    handler_->setFocus();
}

void TaddyskForm::save() {
    VoucherInput input;
    input.kind = kind_;
    input.voucherNumber = number_->text().trimmed();
    input.houseNumber = house_->text();
    input.ownerName = owner_->text();
    input.handler = handler_->text();
    input.summary = summary_->text();
    input.amount = amount_->moneyOrZero();

    // An ok outcome carries the question to ask in its message; otherwise it is a refusal and
    // nothing has been written yet.
    const Outcome question = voucherQuestion(input);
    if (!question.ok) {
        ui::showOutcome(this, question);
        return;
    }
    if (!ui::askOkCancel(this, question.message)) return;
    SavedVoucher voucher;
    Outcome outcome;
    // There are two ways to fail here: runGuarded returns false, or saveVoucher itself returns a
    // refusal. Both return before saved is emitted.
    if (!runGuarded(this, [&] { outcome = saveVoucher(dm_, input, &voucher); })) return;
    if (!outcome.ok) {
        ui::showOutcome(this, outcome);
        return;
    }
    // The number comes from the stored voucher, which may not be the one the box showed before.
    number_->setText(voucher.input.voucherNumber);
    emit saved(voucher);
    ui::showInformation(this, voucherSavedMessage(voucher));
    if (print_->isChecked()) {
        // Printing has its own guard and its result is ignored: the voucher is already stored, so
        // the dialog closes even if the ticket fails. Staying open would invite a second save of
        // the same money.
        runGuarded(this, [&] {
            TyskreportForm ticket;
            fillVoucherTicket(ticket, voucher, companyName(dm_.mainADOC), QDateTime::currentDateTime());
            ticket.preview(this);
        });
    }
    accept();
}
