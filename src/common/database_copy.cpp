/*
 * Copies a database page by page into a temporary file, proves that the file opens and is intact,
 * and then renames it over the target. backupDatabaseFile() only opens the source and hands it to
 * backupDatabase(), which owns the temporary file and removes it on every failure. Engine error
 * codes are turned into messages on the way, with disk faults kept apart from a busy database and
 * from other errors.
 */
#include "common/database_copy.h"

#include "common/file_faults.h"
#include "common/private_files.h"
#include "storage/connection.h"
#include "storage/engine_checks.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QFileInfo>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

namespace {

// Pages copied between two progress reports.
constexpr int kPagesPerStep = 4096;

const QString kBusy = QStringLiteral("数据库正被其它程序写入，请稍后再试。");

// The low byte of an SQLite result is its primary code, with details in the higher bits. For
// example 517, a busy snapshot, masks to 5, which is SQLITE_BUSY.
bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// A fault of the disk is a FileFault, anything else an AppError.
[[noreturn]] void fail(const QString& what, int rc, sqlite3* db) {
    // The disk is tested first, so that a caller can tell a FileFault from a plain AppError.
    // Without a connection the text comes from the code alone.
    const QString reason = engineFileFaultReason(rc);
    if (!reason.isEmpty()) throw FileFault(what + reason);
    if (isBusy(rc)) throw AppError(what + kBusy);
    throw AppError(what + QStringLiteral("数据库引擎报告错误：") +
                   QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void copyPages(Connection& source, Connection& copy, const QString& target, const CopyProgress& progress) {
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup) fail(QStringLiteral("无法备份数据库："), sqlite3_errcode(copy.handle()), copy.handle());
    int rc = SQLITE_OK;
    do {
        // SQLITE_OK means that pages remain and SQLITE_DONE that the copy is complete. Any other
        // code, busy included, ends the loop without a retry.
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (progress) {
            const int total = sqlite3_backup_pagecount(backup);
            const int left = sqlite3_backup_remaining(backup);
            // With 10000 pages in all, the first step leaves 5904 and reports 40, the second
            // reports 81 and the last 100. The 64-bit product keeps a large page count from
            // overflowing, and a total of 0 counts as finished.
            progress(total > 0 ? int(qint64(total - left) * 100 / total) : 100);
        }
    } while (rc == SQLITE_OK);
    // The backup object is released on success and failure alike, before the error is raised.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // A failed step names its fault on the connection it failed on.
        const int copyRc = sqlite3_errcode(copy.handle());
        if (copyRc != SQLITE_OK) fail(QStringLiteral("无法写入文件：%1。").arg(target), copyRc, copy.handle());
        fail(QStringLiteral("无法读取数据库："), rc, source.handle());
    }
}

}  // namespace

QString soundnessProblem(const QString& path, const QByteArray& key) {
    try {
        Connection conn;
        conn.open(path, key);
        // A sound file yields exactly one line, "ok"; any other report, even a single line, counts
        // as damage.
        if (quickCheckReport(conn) != QStringList{QStringLiteral("ok")}) return QStringLiteral("检查发现数据文件已损坏。");
    } catch (const DbError& e) {
        const QString reason = engineFileFaultReason(e.code());
        return reason.isEmpty() ? QStringLiteral("数据文件无法打开或已损坏。") : reason;
    }
    return {};
}

void backupDatabase(Connection& source, const QByteArray& key, const QString& target, const CopyProgress& progress) {
    const QString part = createPrivateTempFile(target, QStringLiteral(".part"));
    try {
        {
            // The whole copy is one read transaction: no writer can change the file meanwhile,
            // and a writer busy at the start is waited for (up to the connection's timeout).
            Transaction reading(source, Transaction::Lock::Read);
            try {
                // SQLite's deferred transactions take their read lock at the first read, so this
                // query fixes the snapshot and brings out a busy or unreadable source before the
                // copy is opened. The count itself is not used.
                Statement(source, QStringLiteral("select count(*) from [sqlite_master]")).scalar();
            } catch (const DbError& e) {
                fail(QStringLiteral("无法读取数据库："), e.code(), source.handle());
            }
            Connection copy;
            copy.open(part, key);
            copyPages(source, copy, target, progress);
            // The copy is closed before it is synced and checked, so the check reopens what is in
            // the file. Leaving this block also ends the read transaction, so writers need not
            // wait for the check.
            copy.close();
        }
        syncFile(part);
        const QString problem = soundnessProblem(part, key);
        if (!problem.isEmpty()) throw AppError(QStringLiteral("备份副本检查未通过：") + problem);
        // The rename is the last step: until here the target has not been touched, and a copy that
        // failed its check never takes its place.
        renameDurably(part, target);
    } catch (const DbError& e) {
        removeDatabaseFile(part);
        const QString reason = engineFileFaultReason(e.code());
        if (!reason.isEmpty()) throw FileFault(QStringLiteral("无法写入文件：%1。").arg(target) + reason);
        throw AppError(e.message());
    } catch (...) {
        removeDatabaseFile(part);
        throw;
    }
}

void backupDatabaseFile(const QString& dbPath, const QByteArray& key, const QString& target,
                        const CopyProgress& progress) {
    Connection source;
    try {
        source.open(dbPath, key);
    } catch (const DbError& e) {
        // Opening reads the file: a writer in the middle of its work keeps it locked.
        if (isBusy(e.code())) throw AppError(QStringLiteral("无法读取数据库：") + kBusy);
        throw;
    }
    // The source stays open until this call returns, since the copy reads through it.
    backupDatabase(source, key, target, progress);
}
