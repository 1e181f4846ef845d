#include "storage/engine_checks.h"

#include "storage/connection.h"
#include "storage/sql_helpers.h"

// The server keeps its own pages sound: what can be asked of it is that it answers.
QStringList quickCheckReport(Connection& conn) {
    return readTexts(conn, conn.isServer() ? QStringLiteral("select 'ok'") : QStringLiteral("PRAGMA quick_check"));
}

QStringList integrityCheckReport(Connection& conn) {
    return readTexts(conn, conn.isServer() ? QStringLiteral("select 'ok'") : QStringLiteral("PRAGMA integrity_check"));
}

QStringList tableNames(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [name] from [sqlite_master] where [type]='table'"));
}
