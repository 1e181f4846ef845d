#pragma once
// The unit-price box: a line edit that takes a price with at most three decimals (a negative
// price is allowed), shows it as "0.000" once the operator leaves it.
#include <QLineEdit>
#include <optional>

class PriceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PriceEdit(QWidget* parent = nullptr);

    // The price typed; nullopt when the box does not hold a number.
    std::optional<double> price() const;
    void setPrice(double price);  // shown rounded to three decimals

private:
    void normalise();
};
