#pragma once
// The fee rows (物业费明细): one row per charge of a house for a period, billed by a ledger, paid
// when its receipt takes it. These are the reads and writes of the rows that the register and
// the batches share; every call runs inside the caller's transaction.
#include <QString>
#include <QVariant>

#include <vector>

class Connection;

namespace fee_rows {

// Forgets the rows not yet paid: of a ledger, of a house, of a building (by the names rows
// carry: the estate's name keeps a same-named building of another estate out).
void removeUnpaidOfLedger(Connection& conn, const QString& ledger);
void removeUnpaidOfHouse(Connection& conn, const QString& house);
void removeUnpaidOfBuilding(Connection& conn, const QString& estateName, const QString& buildingName);
// The rows not yet paid follow the item's new name; paid rows keep the name they were billed under.
void renameUnpaidItem(Connection& conn, const QString& oldName, const QString& newName);

// How many paid rows the house has, or every house of the building (by its code).
qlonglong paidCountOfHouse(Connection& conn, const QString& house);
qlonglong paidCountOfBuilding(Connection& conn, const QString& buildingCode);

// The latest period end (本次日期) of the item's rows, as stored, over every house or within one
// building (by name); invalid when there is none.
QVariant lastPeriodEndOfItem(Connection& conn, const QString& itemName);
QVariant lastPeriodEndInBuilding(Connection& conn, const QString& buildingName, const QString& itemName);

// The usages of the house's meter for the item, latest first, at most `count`, leaving out the
// rows of `exceptLedger` (when not empty); a row without a usage counts as 0.
std::vector<double> recentUsages(Connection& conn, const QString& item, const QString& house, const QString& meter,
                                 const QString& exceptLedger, int count);

}  // namespace fee_rows
