#pragma once
// The register's estates (小区信息) and buildings (楼宇信息) as rows: adding, rewriting and
// removing them. The caller has checked the values and holds the transaction where a change
// goes with others.
#include "storage/statement.h"

#include <QString>

class BulkWrite;
class Connection;

struct EstateRow {
    QString code;     // 小区编号
    QString name;     // 小区名称
    int buildings = 0;  // 楼宇数量
    int houses = 0;     // 房屋数量
    QString address;  // 地址
    QString remarks;  // 备注信息
};

struct BuildingRow {
    QString code;        // 楼宇编号
    QString name;        // 楼宇名称
    QString estateCode;  // 小区编号
    QString structure;   // 房屋结构
    QString units;       // 单元数
    int floors = 0;      // 楼层数
    int houses = 0;      // 房屋数
    QString remarks;     // 备注信息
};

namespace estate_rows {

void addEstate(Connection& conn, const EstateRow& row);
// Rewrites every column but the code of the estate row.
void updateEstate(Connection& conn, const EstateRow& row);
// A building of the estate is registered.
bool estateHasBuildings(Connection& conn, const QString& estateCode);
void removeEstate(Connection& conn, const QString& estateCode);

void addBuilding(Connection& conn, const BuildingRow& row);
// Rewrites every column but the code of the building row; the building's houses follow it into
// its estate.
void updateBuilding(Connection& conn, const BuildingRow& row);
// The building's houses and then its row.
void removeBuildingAndHouses(Connection& conn, const QString& buildingCode);

// Many estates and buildings added through one bulk write (a new register at once).
class BulkAdder {
public:
    explicit BulkAdder(Connection& conn);
    void addEstate(BulkWrite& bulk, const EstateRow& row);
    void addBuilding(BulkWrite& bulk, const BuildingRow& row);

private:
    Statement estate_, building_;
};

}  // namespace estate_rows
