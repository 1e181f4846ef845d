#include "register/fee_item_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "register/price_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>


TfxxxForm::TfxxxForm(FeeSetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TfxxxForm"));
    setWindowTitle(QStringLiteral("物业费项信息"));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Edit_fxbh"));
    ui::mapField(this, FeeItemField::ItemCode, code_);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit_fxmc"));
    ui::mapField(this, FeeItemField::ItemName, name_);
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("Combo_sffs"));
    ui::mapField(this, FeeItemField::ItemMethod, method_);
    method_->addItems(fee_items::chargeMethods());
    price_ = new PriceEdit(this);
    price_->setObjectName(QStringLiteral("Edit_dwjg"));
    ui::mapField(this, FeeItemField::ItemPrice, price_);
    period_ = new QSpinBox(this);
    period_->setObjectName(QStringLiteral("Spin_sfzq"));
    ui::mapField(this, FeeItemField::ItemPeriod, period_);
    period_->setRange(1, 12);
    period_->setValue(1);
    for (QWidget* w : std::initializer_list<QWidget*>{code_, name_, method_, price_}) w->setMinimumWidth(220);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("费项编号："), this), 0, 0);
    grid->addWidget(code_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("费项名称："), this), 1, 0);
    grid->addWidget(name_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("收费方式："), this), 2, 0);
    grid->addWidget(method_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("单位价格："), this), 3, 0);
    grid->addWidget(price_, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("收费周期："), this), 4, 0);
    grid->addWidget(period_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("个月"), this), 4, 2);

    auto* notes = new QVBoxLayout;
    for (const char* line : {"注：1、按住户收取的物业费，如：治安费等。", "2、按面积收取的物业费，如：取暖费等。",
                             "3、按用量收取的物业费，如：水电费等。", "4、按使用面积指按照房屋使用面积。",
                             "5、自定义的物业费价格可自由设定。"}) {
        auto* l = new QLabel(QString::fromUtf8(line), this);
        if (notes->count() > 0) l->setIndent(24);
        notes->addWidget(l);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(notes);
    ok_ = addOkCancelRow(this, layout, [this] { save(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TfxxxForm::load(const FeeItemValues& v) {
    code_->setText(v.code);
    name_->setText(v.name);
    selectText(method_, v.method);
    price_->setPrice(v.price.value_or(UnitPrice()));
    period_->setValue(v.months);
}

void TfxxxForm::startAdd() {
    load(logic_.startAdd());
    method_->setCurrentIndex(0);
    code_->setEnabled(true);
    code_->setFocus();
}

bool TfxxxForm::startEdit() {
    std::optional<FeeItemValues> v;
    if (!runGuarded(this, [&] { v = logic_.startEdit(); }) || !v) return false;
    load(*v);
    code_->setEnabled(false);
    name_->setFocus();
    return true;
}

void TfxxxForm::save() {
    FeeItemValues v{code_->text(), name_->text(), method_->currentText(), price_->price(), period_->value()};
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.saveItem(v); })) return;
    ui::showOutcome(this, outcome);
    if (outcome.ok) accept();
}
