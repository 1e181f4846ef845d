#pragma once
// Meters replaced (换表) or wrapped round (翻表) between two readings (换表记录). A change names
// the meter, the old meter's final reading, the new one's first, the date and the operator;
// the next batch of the meter bills (old final − last reading) + (this reading − new first)
// and names its ledger on the record. A wrap is a change whose old meter ends at the reading
// after its highest (10000 for a meter that shows 9999) and whose new one starts at 0.
#include "common/outcome.h"
#include "estate/meter_change_rows.h"

#include <QString>

#include <optional>

class Connection;

namespace meter_changes {

inline const QString kReplaced = QStringLiteral("换表");
inline const QString kWrapped = QStringLiteral("翻表");

// The record itself is the estate's (estate/meter_change_rows.h): pending() is the meter's
// change not billed yet, or billed by a ledger being saved again; markBilled() names the ledger
// that billed it, inside the save's transaction.
using meter_change_rows::markBilled;
using meter_change_rows::MeterChange;
using meter_change_rows::pending;

// Usage over a change: (old final − previous) + (current − new first), to 2 decimals.
double usageOver(const MeterChange& change, double previous, double current);

// The boxes of the change dialog that a refused check focuses.
enum class ChangeField { OldFinal, NewFirst, Range };

// The checks of a change against the meter's last reading; ok when it may be recorded.
// `range` is the highest reading a wrapping meter shows (9999 or 99999).
Outcome checkReplacement(double previous, const QString& oldFinal, const QString& newFirst);
Outcome checkWrap(double previous, int range);
// Writes the record (one statement) stamped with the current operator; refused while the
// meter has a change not billed yet.
Outcome record(Connection& conn, const MeterChange& change);

}  // namespace meter_changes
