#pragma once
// The record of meters replaced or wrapped round (换表记录): per change the meter, its house and
// item (a house meter) or none (a common meter), the old meter's final reading and the new
// one's first, the day, the kind, who recorded it, and the ledger that billed it (empty until
// one does). Every call runs inside the caller's transaction.
#include <QString>

#include <memory>
#include <optional>

class Connection;
class Dataset;

namespace meter_change_rows {

struct MeterChange {
    qlonglong id = 0;
    QString meter, house, itemCode;
    double oldFinal = 0, newFirst = 0;
    QString date, kind, operatorName;
};

// The meter's latest change not billed yet, or billed by `ledger` (a ledger being saved again).
std::optional<MeterChange> pending(Connection& conn, const QString& meter, const QString& ledger = {});
// Writes the change, not billed yet; readings are kept to 2 decimals.
void add(Connection& conn, const MeterChange& change);
// The change is billed by the ledger.
void markBilled(Connection& conn, qlonglong id, const QString& ledger);

// The changes of one house's meters in the order recorded, for a grid: parameter "mph".
std::unique_ptr<Dataset> changesOfHouse(Connection& conn);

}  // namespace meter_change_rows
