#pragma once
// The prepayment vouchers: every movement of a house's balance made by a prepayment or by
// vacating a house is a row of [预收款] with its signed amount (a deposit positive, a withdrawal
// negative) under the next "PZ" number of the day; a deleted voucher is kept, with its number,
// in [作废预收款]. The balance itself is the house's (estate/house_account.h): a voucher moves it
// in the same transaction. Payments from the balance and their reversal move it directly.
#include "common/money.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Connection;
class Dataset;
class TzavuriDMForm;

// The next "PZ" number of today.
QString nextVoucherNumber(TzavuriDMForm& dm);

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
// balance by its amount. A house that is gone throws AppError(kHouseGoneMessage) first.
WrittenVoucher writeBalanceVoucher(TzavuriDMForm& dm, const BalanceVoucher& voucher);

namespace prepayment_vouchers {

// What deleting a voucher needs of it.
struct StoredVoucher {
    QString houseNumber, number;
    Money amount;  // signed
};
// The standing voucher of that key (编号); nothing when there is none.
std::optional<StoredVoucher> find(Connection& conn, qint64 key);
// Inside the caller's transaction: keeps the voucher of that key in 作废预收款 with who deleted
// it (the current operator), now and the trimmed reason, then removes it from 预收款. Returns
// the number of vouchers removed (0: another workstation removed it first).
int voidVoucher(Connection& conn, qint64 key, const QString& reason);

// The sum of the standing vouchers by house, and their numbers.
std::map<QString, Money> totalsByHouse(Connection& conn);
std::set<QString> standingNumbers(Connection& conn);
struct VoidedVoucher {
    QString number, voidedAt;  // 作废时间, "yyyy-MM-dd HH:mm:ss"
};
// Every deleted voucher, in the order they were deleted.
std::vector<VoidedVoucher> voided(Connection& conn);

// The deleted vouchers of one house (parameter "mph"), by date and number, with who deleted
// them, when and why.
std::unique_ptr<Dataset> voidedOfHouse(Connection& conn);

}  // namespace prepayment_vouchers
