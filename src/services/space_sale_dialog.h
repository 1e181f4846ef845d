#pragma once
// TxsczcwForm "销售、出租车位": sells, lets, edits or frees the current space of the parking list.
#include "services/parking.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class MoneyEdit;
}

class TxsczcwForm : public QDialog {
    Q_OBJECT
public:
    explicit TxsczcwForm(parking::ParkingList& logic, QWidget* parent = nullptr);

    // Shows the values the list prepared ("销售出租" or "修改").
    void setup(const parking::SaleValues& values);
    // "确定": checks and writes the space; closes on success.
    void confirm();

    QLabel* titleLine() const { return titleLine_; }
    QLineEdit* userBox() const { return user_; }
    QLineEdit* plateBox() const { return plate_; }
    QLineEdit* phoneBox() const { return phone_; }
    QLineEdit* mobileBox() const { return mobile_; }
    QLineEdit* startBox() const { return start_; }
    QLineEdit* endBox() const { return end_; }
    QComboBox* titleList() const { return title_; }
    QLabel* priceCaption() const { return priceCaption_; }
    ui::MoneyEdit* priceBox() const { return price_; }
    QLineEdit* addressBox() const { return address_; }
    QPlainTextEdit* remarksBox() const { return remarks_; }
    QPushButton* okButton() const { return ok_; }

private:
    parking::SaleValues read() const;
    void show(const parking::SaleValues& values);
    void titleChanged();

    parking::ParkingList& logic_;
    parking::SaleValues values_;
    QLabel* titleLine_;
    QLineEdit *user_, *plate_, *phone_, *mobile_, *start_, *end_, *address_;
    QComboBox* title_;
    QLabel* priceCaption_;
    ui::MoneyEdit* price_;
    QPlainTextEdit* remarks_;
    QPushButton* ok_;
};
