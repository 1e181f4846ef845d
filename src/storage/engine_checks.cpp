#include "storage/engine_checks.h"

#include "storage/sql_helpers.h"

QStringList quickCheckReport(Connection& conn) { return readTexts(conn, QStringLiteral("PRAGMA quick_check")); }

QStringList integrityCheckReport(Connection& conn) { return readTexts(conn, QStringLiteral("PRAGMA integrity_check")); }

QStringList tableNames(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [name] from [sqlite_master] where [type]='table'"));
}
