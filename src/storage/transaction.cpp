#include "storage/transaction.h"

#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/server_statement.h"

Transaction::Transaction(Connection& conn, Lock lock)
    : conn_(conn), afterCommitMark_(conn.afterCommit_.size()), beforeCommitMark_(conn.beforeCommit_.size()) {
    if (!conn_.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    // A server connection lost since the last operation is made again before this one begins.
    if (conn_.isServer() && conn_.savepointDepth_ == 0) conn_.ensureServerConnection();
    const bool outermost = !conn_.inTransaction();
    ++conn_.savepointDepth_;
    if (!outermost) name_ = QStringLiteral("qh_sp%1").arg(conn_.savepointDepth_);
    try {
        if (!outermost)
            conn_.exec(QStringLiteral("SAVEPOINT ") + name_);
        else if (conn_.isServer() && lock != Lock::Read)
            // The server's lock, held until the transaction ends, waited for up to the lock
            // timeout: alone (one writer at a time, as on the file) or shared with the
            // transactions that lock their own rows.
            conn_.exec(serverBeginWriteSql(lock == Lock::Rows ? ServerTurn::Shared : ServerTurn::Alone));
        else if (conn_.isServer())
            // A consistent view of the shared tables for the whole of the reading work.
            conn_.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        else if (lock != Lock::Read)
            conn_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        else
            conn_.exec(QStringLiteral("BEGIN"));
    } catch (...) {
        --conn_.savepointDepth_;
        // On the server the transaction may have begun before its lock was refused.
        if (outermost && conn_.isServer() && conn_.inTransaction()) {
            try {
                conn_.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
}

Transaction::~Transaction() {
    if (done_) return;
    // What was left to do at the commit of the part of the transaction now undone goes with it.
    conn_.dropBeforeCommit(beforeCommitMark_);
    if (conn_.isOpen()) {
        try {
            if (name_.isEmpty()) {
                if (conn_.inTransaction()) conn_.exec(QStringLiteral("ROLLBACK"));
            } else {
                conn_.exec(QStringLiteral("ROLLBACK TO ") + name_);
                conn_.exec(QStringLiteral("RELEASE ") + name_);
            }
        } catch (...) {
            // The engine may already have rolled the transaction back (for example after a
            // full disk); nothing more can be undone here.
        }
    }
    conn_.dropAfterCommit(afterCommitMark_);
    --conn_.savepointDepth_;
}

void Transaction::commit() {
    if (done_) return;
    // The server ends a transaction that met an error with a rollback even when told to commit:
    // that must not pass for a commit.
    if (conn_.isServer() && conn_.serverTransactionFailed())
        throw DbError(QStringLiteral("数据库操作失败，本次操作未保存。"));
    // A commit that cannot get the file (another counter still reading it past the busy
    // timeout) throws and leaves the transaction open: the destructor then rolls it back.
    if (name_.isEmpty()) conn_.runBeforeCommit();
    const bool lostBefore = conn_.serverLost_;
    try {
        conn_.exec(name_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + name_);
    } catch (const DbError& e) {
        // The server connection broke with the commit sent: whether the server committed it is
        // not known here, and the operator must not read that nothing was saved.
        if (name_.isEmpty() && !lostBefore && e.code() == kServerConnectionLost)
            throw DbError(kServerCommitUnknownMessage, e.code(), e.detail());
        throw;
    }
    done_ = true;
    --conn_.savepointDepth_;
    if (name_.isEmpty()) conn_.runAfterCommit();
}
