#include "register/estate_dialog.h"

#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


TxqxxForm::TxqxxForm(PropertySetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TxqxxForm"));
    setWindowTitle(QStringLiteral("小区信息"));
    auto box = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(240);
        return e;
    };
    code_ = box(QStringLiteral("Edit_xqbh"));
    ui::mapField(this, PropertyField::EstateCode, code_);
    name_ = box(QStringLiteral("Edit_xqmc"));
    ui::mapField(this, PropertyField::EstateName, name_);
    buildings_ = box(QStringLiteral("Edit_lysl"));
    ui::mapField(this, PropertyField::EstateBuildings, buildings_);
    houses_ = box(QStringLiteral("Edit_fwsl"));
    ui::mapField(this, PropertyField::EstateHouses, houses_);
    address_ = box(QStringLiteral("Edit_dz"));
    ui::mapField(this, PropertyField::EstateAddress, address_);
    remarks_ = box(QStringLiteral("Edit_bzxx"));
    ui::mapField(this, PropertyField::EstateRemarks, remarks_);
    for (QLineEdit* e : {buildings_, houses_}) {
        ui::allowDigitsOnly(e);
        zeroWhenLeftEmpty(e);
    }

    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {
        {QStringLiteral("小区编号："), code_},    {QStringLiteral("小区名称："), name_},
        {QStringLiteral("楼宇数量："), buildings_}, {QStringLiteral("房屋数量："), houses_},
        {QStringLiteral("地    址："), address_}, {QStringLiteral("备注信息："), remarks_}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addDialogButtons(this, layout, QStringLiteral("确定"));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &TxqxxForm::save);
    ui::EnterMovesFocus::install(this);
}

void TxqxxForm::startAdd() {
    mode_ = EditMode::Add;
    for (QLineEdit* e : {code_, name_, buildings_, houses_, address_, remarks_}) e->clear();
    code_->setEnabled(true);
    code_->setFocus();
}

bool TxqxxForm::startEdit() {
    EstateValues v;
    if (!logic_.currentEstate(&v)) return false;
    mode_ = EditMode::Edit;
    code_->setText(v.code);
    name_->setText(v.name);
    buildings_->setText(v.buildingCount);
    houses_->setText(v.houseCount);
    address_->setText(v.address);
    remarks_->setText(v.remarks);
    code_->setEnabled(false);
    name_->setFocus();
    return true;
}

void TxqxxForm::save() {
    EstateValues v{code_->text(), name_->text(), buildings_->text(), houses_->text(), address_->text(),
                   remarks_->text()};
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.saveEstate(mode_, v); })) return;
    buildings_->setText(v.buildingCount);
    houses_->setText(v.houseCount);
    ui::showOutcome(this, outcome);
    if (outcome.ok) accept();
}
