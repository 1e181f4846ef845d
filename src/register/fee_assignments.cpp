/*
 * Plain deletes by key, with the key bound as a parameter; a key without rows deletes nothing, so
 * callers can clear first and insert afterwards without checking what was there.
 */
#include "register/fee_assignments.h"

#include "storage/sql_helpers.h"

namespace fee_assignments {

void removeBuildingItems(Connection& conn, const QString& buildingCode) {
    runSql(conn, QStringLiteral("delete from [楼宇物业费] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
}

void removeHouseItemsOfBuilding(Connection& conn, const QString& buildingCode) {
    runSql(conn, QStringLiteral("delete from [房屋物业费] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
}

void removeHouseItems(Connection& conn, const QString& houseNumber) {
    runSql(conn, QStringLiteral("delete from [房屋物业费] where [门牌号]=:mph"), {{"mph", houseNumber}});
}

}  // namespace fee_assignments
