#pragma once
// Many executions of prepared statements, one after another, as one write: the rows of a batch,
// a saved grid, a copied table. Each add() runs a statement with the bindings it has at that
// moment, in the order added.
//
// On the file each execution runs at once, exactly as Statement::exec(). On the database server
// the executions are queued and sent in runs of many without waiting for each answer (libpq's
// pipeline), so a thousand inserts cost one exchange with the server instead of a thousand.
// Because of that, a row added is certain to be in the database only after finish(): a statement
// that must read what the bulk wrote runs after finish().
//
// The bulk is all or nothing: it holds a transaction guard of its own (a savepoint inside the
// caller's transaction). A failing execution throws, from add() or finish(), the same DbError a
// single execution of it would throw, and when the bulk goes without finish() nothing it added
// stays written. Every statement given to add() must live until finish().
#include "storage/transaction.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class Connection;
class Statement;
struct ServerExecution;

class BulkWrite {
public:
    explicit BulkWrite(Connection& conn);
    ~BulkWrite();
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

    // One execution of `st` (a statement of this connection) with its current bindings.
    void add(Statement& st);
    // Writes what is still queued and ends the bulk's own transaction guard. Returns the number of
    // rows changed by all the executions.
    int finish();

private:
    void send();

    Connection& conn_;
    Transaction guard_;
    std::vector<ServerExecution> queued_;
    qsizetype queuedBytes_ = 0;
    int changed_ = 0;
};
