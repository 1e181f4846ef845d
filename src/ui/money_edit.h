#pragma once
// The money box: a line edit that takes an amount with at most two decimals, shows it as
// "0.00" once the operator leaves it, and hands it back as exact Money.
#include "common/money.h"

#include <QLineEdit>
#include <optional>

namespace ui {

class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);

    void setAllowNegative(bool allow);
    // The amount typed; nullopt when the box is empty or does not hold an amount.
    std::optional<Money> money() const;
    // The amount, or zero for an empty box.
    Money moneyOrZero() const;
    void setMoney(Money amount);
    void setValue(double amount);  // rounded to the fen

private:
    void normalise();
    bool allowNegative_ = false;
};

}  // namespace ui
