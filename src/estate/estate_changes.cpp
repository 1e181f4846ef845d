/*
 * Turns reports of written data into Qt signals that wait for the commit. Each report queues a
 * small function on the connection under a text key, and that function emits the matching signal.
 */
#include "estate/estate_changes.h"

#include "storage/connection.h"

#include <memory>

EstateChanges& EstateChanges::of(Connection& conn) {
    if (auto* known = qobject_cast<EstateChanges*>(conn.announcer())) return *known;
    auto* made = new EstateChanges(conn);
    // The connection takes ownership, so callers must not delete the announcer they are given.
    conn.setAnnouncer(std::unique_ptr<QObject>(made));
    return *made;
}

// The connection drops the work still waiting when it closes, before its announcer goes.
void EstateChanges::houseRecord(const QString& houseNumber) {
    if (houseNumber.isEmpty()) return;
    // The prefix keeps the kinds apart for one house. The number is captured by value because the
    // caller's text may be gone by then.
    conn_.afterCommit(QStringLiteral("house:") + houseNumber, [this, houseNumber] { emit houseChanged(houseNumber); });
}

void EstateChanges::houseMoney(const QString& houseNumber) {
    if (houseNumber.isEmpty()) return;
    conn_.afterCommit(QStringLiteral("money:") + houseNumber,
                      [this, houseNumber] { emit houseMoneyChanged(houseNumber); });
}

void EstateChanges::feeRows(const QString& houseNumber) {
    if (houseNumber.isEmpty()) return;
    conn_.afterCommit(QStringLiteral("fees:") + houseNumber, [this, houseNumber] { emit feeRowsChanged(houseNumber); });
}

void EstateChanges::manyHouses() {
    conn_.afterCommit(QStringLiteral("many"), [this] { emit manyHousesChanged(); });
}

void EstateChanges::wholeDatabase() {
    conn_.afterCommit(QStringLiteral("all"), [this] { emit wholeDatabaseChanged(); });
}
