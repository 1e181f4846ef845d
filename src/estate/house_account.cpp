/*
 * Reads, locks and changes the balance column of a house row, found by house number. The
 * single-house reads all go through balanceOf, and callers differ in whether they take a lock and
 * whether a missing row is an empty result or an AppError. moveHouseBalance builds on the locked
 * read, so it needs a surrounding transaction for the lock to last until its update.
 */
#include "estate/house_account.h"

#include "common/money_column.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/row_locks.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

Money houseBalance(Connection& conn, const QString& houseNumber) {
    const std::optional<Money> balance = findHouseBalance(conn, houseNumber);
    if (!balance) throw AppError(kHouseGoneMessage);
    return *balance;
}

namespace {

// The balance, or nothing; with `lock`, the house stays locked until the transaction ends
// (storage/row_locks.h).
std::optional<Money> balanceOf(Connection& conn, const QString& houseNumber, bool lock) {
    const QString read = QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]=:mph");
    Statement st(conn, lock ? lockingRead(conn, read) : read);
    st.bind(QStringLiteral("mph"), houseNumber);
    if (!st.step()) return std::nullopt;
    return moneyAt(st, 0);
}

}  // namespace

std::optional<Money> findHouseBalance(Connection& conn, const QString& houseNumber) {
    return balanceOf(conn, houseNumber, false);
}

Money lockedHouseBalance(Connection& conn, const QString& houseNumber) {
    const std::optional<Money> balance = balanceOf(conn, houseNumber, true);
    if (!balance) throw AppError(kHouseGoneMessage);
    return *balance;
}

void lockHouse(Connection& conn, const QString& houseNumber) {
    // On the file, or outside a transaction, there is no lock to hold on to, so the read is
    // skipped altogether.
    if (!conn.isServer() || !conn.inTransaction()) return;
    Statement st(conn, lockingRead(conn, QStringLiteral("select [门牌号] from [房屋信息] where [门牌号]=:mph")));
    st.bind(QStringLiteral("mph"), houseNumber);
    st.step();
}

std::vector<std::pair<QString, Money>> allHouseBalances(Connection& conn) {
    Statement st(conn, QStringLiteral("select [门牌号],[帐户余额] from [房屋信息] order by [门牌号]"));
    std::vector<std::pair<QString, Money>> out;
    while (st.step()) out.emplace_back(st.value(0).toString(), moneyAt(st, 1));
    return out;
}

// The count of changed rows is not looked at: a missing house changes nothing here and raises no
// error, unlike a move.
void clearHouseBalance(Connection& conn, const QString& houseNumber) {
    runSql(conn, QStringLiteral("update [房屋信息] set [帐户余额]=0 where [门牌号]=:mph"), {{"mph", houseNumber}});
}

BalanceMove moveHouseBalance(Connection& conn, const QString& houseNumber, Money by) {
    BalanceMove m;
    // Another counter's move of the same balance waits until this one is committed.
    m.before = lockedHouseBalance(conn, houseNumber);
    // The update stores this computed sum rather than adding in SQL, so the row must not change
    // between the read and the write. With 100.00 before and -30.00 to move, 70.00 is written; the
    // sign of the result is not checked.
    m.after = m.before + by;
    runSql(conn, QStringLiteral("update [房屋信息] set [帐户余额]=:zhye where [门牌号]=:mph"),
           {{"zhye", m.after.toDouble()}, {"mph", houseNumber}});
    return m;
}
