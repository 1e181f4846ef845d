#pragma once
// A house's prepaid balance (房屋信息.帐户余额) and the vouchers in [预收款] that move it. Every
// change of the balance made by a prepayment or by vacating a house is a voucher: its row
// carries the signed amount (a deposit positive, a withdrawal negative) under the next "PZ"
// number of the day, so the balance equals the sum of the house's vouchers; payments from the
// balance and their reversal move it directly.
//
// One rule for a house that is not there (deleted at another counter since it was listed):
// reading or moving its balance throws AppError(kHouseGoneMessage) before anything is written,
// so the caller's transaction rolls back and no money is booked against a missing house.
#include "common/money.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class Connection;
class TzavuriDMForm;

inline const QString kHouseGoneMessage = QStringLiteral("此房屋已不存在！");

// The next "PZ" number of today.
QString nextVoucherNumber(TzavuriDMForm& dm);
// The house's 帐户余额 to the fen (an empty balance is zero).
Money houseBalance(Connection& conn, const QString& houseNumber);
// The same, or nothing when there is no such house.
std::optional<Money> findHouseBalance(Connection& conn, const QString& houseNumber);
// Every house's balance (house number, balance), by house number.
std::vector<std::pair<QString, Money>> allHouseBalances(Connection& conn);
// The balance of a house left vacant: zero, whatever it was (the caller has refunded it).
void clearHouseBalance(Connection& conn, const QString& houseNumber);

struct BalanceMove {
    Money before, after;
};
// Moves the house's balance by `by` (negative takes money off) and says what it was and is.
BalanceMove moveHouseBalance(Connection& conn, const QString& houseNumber, Money by);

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
