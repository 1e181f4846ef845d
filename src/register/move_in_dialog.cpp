/*
 * Shows the occupant of one house for editing and writes the result back. The opener must call
 * setup before each showing, as it fills the controls and stores the mode and the house number
 * that save relies on. The OK button runs save, which collects the controls through values, hands
 * them to saveOccupant, emits saved and then, depending on the mode, goes on to the readings
 * dialog. A refused input or an unfinished write leaves the dialog open with the typed texts in
 * place.
 */
#include "register/move_in_dialog.h"

#include "common/dates.h"
#include "ui/form_support.h"
#include "register/house_starting_readings_dialog.h"
#include "estate/house_summary_box.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>


TrzxxForm::TrzxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TrzxxForm"));
    setWindowTitle(QStringLiteral("入住信息"));

    summary_ = new HouseSummaryBox(this);

    auto* owner = new QGroupBox(QStringLiteral("业主信息"), this);
    auto* grid = new QGridLayout(owner);
    auto box = [owner](const QString& name) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(name);
        e->setMinimumWidth(150);
        return e;
    };
    number_ = box(QStringLiteral("Edit_mph"));
    // The opener decides the house, so the box only displays it; values takes the number from
    // houseNumber_ and not from here.
    number_->setEnabled(false);
    name_ = box(QStringLiteral("Edit_zhxm"));
    // Ties the field key to its control, so that an outcome naming OccupantName can send the focus
    // here. The date box is tied to MoveInDate the same way.
    ui::mapField(this, MoveInField::OccupantName, name_);
    useState_ = new QComboBox(owner);
    useState_->setObjectName(QStringLiteral("Combo_syzt"));
    useState_->addItems(useStates());
    phone_ = box(QStringLiteral("Edit_lxdh"));
    mobile_ = box(QStringLiteral("Edit_lxsj"));
    date_ = new ui::DateEdit(owner);
    date_->setObjectName(QStringLiteral("Date_rzrq"));
    ui::mapField(this, MoveInField::MoveInDate, date_);
    bank_ = box(QStringLiteral("Edit_yhzh"));
    holder_ = box(QStringLiteral("Edit_zhxm2"));
    id_ = box(QStringLiteral("Edit_sfzh"));
    remarks_ = new QPlainTextEdit(owner);
    remarks_->setObjectName(QStringLiteral("Memo_bzxx"));
    remarks_->setFixedHeight(60);
    // Without this, Tab would type a tab character into the remarks instead of moving to the next
    // control.
    remarks_->setTabChangesFocus(true);
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("门牌编号："), number_}, {QStringLiteral("住户姓名："), name_},
        {QStringLiteral("使用状态："), useState_}, {QStringLiteral("联系电话："), phone_},
        {QStringLiteral("联系手机："), mobile_},  {QStringLiteral("入住日期："), date_},
        {QStringLiteral("银行帐号："), bank_},    {QStringLiteral("帐号姓名："), holder_},
        {QStringLiteral("身份证号："), id_}};
    const int memoRow = addCaptionedRows(grid, cells, 2);
    grid->addWidget(new QLabel(QStringLiteral("备注信息："), owner), memoRow, 0, Qt::AlignTop);
    grid->addWidget(remarks_, memoRow, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(owner);
    ok_ = addDialogButtons(this, layout, QStringLiteral("确定"));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    initbds_ = new TinitbdsForm(dm_, this);
    connect(ok_, &QPushButton::clicked, this, &TrzxxForm::save);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QLabel* TrzxxForm::infoLabel(const QString& caption) const { return summary_->line(caption); }

void TrzxxForm::setup(const MoveInDialogData& data) {
    mode_ = data.mode;
    houseNumber_ = data.values.houseNumber;
    setWindowTitle(data.caption);
    summary_->setSummary(data.house);
    const OccupantValues& v = data.values;
    number_->setText(v.houseNumber);
    name_->setText(v.name);
    // findText gives -1 for a use state that is not in the list. The box then has no selection,
    // and values returns an empty use state unless the user picks one.
    useState_->setCurrentIndex(useState_->findText(v.useState));
    phone_->setText(v.phone);
    mobile_->setText(v.mobile);
    // When the box does not accept the given text, today's date takes its place.
    if (!date_->setDateText(v.moveInDate)) date_->setDate(today());
    bank_->setText(v.bankAccount);
    holder_->setText(v.accountName);
    id_->setText(v.idNumber);
    remarks_->setPlainText(v.remarks);
    name_->setFocus();
}

OccupantValues TrzxxForm::values() const {
    OccupantValues v;
    v.houseNumber = houseNumber_;
    v.name = name_->text();
    v.useState = useState_->currentText();
    v.phone = phone_->text();
    v.mobile = mobile_->text();
    v.moveInDate = date_->dateText();
    v.bankAccount = bank_->text();
    v.accountName = holder_->text();
    v.idNumber = id_->text();
    v.remarks = remarks_->toPlainText();
    return v;
}

void TrzxxForm::save() {
    const OccupantValues v = values();
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = saveOccupant(dm_, v); })) return;
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    // Emitted before the readings dialog opens, so the opener can refresh while this dialog is
    // still up.
    emit saved(v, mode_);
    // FromList stands for both move-in and edit in the move-in window, so both pass here; only the
    // dashboard's edit goes straight to accept. The occupant is already stored at this point, so
    // the dialog closes as accepted even when the preparation does not succeed.
    if (mode_ != MoveInMode::DashboardEdit) {
        // The house's meters get their starting readings.
        if (runGuarded(this, [this] { initbds_->prepareFor(houseNumber_); })) ui::execModal(*initbds_);
    }
    accept();
}
