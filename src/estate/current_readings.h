#pragma once
// A house's current reading of each metered fee item (费项当前读数), kept with at most one row
// per house and item. The register sets it when meters are first read, fee generation moves it
// forward, deleting a house forgets it.
#include <QString>

#include <utility>
#include <vector>

class Connection;

namespace current_readings {

// The house's current reading of the item (code); zero when it has none.
double houseReading(Connection& conn, const QString& house, const QString& itemCode);
// Inside the caller's transaction: sets the house's current reading of the item (code), as the
// one row of that house and item.
void writeHouseReading(Connection& conn, const QString& house, const QString& itemCode, double reading);
// The same for many houses (house number, reading) as one write, in the order given: a house
// given twice keeps its last reading.
void writeHouseReadings(Connection& conn, const QString& itemCode,
                        const std::vector<std::pair<QString, double>>& readings);
// Forgets every current reading of the house.
void clearHouseReadings(Connection& conn, const QString& house);

}  // namespace current_readings
