#pragma once
// Names and codes of estates, buildings and houses looked up one at a time, each by one
// statement. A name or code that is not there gives empty text (or nothing).
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

namespace estate_lookups {

// Every 小区名称 of [小区信息].
QStringList estateNames(Connection& conn);
// The 楼宇名称 of every building of the estate (code).
QStringList buildingNamesOf(Connection& conn, const QString& estateCode);

QString estateName(Connection& conn, const QString& estateCode);
QString buildingName(Connection& conn, const QString& buildingCode);
std::optional<QString> estateCode(Connection& conn, const QString& estateName);
std::optional<QString> buildingCode(Connection& conn, const QString& buildingName);

// The house's 业主名称; nothing when there is no such house.
std::optional<QString> ownerName(Connection& conn, const QString& houseNumber);

struct HousePlace {
    QString estateCode, buildingCode;
};
// The estate and building (codes) of the house; nothing when there is no such house.
std::optional<HousePlace> placeOfHouse(Connection& conn, const QString& houseNumber);

}  // namespace estate_lookups
