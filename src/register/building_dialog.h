#pragma once
// TlyxxForm "楼宇信息": add or edit one building.
#include "register/property_setup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TlyxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TlyxxForm(PropertySetup& logic, QWidget* parent = nullptr);

    void startAdd();
    // Loads the current building; false when there is none.
    bool startEdit();

    EditMode mode() const { return mode_; }
    QLineEdit* codeBox() const { return code_; }
    QLineEdit* nameBox() const { return name_; }
    QComboBox* estateList() const { return estate_; }
    QComboBox* structureList() const { return structure_; }
    QLineEdit* unitsBox() const { return units_; }
    QLineEdit* floorsBox() const { return floors_; }
    QLineEdit* housesBox() const { return houses_; }
    QLineEdit* remarksBox() const { return remarks_; }
    QCheckBox* keepAddingCheck() const { return keepAdding_; }
    QPushButton* okButton() const { return ok_; }

private:
    void fillLists();
    void save();

    PropertySetup& logic_;
    EditMode mode_ = EditMode::Add;
    QLineEdit *code_, *name_, *units_, *floors_, *houses_, *remarks_;
    QComboBox *estate_, *structure_;
    QCheckBox* keepAdding_;
    QPushButton* ok_;
};
