#pragma once
// TxqxxForm "小区信息": add or edit one estate.
#include "register/property_setup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TxqxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TxqxxForm(PropertySetup& logic, QWidget* parent = nullptr);

    void startAdd();
    // Loads the current estate; false when there is none.
    bool startEdit();

    EditMode mode() const { return mode_; }
    QLineEdit* codeBox() const { return code_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* buildingCountBox() const { return buildings_; }
    QLineEdit* houseCountBox() const { return houses_; }
    QLineEdit* addressBox() const { return address_; }
    QLineEdit* remarksBox() const { return remarks_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    PropertySetup& logic_;
    EditMode mode_ = EditMode::Add;
    QLineEdit *code_, *name_, *buildings_, *houses_, *address_, *remarks_;
    QPushButton* ok_;
};
