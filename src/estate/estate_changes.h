#pragma once
// What the houses' owners tell the windows: a house's record, money or fee rows changed, or those of many
// houses at once (a fee batch), or the whole database (a restore). An operation announces what it wrote on the connection it wrote
// through; the announcement reaches the watchers once the operation's transaction has committed
// (at once when it runs outside one), once for each house and kind however often the operation
// touched it, and never when the transaction rolls back or the operation is refused. A window
// that shows a house's figures watches the announcer of its data module's connection and reads
// them again itself; nothing wires it by hand.
//
// The announcer also holds the house the front desk shows, so that a window opened over it (the
// collection window) knows whether a house it changed is the one on show.
#include <QObject>
#include <QString>

class Connection;

class EstateChanges : public QObject {
    Q_OBJECT
public:
    // The announcer of the connection, made on first use; it lives as long as the connection.
    static EstateChanges& of(Connection& conn);

    // The house's own record changed: its occupant, state or details (a move-in, an edit of the
    // occupant or of the house, vacating).
    void houseRecord(const QString& houseNumber);
    // The house's money changed: its balance, a receipt, a voucher, an other charge.
    void houseMoney(const QString& houseNumber);
    // The house's fee rows changed: added, paid, paid back, corrected or removed.
    void feeRows(const QString& houseNumber);
    // Both at once: a payment, its reversal, an other charge.
    void feesAndMoney(const QString& houseNumber) {
        feeRows(houseNumber);
        houseMoney(houseNumber);
    }
    // The fee rows (or money) of many houses changed at once: a batch saved or deleted, an item
    // renamed. One announcement for the lot, never one for each house.
    void manyHouses();
    // The database was put back from a backup, compacted or cleared (or such a maintenance closed
    // and opened it again): whatever a window shows of it may be gone.
    void wholeDatabase();

    // The house the front desk shows ("" when none).
    const QString& shownHouse() const { return shownHouse_; }
    void setShownHouse(const QString& houseNumber) { shownHouse_ = houseNumber; }

signals:
    void houseChanged(const QString& houseNumber);
    void houseMoneyChanged(const QString& houseNumber);
    void feeRowsChanged(const QString& houseNumber);
    void manyHousesChanged();
    void wholeDatabaseChanged();

private:
    explicit EstateChanges(Connection& conn) : conn_(conn) {}

    Connection& conn_;
    QString shownHouse_;
};
