#include "register/building_dialog.h"

#include "ui/form_support.h"
#include "ui/enter_focus.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"
#include "ui/input_methods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


TlyxxForm::TlyxxForm(PropertySetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TlyxxForm"));
    setWindowTitle(QStringLiteral("楼宇信息"));
    auto box = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(220);
        return e;
    };
    code_ = box(QStringLiteral("Edit_lybh"));
    ui::mapField(this, PropertyField::BuildingCode, code_);
    name_ = box(QStringLiteral("Edit_lymc"));
    ui::mapField(this, PropertyField::BuildingName, name_);
    estate_ = new QComboBox(this);
    estate_->setObjectName(QStringLiteral("Combo_xqmc"));
    ui::mapField(this, PropertyField::BuildingEstate, estate_);
    structure_ = new QComboBox(this);
    structure_->setObjectName(QStringLiteral("Combo_fwjg"));
    ui::mapField(this, PropertyField::BuildingStructure, structure_);
    units_ = box(QStringLiteral("Edit_dys"));
    ui::mapField(this, PropertyField::BuildingUnits, units_);
    floors_ = box(QStringLiteral("Edit_lcs"));
    ui::mapField(this, PropertyField::BuildingFloors, floors_);
    houses_ = box(QStringLiteral("Edit_fws"));
    ui::mapField(this, PropertyField::BuildingHouses, houses_);
    remarks_ = box(QStringLiteral("Edit_bzxx"));
    ui::mapField(this, PropertyField::BuildingRemarks, remarks_);
    for (QLineEdit* e : {floors_, houses_}) {
        ui::allowDigitsOnly(e);
        zeroWhenLeftEmpty(e);
    }
    keepAdding_ = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    keepAdding_->setObjectName(QStringLiteral("Check_jxtj"));

    auto* grid = new QGridLayout;
    addCaptionedRows(grid, {
        {QStringLiteral("楼宇编号："), code_},     {QStringLiteral("楼宇名称："), name_},
        {QStringLiteral("小区名称："), estate_},   {QStringLiteral("房屋结构："), structure_},
        {QStringLiteral("单元数："), units_},      {QStringLiteral("楼层数："), floors_},
        {QStringLiteral("房屋数："), houses_},     {QStringLiteral("备注信息："), remarks_}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = addDialogButtons(this, layout, QStringLiteral("确定"), keepAdding_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &TlyxxForm::save);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TlyxxForm::fillLists() {
    structure_->clear();
    structure_->addItems(logic_.structureNames());
    estate_->clear();
    estate_->addItems(logic_.estateNames());
}

void TlyxxForm::startAdd() {
    mode_ = EditMode::Add;
    fillLists();
    structure_->setCurrentIndex(structure_->count() > 0 ? 0 : -1);
    estate_->setCurrentIndex(estate_->count() > 0 ? 0 : -1);
    for (QLineEdit* e : {code_, name_, units_, floors_, houses_, remarks_}) e->clear();
    keepAdding_->setChecked(true);
    keepAdding_->setVisible(true);
    code_->setEnabled(true);
    code_->setFocus();
}

bool TlyxxForm::startEdit() {
    BuildingValues v;
    if (!logic_.currentBuilding(&v)) return false;
    mode_ = EditMode::Edit;
    fillLists();
    code_->setText(v.code);
    name_->setText(v.name);
    units_->setText(v.units);
    floors_->setText(v.floors);
    houses_->setText(v.houses);
    remarks_->setText(v.remarks);
    selectText(structure_, v.structure);
    selectText(estate_, v.estateName);
    keepAdding_->setVisible(false);
    code_->setEnabled(false);
    name_->setFocus();
    return true;
}

void TlyxxForm::save() {
    const BuildingValues v{code_->text(),  name_->text(),   estate_->currentText(), structure_->currentText(),
                           units_->text(), floors_->text(), houses_->text(),        remarks_->text()};
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.saveBuilding(mode_, v); })) return;
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    if (mode_ == EditMode::Add && keepAdding_->isChecked()) {
        code_->clear();
        code_->setFocus();
        return;
    }
    accept();
}
