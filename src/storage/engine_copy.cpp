/*
 * Wraps SQLite's C interface for copying a database, reading its file's raw bytes and watching a
 * long statement. The work runs on handles borrowed from Connection objects, which must stay open
 * while these helpers use them. Failures of the direct engine calls go through fail(), which turns
 * a result code into an EngineCopyFailure.
 */
#include "storage/engine_copy.h"

#include "storage/connection.h"
#include "storage/statement.h"

#include <sqlcipher/sqlite3.h>

namespace {

[[noreturn]] void fail(EngineCopyFailure::Side side, int rc, sqlite3* db) {
    throw EngineCopyFailure(side, rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

// A deferred transaction takes no lock until its first read; this query is that read, and its
// count is discarded.
void startReading(Connection& conn) { Statement(conn, QStringLiteral("select count(*) from [sqlite_master]")).scalar(); }

bool keepsWriteAheadLog(Connection& conn) {
    return Statement(conn, QStringLiteral("PRAGMA journal_mode")).scalar().toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
}

void copyDatabasePages(Connection& source, Connection& copy, int pagesPerStep,
                       const std::function<void(int total, int left)>& stepDone) {
    using Side = EngineCopyFailure::Side;
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup) fail(Side::Begin, sqlite3_errcode(copy.handle()), copy.handle());
    int rc = SQLITE_OK;
    do {
        // Returns SQLITE_OK while pages remain: 250 pages at 100 per step report 150, 50 and 0
        // left, the third step returning SQLITE_DONE. Any other code ends the loop too.
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (stepDone) stepDone(sqlite3_backup_pagecount(backup), sqlite3_backup_remaining(backup));
    } while (rc == SQLITE_OK);
    // Releases the backup after a failed step as well, so it must precede the throws below.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // A failed step names its fault on the connection it failed on.
        const int copyRc = sqlite3_errcode(copy.handle());
        if (copyRc != SQLITE_OK) fail(Side::Copy, copyRc, copy.handle());
        fail(Side::Source, rc, source.handle());
    }
}

EngineFileBytes::EngineFileBytes(Connection& conn) : conn_(conn) {
    const int rc = sqlite3_file_control(conn.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_);
    // pMethods is null when no file is open behind the handle; size() and read() call through it
    // without testing again.
    if (rc != SQLITE_OK || !file_ || !file_->pMethods) fail(EngineCopyFailure::Side::Source, rc, conn.handle());
}

qint64 EngineFileBytes::size() const {
    sqlite3_int64 size = 0;
    const int rc = file_->pMethods->xFileSize(file_, &size);
    if (rc != SQLITE_OK) fail(EngineCopyFailure::Side::Source, rc, conn_.handle());
    return size;
}

void EngineFileBytes::read(char* into, qint64 n, qint64 offset) const {
    const int rc = file_->pMethods->xRead(file_, into, int(n), offset);
    // SQLite reports a read past the end as an error, so offset + n must stay within size(), and n
    // must fit an int.
    if (rc != SQLITE_OK) fail(EngineCopyFailure::Side::Source, rc, conn_.handle());
}

EngineProgressPoll::EngineProgressPoll(Connection& conn, int instructions, std::function<void()> poll)
    : conn_(conn), poll_(std::move(poll)) {
    sqlite3_progress_handler(
        conn_.handle(), instructions,
        [](void* self) {
            static_cast<EngineProgressPoll*>(self)->poll_();
            // Zero lets the statement continue; any other value would interrupt it.
            return 0;
        },
        this);
}

EngineProgressPoll::~EngineProgressPoll() {
    if (conn_.handle()) sqlite3_progress_handler(conn_.handle(), 0, nullptr, nullptr);
}
