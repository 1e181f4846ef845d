#pragma once
// The fee items (费项信息) and who pays them: a whole building (楼宇物业费: every house of it
// with an owner) or one house besides its building's items (房屋物业费). The only code that
// writes statements over these three tables; the price is a UnitPrice from the row to the bind.
//
// An operation that writes more than one statement runs in a transaction of its own (nested in
// the caller's, when it holds one).
#include "common/charge_methods.h"
#include "common/unit_price.h"
#include "storage/statement.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

class BulkWrite;
class Connection;

namespace fee_items {

// One row of 费项信息. An empty price reads as 0, an empty period as one month.
struct FeeItem {
    qint64 id = 0;   // 编号, the row key (set by the table on add)
    QString code;    // 费项编号
    QString name;    // 费项名称
    QString method;  // 收费方式, one of chargeMethods()
    UnitPrice price;
    int months = 1;  // 收费周期(月)
};

// ---- Items

// Every item, by 编号 (the order they were added in).
std::vector<FeeItem> all(Connection& conn);
QStringList names(Connection& conn);
// The names of the items charged by `method`, by code.
QStringList namesChargedBy(Connection& conn, const QString& method);
std::optional<FeeItem> byId(Connection& conn, qint64 id);
std::optional<FeeItem> byCode(Connection& conn, const QString& code);
std::optional<FeeItem> byName(Connection& conn, const QString& name);
// Another item than `self` (any item when nullopt) has this name.
bool nameTaken(Connection& conn, const QString& name, std::optional<qint64> self);

// Writes code, name, method, price and period as given (the caller has checked them).
void add(Connection& conn, const FeeItem& item);
// Rewrites the row item.id.
void update(Connection& conn, const FeeItem& item);
// The item's single price, for every building and house that pays it.
void setPrice(Connection& conn, const QString& code, UnitPrice price);
// The item row `id` and every assignment of its code.
void remove(Connection& conn, qint64 id, const QString& code);

// ---- Assignments

struct BuildingAssignment {
    QString estateCode, buildingCode;
};
struct HouseAssignment {
    QString houseNumber, buildingCode, estateCode;
};

// The item codes assigned to the building itself / to the house itself, in the table's order.
QStringList buildingItemCodes(Connection& conn, const QString& buildingCode);
QStringList houseItemCodes(Connection& conn, const QString& houseNumber);
// Who pays the item: its buildings, and the houses it is assigned to one by one.
std::vector<BuildingAssignment> buildingsPaying(Connection& conn, const QString& itemCode);
std::vector<HouseAssignment> housesPaying(Connection& conn, const QString& itemCode);
bool buildingPays(Connection& conn, const QString& buildingCode, const QString& itemCode);
// The houses of the building the item is assigned to one by one.
QStringList housesOfBuildingPaying(Connection& conn, const QString& buildingCode, const QString& itemCode);

// The building's items become exactly `codes` (the houses' own rows are not touched).
void setBuildingItems(Connection& conn, const QString& estateCode, const QString& buildingCode,
                      const QStringList& codes);
// The house's own items become exactly `codes`.
void setHouseItems(Connection& conn, const QString& houseNumber, const QString& buildingCode,
                   const QString& estateCode, const QStringList& codes);
void assignToBuilding(Connection& conn, const QString& estateCode, const QString& buildingCode,
                      const QString& itemCode);

// The items assigned to the building itself.
void removeBuildingItems(Connection& conn, const QString& buildingCode);
// The items assigned to single houses of the building.
void removeHouseItemsOfBuilding(Connection& conn, const QString& buildingCode);
// The items assigned to the house itself.
void removeHouseItems(Connection& conn, const QString& houseNumber);

// The assignments follow a building into another estate, and a house into another building.
void buildingMoved(Connection& conn, const QString& buildingCode, const QString& estateCode);
void houseMoved(Connection& conn, const QString& houseNumber, const QString& estateCode,
                const QString& buildingCode);

// Many items and building assignments added through one bulk write (a new register at once).
class BulkAdder {
public:
    explicit BulkAdder(Connection& conn);
    void addItem(BulkWrite& bulk, const FeeItem& item);
    void addBuildingItem(BulkWrite& bulk, const QString& estateCode, const QString& buildingCode,
                         const QString& itemCode);

private:
    Statement item_, building_;
};

}  // namespace fee_items
