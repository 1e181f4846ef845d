/*
 * Edits one reminder, new or existing, with the logic's ReminderValues as the store between calls.
 * A caller runs setupAdd or setupEdit first; each loads the values and showValues copies them into
 * the controls. On confirmation readValues copies them back, the logic saves, and the dialog
 * closes only if the outcome is ok. The chosen kind decides which date controls are visible.
 */
#include "services/reminder_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace reminder;

namespace {

// Pads to two digits, so 12 gives "01" to "12". The texts are also the values: showValues selects
// by them and readValues hands them back as they are.
QStringList twoDigitNumbers(int last) {
    QStringList out;
    for (int i = 1; i <= last; ++i) out << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

}  // namespace

TzjtxForm::TzjtxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TzjtxForm"));
    setWindowTitle(QStringLiteral("提醒服务"));

    auto* who = new QGroupBox(QStringLiteral("会员信息"), this);
    object_ = new QLineEdit(who);
    object_->setObjectName(QStringLiteral("Edit_txdx"));
    ui::mapField(this, reminder::ReminderField::Object, object_);
    contact_ = new QLineEdit(who);
    contact_->setObjectName(QStringLiteral("Edit_lxfs"));
    ui::mapField(this, reminder::ReminderField::Contact, contact_);
    auto* whoGrid = new QGridLayout(who);
    addCaptionedRows(whoGrid, {{QStringLiteral("提醒对象："), object_}, {QStringLiteral("联系方式："), contact_}}, 2);

    auto* what = new QGroupBox(QStringLiteral("提醒设置"), this);
    kind_ = new QComboBox(what);
    kind_->setObjectName(QStringLiteral("Combo_txlx"));
    kind_->addItems(kinds());
    date_ = new ui::DateEdit(what);
    date_->setObjectName(QStringLiteral("Date_txrq"));
    month_ = new QComboBox(what);
    month_->setObjectName(QStringLiteral("Combo_month"));
    month_->addItems(twoDigitNumbers(12));
    monthMark_ = new QLabel(QStringLiteral("月"), what);
    day_ = new QComboBox(what);
    day_->setObjectName(QStringLiteral("Combo_day"));
    day_->addItems(twoDigitNumbers(31));
    // Two marks follow the day box because the wording differs: a monthly reminder reads "15 号", a
    // yearly one "03 月 15 日". kindChanged shows at most one of them.
    dayMarkMonthly_ = new QLabel(QStringLiteral("号"), what);
    dayMarkYearly_ = new QLabel(QStringLiteral("日"), what);
    time_ = new QTimeEdit(what);
    time_->setObjectName(QStringLiteral("Time_txsj"));
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    content_ = new QPlainTextEdit(what);
    content_->setObjectName(QStringLiteral("Memo_txnr"));
    ui::mapField(this, reminder::ReminderField::Content, content_);
    // Otherwise Tab would insert a tab character into the text instead of moving to the next
    // control.
    content_->setTabChangesFocus(true);

    auto* timeRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(date_), static_cast<QWidget*>(month_), static_cast<QWidget*>(monthMark_),
                       static_cast<QWidget*>(day_), static_cast<QWidget*>(dayMarkMonthly_),
                       static_cast<QWidget*>(dayMarkYearly_), static_cast<QWidget*>(time_)})
        timeRow->addWidget(w);
    timeRow->addStretch();
    auto* timeHolder = new QWidget(what);
    timeHolder->setLayout(timeRow);
    timeRow->setContentsMargins(0, 0, 0, 0);
    auto* whatGrid = new QGridLayout(what);
    addCaptionedRows(whatGrid, {{QStringLiteral("提醒类型："), kind_},
                                {QStringLiteral("提醒时间："), timeHolder},
                                {QStringLiteral("提醒内容："), content_}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(who);
    layout->addWidget(what);
    // OK runs confirm instead of accepting directly, so a refused save can keep the dialog open.
    ok_ = addOkCancelRow(this, layout, [this] { confirm(); }).ok;
    ui::EnterMovesFocus::install(this);
    setFixedSize(520, 360);

    connect(kind_, &QComboBox::currentIndexChanged, this, &TzjtxForm::kindChanged);
    // The first kind was selected before the signal was connected, so the visibility has to be set
    // once by hand.
    kindChanged();
    ui::usePreferredInputMethodInTextBoxes(this);
}

// The object is locked when the dashboard opens the dialog, as it is given by the caller. The box
// is set both ways because an earlier opening may have left it locked.
void TzjtxForm::setupAdd(Opener opener, const QString& object) {
    logic_.startAdd(opener, object);
    object_->setEnabled(opener != Opener::Dashboard);
    showValues();
}

// On false the controls still show their earlier content, so the caller must not show the dialog.
bool TzjtxForm::setupEdit(Opener opener, const Dataset* ds) {
    if (!logic_.startEdit(opener, ds)) return false;
    object_->setEnabled(true);
    showValues();
    return true;
}

void TzjtxForm::showValues() {
    const ReminderValues& v = logic_.values();
    object_->setText(v.object);
    contact_->setText(v.contact);
    {
        // Keeps kindChanged from running halfway through the fill. It is called at the end
        // instead, which also covers a kind that did not change.
        const QSignalBlocker block(kind_);
        kind_->setCurrentText(v.kind);
    }
    date_->setDateText(v.parts.date);
    const QTime t = QTime::fromString(v.parts.time, QStringLiteral("HH:mm:ss"));
    // A missing or unreadable time is shown as 00:00:00.
    time_->setTime(t.isValid() ? t : QTime(0, 0));
    selectText(day_, v.parts.day);
    selectText(month_, v.parts.month);
    content_->setPlainText(v.content);
    kindChanged();
}

// Reads hidden controls as well, so the date, day and month are passed on whatever the kind; the
// visible ones are not singled out here.
void TzjtxForm::readValues() {
    ReminderValues& v = logic_.values();
    v.object = object_->text();
    v.contact = contact_->text();
    v.kind = kind_->currentText();
    // The order is date, time, day, month. All four are texts, so swapping two would still compile
    // and mix up the values.
    v.parts = {date_->dateText(), time_->time().toString(QStringLiteral("HH:mm:ss")), day_->currentText(),
               month_->currentText()};
    v.content = content_->toPlainText();
}

// A one-off reminder shows the date, a monthly one the day, a yearly one month and day. The time
// box is never hidden, so for another kind it stands alone.
void TzjtxForm::kindChanged() {
    const QString k = kind_->currentText();
    date_->setVisible(k == kOnce);
    month_->setVisible(k == kYearly);
    monthMark_->setVisible(k == kYearly);
    day_->setVisible(k == kMonthly || k == kYearly);
    dayMarkMonthly_->setVisible(k == kMonthly);
    dayMarkYearly_->setVisible(k == kYearly);
}

void TzjtxForm::confirm() {
    readValues();
    Outcome o;
    // If saving fails the dialog stays open with the input intact, and o, possibly never assigned,
    // is not shown.
    if (!runGuarded(this, [&] { o = logic_.save(); })) return;
    ui::showOutcome(this, o);
    if (o.ok) accept();
}
