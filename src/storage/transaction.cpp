#include "storage/transaction.h"

#include "storage/errors.h"

Transaction::Transaction(Connection& conn) : conn_(conn) {
    if (!conn_.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    name_ = QStringLiteral("qh_sp%1").arg(++conn_.savepointDepth_);
    try {
        conn_.exec(QStringLiteral("SAVEPOINT ") + name_);
    } catch (...) {
        --conn_.savepointDepth_;
        throw;
    }
}

Transaction::~Transaction() {
    if (done_) return;
    if (conn_.isOpen()) {
        try {
            conn_.exec(QStringLiteral("ROLLBACK TO ") + name_);
            conn_.exec(QStringLiteral("RELEASE ") + name_);
        } catch (...) {
            // The engine may already have rolled the transaction back (for example after a
            // full disk); nothing more can be undone here.
        }
    }
    --conn_.savepointDepth_;
}

void Transaction::commit() {
    if (done_) return;
    conn_.exec(QStringLiteral("RELEASE ") + name_);
    done_ = true;
    --conn_.savepointDepth_;
}
