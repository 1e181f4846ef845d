#pragma once
// What the subsystems read of a house row (房屋信息): its owner, areas, use, mobile and place.
// Many houses are read in a loop over one prepared statement (HouseFactsReader), or a building's
// or the whole register's houses at once, in the table's order.
#include "storage/statement.h"

#include <QString>

#include <optional>
#include <vector>

class Connection;

// An empty area reads as 0.
struct HouseFacts {
    QString number;        // 门牌号
    QString owner;         // 业主名称 (empty: no owner)
    QString mobile;        // 手机
    QString use;           // 使用状态
    QString estateCode;    // 小区编号
    QString buildingCode;  // 楼宇编号
    double floorArea = 0;  // 房屋面积
    double usableArea = 0; // 使用面积
};

// One house after another by number.
class HouseFactsReader {
public:
    explicit HouseFactsReader(Connection& conn);
    // Nothing when there is no such house.
    std::optional<HouseFacts> read(const QString& houseNumber);

private:
    Statement st_;
};

namespace house_facts {

// The houses of the building, in the table's order.
std::vector<HouseFacts> ofBuilding(Connection& conn, const QString& buildingCode);
// Every house of the register, in the table's order: number, owner and mobile only (the
// other fields stay empty), for lists over the whole register.
std::vector<HouseFacts> owners(Connection& conn);

}  // namespace house_facts
