#pragma once
// The readings a fee save carries forward: a house's current reading of a metered item
// (费项当前读数) and a common meter's last reading (公表信息.公表读数).
//
// A save writes a reading only while its ledger holds the latest one: re-saving an older
// ledger after later batches of the same house or meter were saved leaves the current reading
// where the later batch put it, so that usage is never billed twice. "Later" is the order in
// which the ledgers were created. The house's reading itself is kept by estate/current_readings.
#include "estate/current_readings.h"

#include <QString>

class Connection;

namespace current_readings {

// A ledger created after `ledgerName` holds a fee row of the item for the house
// (category "物业费").
bool laterHouseReading(Connection& conn, const QString& ledgerName, const QString& itemName, const QString& house);
// A ledger created after `ledgerName` holds a meter row of the common meter.
bool laterMeterReading(Connection& conn, const QString& ledgerName, const QString& meter);

}  // namespace current_readings
