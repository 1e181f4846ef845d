#pragma once
// The common meters (公表信息: code, fee item, how its cost is shared) and their users (公表用户:
// the houses that share a meter, with their owners' names). A meter's reading is
// current_readings'. Every call runs inside the caller's transaction.
#include "storage/statement.h"

#include <QString>
#include <QStringList>

#include <vector>

class Connection;

namespace common_meter_rows {

void addMeter(Connection& conn, const QString& code, const QString& itemName, const QString& method);
void setMethod(Connection& conn, const QString& code, const QString& method);
// Forgets the meter with its users.
void removeMeter(Connection& conn, const QString& code);
// The meters of an item follow its new name.
void renameItem(Connection& conn, const QString& oldName, const QString& newName);
// The codes of the item's meters, in stored order.
QStringList metersOfItem(Connection& conn, const QString& itemName);

struct MeterUser {
    QString house, owner;
};
// The meter's users by house number.
std::vector<MeterUser> usersOf(Connection& conn, const QString& meter);
// How many users the meter has.
qlonglong userCount(Connection& conn, const QString& meter);
// The house shares no meter any more.
void forgetHouse(Connection& conn, const QString& house);
// The house's owner's name as the meters' user lists show it.
void nameOwner(Connection& conn, const QString& house, const QString& owner);

// Users added one by one under one prepared statement.
class NewMeterUsers {
public:
    explicit NewMeterUsers(Connection& conn);
    void add(const QString& meter, const QString& house, const QString& owner);

private:
    Statement insert_;
};

}  // namespace common_meter_rows
