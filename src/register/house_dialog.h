/*
 * Declares the dialog for a single house, which keeps no house data beyond its controls and the
 * edit mode. Callers run startAdd() or startEdit() first and show the dialog afterwards, the
 * latter only if it returned true.
 */
#pragma once
// TfwxxForm "房屋信息": add or edit one house (owner data is entered at move-in).
#include "register/property_setup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfwxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TfwxxForm(PropertySetup& logic, QWidget* parent = nullptr);

    void startAdd();
    // Loads the current house; false when there is none.
    bool startEdit();

    EditMode mode() const { return mode_; }
    QLineEdit* houseNumberBox() const { return number_; }
    QComboBox* stateList() const { return state_; }
    QComboBox* estateList() const { return estate_; }
    QComboBox* buildingList() const { return building_; }
    QLineEdit* unitBox() const { return unit_; }
    QLineEdit* floorBox() const { return floor_; }
    QComboBox* layoutList() const { return layout_; }
    QComboBox* orientationList() const { return orientation_; }
    QLineEdit* areaBox() const { return area_; }
    QLineEdit* usableAreaBox() const { return usable_; }
    QLineEdit* remarksBox() const { return remarks_; }
    QCheckBox* keepAddingCheck() const { return keepAdding_; }
    QPushButton* saveButton() const { return save_; }

private:
    // Empties and reloads the choice lists; both start functions call it before setting values.
    void fillLists();
    void fillBuildings(const QString& estateName);
    void save();

    // Held by reference, so the PropertySetup must outlive the dialog.
    PropertySetup& logic_;
    // Set by the start functions; save() passes it to the logic and uses it to decide whether the
    // dialog may stay open.
    EditMode mode_ = EditMode::Add;
    QLineEdit *number_, *unit_, *floor_, *area_, *usable_, *remarks_;
    QComboBox *state_, *estate_, *building_, *layout_, *orientation_;
    QCheckBox* keepAdding_;
    QPushButton* save_;
};
