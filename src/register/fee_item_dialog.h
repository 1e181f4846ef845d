#pragma once
// TfxxxForm "物业费项信息": add or edit one fee item.
#include "register/fee_setup.h"

#include <QDialog>

class PriceEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfxxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TfxxxForm(FeeSetup& logic, QWidget* parent = nullptr);

    void startAdd();
    // Loads the current item of the list; false when the list is empty.
    bool startEdit();

    QLineEdit* codeBox() const { return code_; }
    QLineEdit* nameBox() const { return name_; }
    QComboBox* methodBox() const { return method_; }
    PriceEdit* priceBox() const { return price_; }
    QSpinBox* periodBox() const { return period_; }
    QPushButton* okButton() const { return ok_; }

private:
    void load(const FeeItemValues& v);
    void save();

    FeeSetup& logic_;
    QLineEdit *code_, *name_;
    QComboBox* method_;
    PriceEdit* price_;
    QSpinBox* period_;
    QPushButton* ok_;
};
