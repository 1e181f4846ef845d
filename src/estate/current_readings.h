#pragma once
// The current meter readings: a house's current reading of each metered fee item (费项当前读数),
// kept with at most one row per house and item, and a common meter's last reading
// (公表信息.公表读数). The register sets them when meters are first read, fee generation moves
// them forward, deleting a house forgets the house's.
#include "storage/statement.h"

#include <QString>

#include <utility>
#include <vector>

class BulkWrite;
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

// The common meter's last reading; zero when it has none or the meter is not there.
double meterReading(Connection& conn, const QString& meter);
// Sets the common meter's last reading.
void writeMeterReading(Connection& conn, const QString& meter, double reading);
// The same, only while the meter still belongs to the fee item of that name.
void writeMeterReadingOfItem(Connection& conn, const QString& meter, const QString& itemName, double reading);

// First readings of houses that have none yet (a new register), added to a bulk write.
class NewHouseReadings {
public:
    explicit NewHouseReadings(Connection& conn);
    void add(BulkWrite& bulk, const QString& house, const QString& itemCode, double reading);

private:
    Statement insert_;
};

}  // namespace current_readings
