#pragma once
// A house's prepaid balance (房屋信息.帐户余额). The vouchers that move it are the books'
// (books/prepayment_vouchers.h), so the balance equals the sum of the house's vouchers;
// payments from the balance and their reversal move it directly.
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

inline const QString kHouseGoneMessage = QStringLiteral("此房屋已不存在！");

// The house's 帐户余额 to the fen (an empty balance is zero).
Money houseBalance(Connection& conn, const QString& houseNumber);
// The same, or nothing when there is no such house.
std::optional<Money> findHouseBalance(Connection& conn, const QString& houseNumber);
// Every house's balance (house number, balance), by house number.
std::vector<std::pair<QString, Money>> allHouseBalances(Connection& conn);
// The balance of a house left vacant: zero, whatever it was (the caller has refunded it).
void clearHouseBalance(Connection& conn, const QString& houseNumber);
// houseBalance(), and inside a transaction on the server the house stays locked until it ends:
// what another counter would change of the house or its balance waits (storage/row_locks.h).
Money lockedHouseBalance(Connection& conn, const QString& houseNumber);
// Inside a transaction on the server: the house is locked until it ends, so another counter's
// payment of it waits (nothing on the file, nor for a house that is not there).
void lockHouse(Connection& conn, const QString& houseNumber);

struct BalanceMove {
    Money before, after;
};
// Moves the house's balance by `by` (negative takes money off) and says what it was and is.
BalanceMove moveHouseBalance(Connection& conn, const QString& houseNumber, Money by);
