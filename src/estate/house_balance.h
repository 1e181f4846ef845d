#pragma once
// A house's prepaid balance (房屋信息.帐户余额) and the vouchers in [预收款] that move it. Every
// change of the balance is a voucher: its row carries the signed amount (a deposit positive, a
// withdrawal negative) under the next "PZ" number of the day, so the balance always equals the
// sum of the house's vouchers. Prepayments, and vacating a house that still holds a balance,
// write them through here.
#include "common/money.h"

#include <QString>

class Connection;
class TzavuriDMForm;

// The next "PZ" number of today.
QString nextVoucherNumber(TzavuriDMForm& dm);
// The house's 帐户余额 to the fen; zero when there is no such house.
Money houseBalance(Connection& conn, const QString& houseNumber);

// One voucher as it is written.
struct BalanceVoucher {
    QString houseNumber, ownerName, summary, handler;
    Money amount;  // signed: negative takes money off the balance
};

struct WrittenVoucher {
    QString number;  // its "PZ" number
    QString date;    // today, "yyyy-MM-dd"
    QString enteredBy;
    Money balanceAfter;
};

// Inside the caller's transaction: numbers the voucher (the number is made at the moment of
// writing), writes its row dated today by the current operator, and moves the house's
// balance by its amount.
WrittenVoucher writeBalanceVoucher(TzavuriDMForm& dm, const BalanceVoucher& voucher);
