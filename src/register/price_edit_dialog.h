/*
 * Declares a dialog that edits one price at a time, chosen through setTarget.
 */
#pragma once
// TxgdjForm "修改单价": the unit price of a custom fee item.
#include "register/fee_setup.h"

#include <QDialog>

class PriceEdit;
class QLabel;
class QPushButton;

class TxgdjForm : public QDialog {
    Q_OBJECT
public:
    explicit TxgdjForm(FeeSetup& logic, QWidget* parent = nullptr);

    void setTarget(const PriceTarget& target);

    QLabel* codeLabel() const { return code_; }
    QLabel* nameLabel() const { return name_; }
    PriceEdit* priceBox() const { return price_; }
    QPushButton* okButton() const { return ok_; }

private:
    void save();

    // Held by reference, so it must outlive the dialog.
    FeeSetup& logic_;
    // Kept from setTarget to save(), which needs to know which item to change.
    PriceTarget target_;
    QLabel *code_, *name_;
    PriceEdit* price_;
    QPushButton* ok_;
};
