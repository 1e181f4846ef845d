#pragma once
// Begins in the constructor; commit() ends it; the destructor rolls back unless committed.
// Nested guards become savepoints, so a helper that writes in a transaction of its own can be
// called inside a larger one.
#include "storage/connection.h"

#include <QString>

class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& conn_;
    QString name_;
    bool done_ = false;
};
