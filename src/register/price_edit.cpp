/*
 * A price box that limits typing with a validator and rewrites its text in the standard price
 * format when editing ends.
 */
#include "register/price_edit.h"

#include "common/money.h"
#include "common/decimal_text.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

PriceEdit::PriceEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,9}(\\.[0-9]{0,3})?")), this));
    setText(QStringLiteral("0.000"));
    connect(this, &QLineEdit::editingFinished, this, &PriceEdit::normalise);
}

std::optional<double> PriceEdit::price() const { return parseDecimalText(text()); }

void PriceEdit::setPrice(double price) { setText(formatPrice(price)); }

void PriceEdit::normalise() {
    // Text that does not parse stays as typed, and price() goes on returning nullopt for it.
    if (auto p = price()) setText(formatPrice(*p));
}
