#pragma once
// The unit-price box: a line edit that takes a price with at most three decimals (a negative
// price is allowed), shows it as "0.000" once the operator leaves it.
#include "common/unit_price.h"

#include <QLineEdit>
#include <optional>

class PriceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PriceEdit(QWidget* parent = nullptr);

    // The price typed; nullopt when the box does not hold a number.
    std::optional<UnitPrice> price() const;
    void setPrice(UnitPrice price);

private:
    void normalise();
};
