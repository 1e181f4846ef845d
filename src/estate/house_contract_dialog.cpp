/*
 * Builds the contract dialog, fills it from a ContractValues and hands the edited fields back in
 * the same form. Callers run setup() before showing it, since that is where the house number to
 * save under comes from. The OK button leads to save(), which passes the texts to saveContract(),
 * shows the outcome, and on success emits saved() and closes. The checking of the input is left to
 * saveContract().
 */
#include "estate/house_contract_dialog.h"

#include "common/dates.h"
#include "ui/form_support.h"
#include "estate/house_summary_box.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>


ThtyzForm::ThtyzForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("ThtyzForm"));
    setWindowTitle(QStringLiteral("合同业主"));

    summary_ = new HouseSummaryBox(this);

    auto* contract = new QGroupBox(QStringLiteral("合同业主"), this);
    auto* grid = new QGridLayout(contract);
    // Makes a plain text box of the common minimum width, owned by the contract group; the object
    // name is what tells the boxes apart.
    auto box = [contract](const QString& name) {
        auto* e = new QLineEdit(contract);
        e->setObjectName(name);
        e->setMinimumWidth(150);
        return e;
    };
    contractNo_ = box(QStringLiteral("Edit_htbh"));
    amount_ = new ui::MoneyEdit(contract);
    amount_->setObjectName(QStringLiteral("Money_htje"));
    // Ties the contract field to its box, so that an outcome of saveContract() naming this field
    // can lead the user to it. The date and the owner's name are tied in the same way below.
    ui::mapField(this, ContractField::ContractAmount, amount_);
    date_ = new ui::DateEdit(contract);
    date_->setObjectName(QStringLiteral("Date_htrq"));
    ui::mapField(this, ContractField::ContractDate, date_);
    useState_ = new QComboBox(contract);
    useState_->setObjectName(QStringLiteral("Combo_syzt"));
    useState_->addItems(useStates());
    payment_ = new QComboBox(contract);
    payment_->setObjectName(QStringLiteral("Combo_fkfs"));
    payment_->addItems(paymentTerms());
    id_ = box(QStringLiteral("Edit_sfzh"));
    name_ = box(QStringLiteral("Edit_yzxm"));
    ui::mapField(this, ContractField::ContractOwner, name_);
    phone_ = box(QStringLiteral("Edit_lxdh"));
    mobile_ = box(QStringLiteral("Edit_lxsj"));
    remarks_ = new QPlainTextEdit(contract);
    remarks_->setObjectName(QStringLiteral("Memo_bzxx"));
    remarks_->setFixedHeight(60);
    // Tab leaves the remarks for the next control instead of typing a tab character into them.
    remarks_->setTabChangesFocus(true);
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("合同编号："), contractNo_}, {QStringLiteral("合同金额："), amount_},
        {QStringLiteral("合同日期："), date_},       {QStringLiteral("使用状态："), useState_},
        {QStringLiteral("付款方式："), payment_},    {QStringLiteral("身份证号："), id_},
        {QStringLiteral("业主姓名："), name_},       {QStringLiteral("联系电话："), phone_},
        {QStringLiteral("联系手机："), mobile_}};
    // Captions and fields go in two pairs to a row, which makes four grid columns. The returned
    // row is where the remarks go: caption in column 0, text across columns 1 to 3.
    const int memoRow = addCaptionedRows(grid, cells, 2);
    grid->addWidget(new QLabel(QStringLiteral("备注信息："), contract), memoRow, 0, Qt::AlignTop);
    grid->addWidget(remarks_, memoRow, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(contract);
    ok_ = addDialogButtons(this, layout, QStringLiteral("确定"));
    // The dialog keeps to the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &ThtyzForm::save);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QLabel* ThtyzForm::infoLabel(const QString& caption) const { return summary_->line(caption); }

void ThtyzForm::setup(const HouseSummary& house, const ContractValues& v) {
    houseNumber_ = v.houseNumber;
    summary_->setSummary(house);
    contractNo_->setText(v.contractNo);
    // An amount that does not parse is shown as the default Money value instead of stopping the
    // dialog from opening.
    const auto amount = Money::parse(v.amount);
    amount_->setMoney(amount ? *amount : Money());
    // A contract date that the box does not take, as a house without a contract may have, is
    // replaced by today.
    if (!date_->setDateText(v.contractDate)) date_->setDate(today());
    // findText() gives -1 for a text not in the list, which clears the selection; values() then
    // returns an empty text for it. The payment terms behave alike.
    useState_->setCurrentIndex(useState_->findText(v.useState));
    payment_->setCurrentIndex(payment_->findText(v.paymentTerms));
    id_->setText(v.idNumber);
    name_->setText(v.name);
    phone_->setText(v.phone);
    mobile_->setText(v.mobile);
    remarks_->setPlainText(v.remarks);
    contractNo_->setFocus();
}

// Texts are returned as typed, without trimming or parsing, because saveContract() does both. The
// house number is the one given to setup(), as no box edits it.
ContractValues ThtyzForm::values() const {
    ContractValues v;
    v.houseNumber = houseNumber_;
    v.contractNo = contractNo_->text();
    v.amount = amount_->text();
    v.contractDate = date_->dateText();
    v.useState = useState_->currentText();
    v.paymentTerms = payment_->currentText();
    v.idNumber = id_->text();
    v.name = name_->text();
    v.phone = phone_->text();
    v.mobile = mobile_->text();
    v.remarks = remarks_->toPlainText();
    return v;
}

void ThtyzForm::save() {
    const ContractValues v = values();
    Outcome outcome;
    // When the guarded call fails, outcome was never filled in, so nothing more is shown and the
    // dialog stays open with the user's input.
    if (!runGuarded(this, [&] { outcome = saveContract(dm_, v); })) return;
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    // Emitted before the dialog closes, with the same values that were passed to saveContract(),
    // so directly connected receivers run while it is still open.
    emit saved(v);
    accept();
}
