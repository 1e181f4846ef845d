#pragma once
// The rows delivered with a new database: the lookup lists, the permission catalogue, the
// company record and the built-in operator with its initial password (a delivered row: the
// login compares it as clear text once and then stores its hash).
#include <QString>
#include <QStringList>

#include <vector>

class Connection;

namespace delivered {

struct Permission {
    QString category;  // 系统功能类别
    QString function;  // 系统功能名称
};

// The catalogue of 操作权限集合表, one row per function name the program checks.
const std::vector<Permission>& permissionCatalogue();

// The delivered values of a lookup table (房屋结构, 房屋户型, 房屋朝向, 收费方式), in order;
// empty for any other name.
QStringList lookupValues(const QString& table);

QString superUserName();  // "超级用户"

// Writes every delivered row into a file whose schema was just created. The caller holds the
// transaction.
void insertRows(Connection& conn);

}  // namespace delivered
