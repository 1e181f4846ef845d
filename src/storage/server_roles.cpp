/*
 * Gives workstations their database role and tells whether a login holds the owner's powers.
 * Granting checks the server and the name, looks the role up, then creates it and grants in one
 * transaction that commits only after the last grant. The ownership check only reads the catalogs
 * and turns a database error into false.
 */
#include "storage/server_roles.h"

#include "storage/connection.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QRegularExpression>

bool grantWorkstationRights(Connection& conn, const QString& role) {
    if (!conn.isServer()) throw AppError(QStringLiteral("工作站角色只用于数据库服务器。"));
    // A role's name cannot be a bound value in these statements: only plain names are taken, and
    // they go in quoted.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    // One leading letter or underscore plus up to 62 more characters makes 63, the longest name
    // PostgreSQL keeps whole.
    if (!plain.match(role).hasMatch())
        throw AppError(QStringLiteral("工作站角色的名称只能由小写字母、数字和下划线组成（不超过 63 个字符）：%1").arg(role));
    const QString quoted = QLatin1Char('"') + role + QLatin1Char('"');

    Statement exists(conn, QStringLiteral("select count(*) from [pg_roles] where [rolname]=:r"));
    exists.bind(QStringLiteral("r"), role);
    const bool create = exists.scalar().toLongLong() == 0;
    Transaction tx(conn);
    try {
        if (create) conn.exec(QStringLiteral("create role %1 login").arg(quoted));
        const QString db = Statement(conn, QStringLiteral("select current_database()")).scalar().toString();
        // The database's name is not held to the plain pattern, so quotes inside it are doubled:
        // a"b goes in as "a""b".
        conn.exec(QStringLiteral("grant connect, temporary on database \"%1\" to %2").arg(QString(db).replace(QLatin1Char('"'), QStringLiteral("\"\"")), quoted));
        conn.exec(QStringLiteral("grant usage on schema public to %1").arg(quoted));
        conn.exec(QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1").arg(quoted));
        conn.exec(QStringLiteral("grant usage, select, update on all sequences in schema public to %1").arg(quoted));
        conn.exec(QStringLiteral("grant execute on all functions in schema public to %1").arg(quoted));
        // What an upgrade adds later is the workstations' too.
        conn.exec(QStringLiteral("alter default privileges in schema public grant select, insert, update, delete on tables to %1").arg(quoted));
        // Default privileges cover only what the role running this statement creates later, so
        // upgrades must run under the same login.
        conn.exec(QStringLiteral("alter default privileges in schema public grant usage, select, update on sequences to %1").arg(quoted));
        tx.commit();
    } catch (const DbError& e) {
        if (e.code() == kServerPermissionDenied && create)
            throw AppError(QStringLiteral("数据库的所有者角色不能建立新角色。请管理员先建立工作站角色"
                                          "（su postgres -c \"createuser --pwprompt %1\"），再执行本命令。").arg(role));
        throw;
    }
    return create;
}

bool serverLoginOwnsDatabase(Connection& conn) {
    if (!conn.isServer()) return false;
    try {
        // Without a qh_schema_version table in public the inner select gives null; coalesce makes
        // that false, so the whole condition stays a plain yes or no.
        Statement st(conn, QStringLiteral(
            "select [r].[rolsuper] or [d].[datdba] = [r].[oid] or coalesce((select [t].[tableowner] = current_user "
            "from [pg_tables] [t] where [t].[schemaname]='public' and [t].[tablename]='qh_schema_version'), false) "
            "from [pg_roles] [r], [pg_database] [d] where [r].[rolname] = current_user and [d].[datname] = current_database()"));
        return st.step() && st.value(0).toLongLong() != 0;
    } catch (const DbError&) {
        return false;
    }
}
