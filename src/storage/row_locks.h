#pragma once
// Row locks of a Lock::Rows transaction on the database server (storage/transaction.h). On the file
// both are nothing: its one writer at a time already keeps every other counter out.
#include <QString>

class Connection;

// The select as a read of rows this transaction is about to change or relies on: on the server,
// inside a transaction, they stay locked against every other writer until it ends (a second
// counter's read of the same rows waits for it, then sees what it wrote).
QString lockingRead(const Connection& conn, const QString& select);

// A lock on a name rather than on a row (a daily number series, a name about to be taken), held
// until the transaction ends: two transactions taking the same name go one after the other. Only
// inside a transaction; outside one it does nothing.
void takeNamedTurn(Connection& conn, const QString& name);
