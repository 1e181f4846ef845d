/*
 * Lets the operator add a house or edit the current one, with the lists and the saving supplied by
 * PropertySetup. startAdd() or startEdit() must run before the dialog is shown, since they set the
 * mode and fill the lists; save() later passes that mode on. The building list depends on the
 * chosen estate and is refilled by a signal, which the loading code blocks where it would
 * overwrite the values being set.
 */
#include "register/house_dialog.h"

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
#include <QSignalBlocker>


// Each input is registered with ui::mapField under its PropertyField, which ties the fields named
// by the logic to their controls; a new input needs the same registration.
TfwxxForm::TfwxxForm(PropertySetup& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TfwxxForm"));
    setWindowTitle(QStringLiteral("房屋信息"));
    auto box = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(160);
        return e;
    };
    auto list = [this](const QString& name) {
        auto* b = new QComboBox(this);
        b->setObjectName(name);
        b->setMinimumWidth(160);
        return b;
    };
    number_ = box(QStringLiteral("Edit_mph"));
    ui::mapField(this, PropertyField::HouseNumber, number_);
    state_ = list(QStringLiteral("Combo_dqzt"));
    ui::mapField(this, PropertyField::HouseState, state_);
    state_->addItems(PropertySetup::houseStates());
    // The operator cannot change the state here; the list only displays it, yet save() still reads
    // its text.
    state_->setEnabled(false);
    estate_ = list(QStringLiteral("Combo_xqmc"));
    ui::mapField(this, PropertyField::HouseEstate, estate_);
    building_ = list(QStringLiteral("Combo_lymc"));
    ui::mapField(this, PropertyField::HouseBuilding, building_);
    unit_ = box(QStringLiteral("Edit_ssdy"));
    ui::mapField(this, PropertyField::HouseUnit, unit_);
    floor_ = box(QStringLiteral("Edit_sslc"));
    ui::mapField(this, PropertyField::HouseFloor, floor_);
    layout_ = list(QStringLiteral("Combo_fwhx"));
    ui::mapField(this, PropertyField::HouseLayout, layout_);
    orientation_ = list(QStringLiteral("Combo_fwcx"));
    ui::mapField(this, PropertyField::HouseOrientation, orientation_);
    area_ = box(QStringLiteral("Edit_fwmj"));
    ui::mapField(this, PropertyField::HouseArea, area_);
    usable_ = box(QStringLiteral("Edit_symj"));
    ui::mapField(this, PropertyField::HouseUsableArea, usable_);
    // Both areas take the same input filter and the same handling when left empty, so they are set
    // up together.
    for (QLineEdit* e : {area_, usable_}) {
        ui::allowAreaOnly(e);
        zeroWhenLeftEmpty(e);
    }
    remarks_ = box(QStringLiteral("Edit_bzxx"));
    ui::mapField(this, PropertyField::HouseRemarks, remarks_);
    keepAdding_ = new QCheckBox(QStringLiteral("保存后继续添加"), this);
    keepAdding_->setObjectName(QStringLiteral("Check_jxtj"));

    // Two columns of label and control; the remarks take the whole width.
    auto* grid = new QGridLayout;
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("门牌编号："), number_},    {QStringLiteral("当前状态："), state_},
        {QStringLiteral("小区名称："), estate_},    {QStringLiteral("楼宇名称："), building_},
        {QStringLiteral("单元编号："), unit_},      {QStringLiteral("所属楼层："), floor_},
        {QStringLiteral("房间户型："), layout_},    {QStringLiteral("房屋朝向："), orientation_},
        {QStringLiteral("房屋面积："), area_},      {QStringLiteral("使用面积："), usable_}};
    const int memoRow = addCaptionedRows(grid, cells, 2);
    grid->addWidget(new QLabel(QStringLiteral("备注信息："), this), memoRow, 0);
    grid->addWidget(remarks_, memoRow, 1, 1, 3);
    grid->setColumnMinimumWidth(2, 70);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    save_ = addDialogButtons(this, layout, QStringLiteral("保存"), keepAdding_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A change of estate replaces the buildings and selects the first, or none (-1) when the
    // estate has no buildings. It also fires on changes made by code, which startAdd() relies on
    // and startEdit() has to suppress.
    connect(estate_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        fillBuildings(name);
        building_->setCurrentIndex(building_->count() > 0 ? 0 : -1);
    });
    connect(save_, &QPushButton::clicked, this, &TfwxxForm::save);
    ui::EnterMovesFocus::install(this);
    ui::usePreferredInputMethodInTextBoxes(this, {floor_});
}

// Leaves no estate chosen and the building list empty. The blocker lasts to the end of the
// function; without it, clearing and refilling the estates would run the handler and query
// buildings for an estate nobody chose.
void TfwxxForm::fillLists() {
    layout_->clear();
    layout_->addItems(logic_.layoutNames());
    orientation_->clear();
    orientation_->addItems(logic_.orientationNames());
    const QSignalBlocker block(estate_);
    estate_->clear();
    estate_->addItems(logic_.estateNames());
    estate_->setCurrentIndex(-1);
    building_->clear();
}

// An empty estate name just leaves the list empty, without asking the logic.
void TfwxxForm::fillBuildings(const QString& estateName) {
    building_->clear();
    if (!estateName.isEmpty()) building_->addItems(logic_.buildingNamesOf(estateName));
}

void TfwxxForm::startAdd() {
    mode_ = EditMode::Add;
    fillLists();
    // Refilled because an earlier startEdit() may have appended a state that is not among the
    // standard ones.
    state_->clear();
    state_->addItems(PropertySetup::houseStates());
    for (QComboBox* b : {layout_, orientation_, state_}) b->setCurrentIndex(b->count() > 0 ? 0 : -1);
    // fillLists() left the index at -1, so moving to 0 is a real change and emits the signal. With
    // no estates at all, the building list stays empty.
    if (estate_->count() > 0) estate_->setCurrentIndex(0);  // fills the buildings, selects the first
    for (QLineEdit* e : {number_, unit_, floor_, remarks_}) e->clear();
    area_->setText(QStringLiteral("0"));
    usable_->setText(QStringLiteral("0"));
    keepAdding_->setChecked(true);
    keepAdding_->setVisible(true);
    number_->setEnabled(true);
    number_->setFocus();
}

// When there is no current house, the function returns before touching the mode or any control.
bool TfwxxForm::startEdit() {
    HouseValues v;
    if (!logic_.currentHouse(&v)) return false;
    mode_ = EditMode::Edit;
    fillLists();
    {
        // With the signal blocked, the handler cannot select the first building; the buildings are
        // filled explicitly below, and only then can the house's own building be selected.
        const QSignalBlocker block(estate_);
        selectText(estate_, v.estateName);
    }
    if (!v.estateName.isEmpty()) fillBuildings(v.estateName);
    selectText(building_, v.buildingName);
    number_->setText(v.houseNumber);
    unit_->setText(v.unit);
    floor_->setText(v.floor);
    area_->setText(v.area);
    usable_->setText(v.usableArea);
    remarks_->setText(v.remarks);
    selectText(layout_, v.layout);
    selectText(orientation_, v.orientation);
    // The list offers "空闲" and "已售"; a state set elsewhere (a sale, an import) is shown as it is.
    state_->clear();
    state_->addItems(PropertySetup::houseStates());
    // save() sends the text of this list, so the house's own state must be among the entries to be
    // sent back unchanged.
    if (!v.state.isEmpty() && state_->findText(v.state) < 0) state_->addItem(v.state);
    selectText(state_, v.state);
    keepAdding_->setVisible(false);
    // The house number is fixed while editing, so the focus starts on the unit instead; startAdd()
    // enables the box again.
    number_->setEnabled(false);
    unit_->setFocus();
    return true;
}

// On failure or refusal the dialog stays open with the input kept. On success it closes, unless
// houses are being added in a row.
void TfwxxForm::save() {
    // The values are matched by position, so their order must follow the members of HouseValues.
    HouseValues v{number_->text(),   state_->currentText(), estate_->currentText(),  building_->currentText(),
                  unit_->text(),     floor_->text(),        layout_->currentText(),  orientation_->currentText(),
                  area_->text(),     usable_->text(),       remarks_->text()};
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.saveHouse(mode_, v); })) return;
    // The areas are copied back from v before the outcome is shown, so the boxes hold the values
    // as they stand after saveHouse(), even when it refused.
    area_->setText(v.area);
    usable_->setText(v.usableArea);
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    // Only the number is cleared, so the next house keeps the estate, building, unit, floor and
    // the rest: after 01-1-101 the operator can type 01-1-102 and save again.
    if (mode_ == EditMode::Add && keepAdding_->isChecked()) {
        number_->clear();
        number_->setFocus();
        return;
    }
    accept();
}
