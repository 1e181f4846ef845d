/*
 * Counts the current database's client connections in pg_stat_activity, leaving out the asking
 * session and the server's background processes.
 */
#include "storage/server_sessions.h"

#include "storage/statement.h"

int otherServerSessions(Connection& conn) {
    Statement st(conn, QStringLiteral("select count(*) from [pg_stat_activity] where [datname]=current_database() "
                                      "and [pid]<>pg_backend_pid() and [backend_type]='client backend'"));
    return int(st.scalar().toLongLong());
}
