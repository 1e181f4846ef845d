/*
 * Reads an operator's password by name and swaps a clear-text value for its hash, provided the
 * column still holds the value read before.
 */
#include "estate/operator_password.h"

#include "common/password.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace operator_password {

std::optional<QString> stored(Connection& conn, const QString& name) {
    Statement find(conn, QStringLiteral("select [操作密码] from [操作人员] where [操作人员]=:czry"));
    find.bind(QStringLiteral("czry"), name);
    if (!find.step()) return std::nullopt;
    return find.value(0).toString();
}

void replaceClearText(Connection& conn, const QString& name, const QString& typed, const QString& stored) {
    // ifnull compares a null password as '', because a null never equals anything in SQL.
    runSql(conn,
           QStringLiteral("update [操作人员] set [操作密码]=:czmm where [操作人员]=:czry and ifnull([操作密码],'')=:jmm"),
           {{"czmm", hashPassword(typed)}, {"czry", name}, {"jmm", stored}});
}

}  // namespace operator_password
