#pragma once
// Names and codes of estates, buildings and houses looked up one at a time, each by one
// statement. A name or code that is not there gives empty text (or nothing).
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

namespace estate_lookups {

// In the table's order, or by code.
enum class Order { Table, ByCode };

// Every 小区名称 of [小区信息].
QStringList estateNames(Connection& conn, Order order = Order::Table);
// Every 楼宇名称 of [楼宇信息].
QStringList buildingNames(Connection& conn, Order order = Order::Table);
// The 楼宇名称 of every building of the estate (code).
QStringList buildingNamesOf(Connection& conn, const QString& estateCode);
// The 楼宇名称 of every building of the estate of that name.
QStringList buildingNamesOfEstateNamed(Connection& conn, const QString& estateName, Order order = Order::Table);

QString estateName(Connection& conn, const QString& estateCode);
QString buildingName(Connection& conn, const QString& buildingCode);
// Nothing when there is no such estate or building, or its name is empty.
std::optional<QString> findEstateName(Connection& conn, const QString& estateCode);
std::optional<QString> findBuildingName(Connection& conn, const QString& buildingCode);
std::optional<QString> estateCode(Connection& conn, const QString& estateName);
// The 小区编号 of the building (code).
std::optional<QString> estateOfBuilding(Connection& conn, const QString& buildingCode);
std::optional<QString> buildingCode(Connection& conn, const QString& buildingName);

// The house's 业主名称; nothing when there is no such house.
std::optional<QString> ownerName(Connection& conn, const QString& houseNumber);

struct HousePlace {
    QString estateCode, buildingCode;
};
// The estate and building (codes) of the house; nothing when there is no such house.
std::optional<HousePlace> placeOfHouse(Connection& conn, const QString& houseNumber);

}  // namespace estate_lookups
