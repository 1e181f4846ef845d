#include "register/common_meter_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


TgbxxForm::TgbxxForm(CommonMeterSetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TgbxxForm"));
    setWindowTitle(QStringLiteral("公表信息"));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Edit_gbbh"));
    ui::mapField(this, MeterField::MeterCode, code_);
    reading_ = new QLineEdit(this);
    reading_->setObjectName(QStringLiteral("Edit_gbds"));
    ui::mapField(this, MeterField::MeterReading, reading_);
    ui::allowAreaOnly(reading_);
    zeroWhenLeftEmpty(reading_);
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("Combo_ftff"));
    ui::mapField(this, MeterField::MeterMethod, method_);
    method_->addItems({gybsz_messages::kPerHousehold, gybsz_messages::kByArea});
    for (QWidget* w : std::initializer_list<QWidget*>{code_, reading_, method_}) w->setMinimumWidth(200);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("公表编号："), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("公表读数："), this), 1, 0);
    grid->addWidget(reading_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("分摊方法："), this), 2, 0);
    grid->addWidget(method_, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TgbxxForm::startAdd() {
    const MeterValues v = logic_.startAdd();
    code_->setText(v.code);
    reading_->setText(v.reading);
    selectText(method_, v.method);
    code_->setEnabled(true);
    code_->setFocus();
}

bool TgbxxForm::startEdit() {
    std::optional<MeterValues> v;
    if (!runGuarded(this, [&] { v = logic_.startEdit(); }) || !v) return false;
    code_->setText(v->code);
    reading_->setText(v->reading);
    selectText(method_, v->method);
    code_->setEnabled(false);
    reading_->setFocus();
    return true;
}

void TgbxxForm::save() {
    const MeterValues v{code_->text(), reading_->text(), method_->currentText()};
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.saveMeter(v); })) return;
    ui::showOutcome(this, outcome);
    if (outcome.ok) accept();
}
