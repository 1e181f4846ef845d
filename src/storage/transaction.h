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

// On the database server a write transaction (Lock::Write) takes the same one-writer-at-a-time
// turn: a lock of the server's own with this number (any number no other program of the database
// uses), held alone until the transaction ends.
//
// Lock::Rows is for an operation that locks on the server exactly the rows it changes and every
// row whose value it relies on (the house and its fee rows: a payment; new rows only: a fee
// batch), and each daily number series it draws from (common/doc_number.h). It holds the same
// lock shared with the other such transactions: they run side by side and wait only for each
// other's rows, while a Lock::Write transaction still waits for all of them and they for it. A
// single write outside any transaction takes the shared turn too. On the file Lock::Rows is
// Lock::Write: one writer at a time, as ever.
inline constexpr int kServerWriteLock = 20260001;

class Transaction {
public:
    enum class Lock { Write, Read, Rows };

    explicit Transaction(Connection& conn, Lock lock = Lock::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& conn_;
    QString name_;  // the savepoint of a nested guard; empty for the outermost one
    bool done_ = false;
    std::size_t afterCommitMark_;   // the connection's work waiting for a commit when it began
    std::size_t beforeCommitMark_;  // and its work to do before the commit
};
