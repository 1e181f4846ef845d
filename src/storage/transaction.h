#pragma once
// Begins in the constructor; commit() ends it; the destructor rolls back unless committed.
// Nested guards become savepoints, so a helper that writes in a transaction of its own can be
// called inside a larger one. The work given to Connection::afterCommit is done when the
// outermost guard commits, and what was given within a guard that rolls back is dropped.
//
// A transaction that writes the shared file (Lock::Write, the default) takes the file's write
// lock when it begins: it waits its turn behind another counter's write (up to the connection's
// busy timeout) or fails before it did anything, never half way. Lock::Read is for work that
// only reads the shared file and writes nothing but this connection's own working rows
// (the 临时 tables); it keeps no other counter waiting.
#include "storage/connection.h"

#include <QString>

// On the database server a write transaction takes the same one-writer-at-a-time turn: a lock
// of the server's own with this number (any number no other program of the database uses).
inline constexpr int kServerWriteLock = 20260001;

class Transaction {
public:
    enum class Lock { Write, Read };

    explicit Transaction(Connection& conn, Lock lock = Lock::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& conn_;
    QString name_;  // the savepoint of a nested guard; empty for the outermost one
    bool done_ = false;
    std::size_t afterCommitMark_;  // the connection's work waiting for a commit when it began
};
