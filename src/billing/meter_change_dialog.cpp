#include "billing/meter_change_dialog.h"

#include "billing/fee_batch.h"
#include "common/dates.h"
#include "ui/date_edit.h"
#include "ui/dialog_buttons.h"
#include "ui/enter_focus.h"
#include "ui/form_support.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

ThbdjForm::ThbdjForm(FeeBatch& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("ThbdjForm"));
    setWindowTitle(QStringLiteral("换表登记"));
    auto* group = new QGroupBox(QStringLiteral("换表信息"), this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    auto line = [&](const char* caption, QWidget* w) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0);
        grid->addWidget(w, row++, 1);
    };
    meter_ = new QLabel(group);
    house_ = new QLabel(group);
    previous_ = new QLabel(group);
    line("仪表编号：", meter_);
    line("门牌编号：", house_);
    line("上次读数：", previous_);
    replaced_ = new QRadioButton(QStringLiteral("换表"), group);
    wrapped_ = new QRadioButton(QStringLiteral("翻表（读数走满后从零开始）"), group);
    replaced_->setChecked(true);
    grid->addWidget(replaced_, row, 0);
    grid->addWidget(wrapped_, row++, 1);
    oldFinal_ = new QLineEdit(group);
    oldFinal_->setObjectName(QStringLiteral("oldFinalBox"));
    ui::mapField(this, meter_changes::ChangeField::OldFinal, oldFinal_);
    newFirst_ = new QLineEdit(group);
    newFirst_->setObjectName(QStringLiteral("newFirstBox"));
    ui::mapField(this, meter_changes::ChangeField::NewFirst, newFirst_);
    ui::allowAreaOnly(oldFinal_);
    ui::allowAreaOnly(newFirst_);
    line("旧表止码：", oldFinal_);
    line("新表起码：", newFirst_);
    range_ = new QComboBox(group);
    range_->setObjectName(QStringLiteral("rangeBox"));
    ui::mapField(this, meter_changes::ChangeField::Range, range_);
    range_->addItems({QStringLiteral("9999"), QStringLiteral("99999")});
    line("表的量程：", range_);
    date_ = new ui::DateEdit(group);
    line("换表日期：", date_);
    connect(replaced_, &QRadioButton::toggled, this, [this] { showKind(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, [this] { save(); });
    ok_ = buttons.ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

void ThbdjForm::showKind() {
    const bool replaced = replaced_->isChecked();
    oldFinal_->setEnabled(replaced);
    newFirst_->setEnabled(replaced);
    range_->setEnabled(!replaced);
}

bool ThbdjForm::setup() {
    const std::optional<FeeBatch::MeterToChange> r = logic_.meterToChange();
    if (!r) return false;
    saved_ = false;
    meter_->setText(r->meter);
    house_->setText(r->house.isEmpty() ? QStringLiteral("（公表）") : r->house);
    previous_->setText(r->previous);
    replaced_->setChecked(true);
    oldFinal_->clear();
    newFirst_->setText(QStringLiteral("0"));
    range_->setCurrentIndex(0);
    date_->setDateText(todayText());
    showKind();
    oldFinal_->setFocus();
    return true;
}

void ThbdjForm::save() {
    Outcome recorded;
    if (!runGuarded(this, [&] {
            recorded = replaced_->isChecked()
                           ? logic_.recordMeterReplacement(oldFinal_->text(), newFirst_->text(), date_->dateText())
                           : logic_.recordMeterWrap(range_->currentText().toInt(), date_->dateText());
        }))
        return;
    if (!recorded.ok) {
        ui::showOutcome(this, recorded);
        return;
    }
    saved_ = true;
    accept();
}
