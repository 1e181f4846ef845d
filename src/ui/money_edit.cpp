/*
 * Keeps an amount as text in a line edit: a validator limits typing, money() parses the text on
 * demand, and leaving the box rewrites it in standard form.
 */
#include "ui/money_edit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace ui {

MoneyEdit::MoneyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAllowNegative(false);
    setText(QStringLiteral("0.00"));
    connect(this, &QLineEdit::editingFinished, this, &MoneyEdit::normalise);
}

void MoneyEdit::setAllowNegative(bool allow) {
    allowNegative_ = allow;
    // Every part is optional, so unfinished input such as "" or "." passes the validator; money()
    // decides whether it is an amount.
    const QString pattern = allow ? QStringLiteral("-?[0-9]{0,12}(\\.[0-9]{0,2})?")
                                  : QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,2})?");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

std::optional<Money> MoneyEdit::money() const {
    auto m = Money::parse(text());
    // setText() is not checked by the validator, so the sign is tested again here.
    if (m && !allowNegative_ && m->fen() < 0) return std::nullopt;
    return m;
}

Money MoneyEdit::moneyOrZero() const { return money().value_or(Money{}); }

void MoneyEdit::setMoney(Money amount) { setText(amount.toString()); }

void MoneyEdit::setValue(double amount) { setMoney(Money::fromDouble(amount)); }

void MoneyEdit::normalise() {
    // Text that is no amount stays as typed.
    if (auto m = money()) setText(m->toString());
}

}  // namespace ui
