#pragma once
// Removing the assignments of fee items to buildings (楼宇物业费) and to single houses
// (房屋物业费). The caller holds the transaction.
#include <QString>

class Connection;

namespace fee_assignments {

// The items assigned to the building itself.
void removeBuildingItems(Connection& conn, const QString& buildingCode);
// The items assigned to single houses of the building.
void removeHouseItemsOfBuilding(Connection& conn, const QString& buildingCode);
// The items assigned to the house itself.
void removeHouseItems(Connection& conn, const QString& houseNumber);

}  // namespace fee_assignments
