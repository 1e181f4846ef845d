/*
 * Builds the dialog for selling or letting a parking space and moves a SaleValues record between
 * the boxes and the parking logic. setup() stores the record and shows it, read() lays the boxes'
 * contents over the stored copy, and confirm() passes the result to the logic to save. A change of
 * the title choice makes the same round trip through the logic, which may alter the record before
 * it is shown again. The dialog decides no sale rules itself.
 */
#include "services/space_sale_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace parking;

namespace {

QLineEdit* box(QWidget* parent, const char* name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A date box that may be left empty: "yyyy-MM-dd" or nothing.
QLineEdit* dateBox(QWidget* parent, const char* name) {
    QLineEdit* b = box(parent, name);
    b->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    // Ten characters are exactly the length of yyyy-MM-dd. This limits the length only; the box
    // accepts other text and leaves the date itself unchecked.
    b->setMaxLength(10);
    return b;
}

}  // namespace

TxsczcwForm::TxsczcwForm(ParkingList& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TxsczcwForm"));
    setWindowTitle(QStringLiteral("销售、出租车位"));

    auto* group = new QGroupBox(QStringLiteral("销售、出租信息"), this);
    titleLine_ = new QLabel(QStringLiteral("车位编号："), group);
    user_ = box(group, "Edit_syr");
    ui::mapField(this, parking::SpaceField::User, user_);
    plate_ = box(group, "Edit_cph");
    ui::mapField(this, parking::SpaceField::Plate, plate_);
    phone_ = box(group, "Edit_yhdh");
    mobile_ = box(group, "Edit_sjhm");
    start_ = dateBox(group, "Date_qsrq");
    ui::mapField(this, parking::SpaceField::StartDate, start_);
    end_ = dateBox(group, "Date_dqrq");
    ui::mapField(this, parking::SpaceField::EndDate, end_);
    title_ = new QComboBox(group);
    title_->setObjectName(QStringLiteral("Combo_cqzk"));
    title_->addItems(titleChoices());
    priceCaption_ = new QLabel(kSalePriceCaption, group);
    price_ = new ui::MoneyEdit(group);
    price_->setObjectName(QStringLiteral("Edit_sjzj"));
    address_ = box(group, "Edit_yhdz");
    remarks_ = new QPlainTextEdit(group);
    remarks_->setObjectName(QStringLiteral("Memo_bz"));
    remarks_->setTabChangesFocus(true);
    remarks_->setFixedHeight(60);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(titleLine_);
    auto* grid = new QGridLayout;
    groupLayout->addLayout(grid);
    // Seven entries at two per row take rows 0 to 3, leaving 产权状况 alone in row 3. The returned row
    // is the next free one, 4, so row - 1 puts the price caption and box into the empty right half
    // of row 3.
    int row = addCaptionedRows(grid, {{QStringLiteral("使用人："), user_}, {QStringLiteral("车牌号："), plate_},
                                      {QStringLiteral("用户电话："), phone_}, {QStringLiteral("手机号码："), mobile_},
                                      {QStringLiteral("起始日期："), start_}, {QStringLiteral("到期日期："), end_},
                                      {QStringLiteral("产权状况："), title_}},
                               2);
    grid->addWidget(priceCaption_, row - 1, 2);
    grid->addWidget(price_, row - 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("用户地址："), group), row, 0);
    grid->addWidget(address_, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备注："), group), row, 0);
    grid->addWidget(remarks_, row++, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    ok_ = addOkCancelRow(this, layout, [this] { confirm(); }).ok;
    ui::EnterMovesFocus::install(this);
    setFixedSize(520, 340);

    // Connected after addItems, because adding the first entry moves the index from -1 to 0 and
    // would call titleChanged() before setup() has supplied any values.
    connect(title_, &QComboBox::currentIndexChanged, this, &TxsczcwForm::titleChanged);
    ui::usePreferredInputMethodInTextBoxes(this, {start_, end_});
}

void TxsczcwForm::setup(const SaleValues& v) {
    // The whole record is kept, since read() starts from it; fields without an input box, such as
    // the space number, would otherwise be lost on saving.
    values_ = v;
    show(v);
}

// Inside this class the name hides QWidget::show(), so showing the window from here needs the
// qualified call.
void TxsczcwForm::show(const SaleValues& v) {
    titleLine_->setText(QStringLiteral("车位编号：") + v.spaceNumber);
    user_->setText(v.user);
    // A disabled box still holds its text, so read() returns the user even when it can't be
    // edited.
    user_->setEnabled(v.userEnabled);
    plate_->setText(v.plate);
    phone_->setText(v.phone);
    mobile_->setText(v.mobile);
    start_->setText(v.startDate);
    end_->setText(v.endDate);
    {
        // Without the blocker, selecting the title would run titleChanged() halfway through
        // filling. It would read the price, address and remarks of the previous record and store
        // them over the new ones. The braces end the blocking as soon as the title is set.
        const QSignalBlocker block(title_);
        selectText(title_, v.title);
    }
    priceCaption_->setText(v.priceCaption);
    price_->setMoney(v.price);
    address_->setText(v.address);
    remarks_->setPlainText(v.remarks);
}

SaleValues TxsczcwForm::read() const {
    SaleValues v = values_;
    v.user = user_->text();
    v.plate = plate_->text();
    v.phone = phone_->text();
    v.mobile = mobile_->text();
    v.startDate = start_->text();
    v.endDate = end_->text();
    v.title = title_->currentText();
    v.priceCaption = priceCaption_->text();
    v.price = price_->moneyOrZero();
    v.address = address_->text();
    v.remarks = remarks_->toPlainText();
    return v;
}

// Reads the boxes first so that text typed so far survives the refill. The outcome of runGuarded
// isn't tested: the form is refilled from v in either case.
void TxsczcwForm::titleChanged() {
    SaleValues v = read();
    runGuarded(this, [&] { logic_.titleChanged(&v); });
    values_ = v;
    show(v);
}

// The dialog closes only when the save ran and reported ok. Otherwise it stays open with the input
// untouched, so the user can correct it and confirm again.
void TxsczcwForm::confirm() {
    const SaleValues v = read();
    Outcome o;
    if (!runGuarded(this, [&] { o = logic_.save(v); })) return;
    ui::showOutcome(this, o);
    if (o.ok) accept();
}
