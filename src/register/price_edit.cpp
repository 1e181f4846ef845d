/*
 * A right-aligned line edit that limits typing to a price pattern and rewrites the text in
 * UnitPrice's format when editing finishes.
 */
#include "register/price_edit.h"


#include <QRegularExpression>
#include <QRegularExpressionValidator>

PriceEdit::PriceEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern also accepts an empty box, "-" and "12.", so callers must still test price().
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,9}(\\.[0-9]{0,3})?")), this));
    setText(QStringLiteral("0.000"));
    connect(this, &QLineEdit::editingFinished, this, &PriceEdit::normalise);
}

std::optional<UnitPrice> PriceEdit::price() const { return UnitPrice::parse(text()); }

void PriceEdit::setPrice(UnitPrice price) { setText(price.toString()); }

void PriceEdit::normalise() {
    // Text that does not parse stays as typed.
    if (auto p = price()) setText(p->toString());
}
