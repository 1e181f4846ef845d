#include "storage/row_locks.h"

#include "storage/connection.h"
#include "storage/statement.h"

namespace {

// The server's lock space of these names (any number no other program of the database uses).
constexpr int kNamedTurns = 20260026;

}  // namespace

QString lockingRead(const Connection& conn, const QString& select) {
    return conn.isServer() && conn.inTransaction() ? select + QStringLiteral(" for update") : select;
}

void takeNamedTurn(Connection& conn, const QString& name) {
    if (!conn.isServer() || !conn.inTransaction()) return;
    // Two names with the same hash only wait for each other, never share what they protect.
    Statement turn(conn, QStringLiteral("select pg_advisory_xact_lock(:space, hashtext(:name))"));
    turn.bind(QStringLiteral("space"), kNamedTurns);
    turn.bind(QStringLiteral("name"), name);
    turn.step();
}
