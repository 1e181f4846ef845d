#pragma once
// TaddcwForm "增加车位": a new free space with its asking prices.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace parking {
class ParkingList;
}
namespace ui {
class MoneyEdit;
}

class TaddcwForm : public QDialog {
    Q_OBJECT
public:
    explicit TaddcwForm(parking::ParkingList& logic, QWidget* parent = nullptr);

    // "增加": number empty, both prices 0.
    void setup();
    // "确定": adds the space; asks whether to enter another (OK keeps the dialog open with the
    // prices, the number cleared).
    void confirm();

    QLineEdit* numberBox() const { return number_; }
    ui::MoneyEdit* salePriceBox() const { return sale_; }
    ui::MoneyEdit* rentPriceBox() const { return rent_; }
    QPushButton* okButton() const { return ok_; }

private:
    parking::ParkingList& logic_;
    QLineEdit* number_;
    ui::MoneyEdit *sale_, *rent_;
    QPushButton* ok_;
};
