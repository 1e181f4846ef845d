#include "storage/connection.h"

#include "storage/engine_errors.h"
#include "storage/errors.h"

#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <thread>

namespace {

QString engineMessage(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

// The extended code of the last failure where the handle knows it.
int extendedCode(sqlite3* db, int rc) {
    if (!db) return rc;
    const int ext = sqlite3_extended_errcode(db);
    return (ext & 0xff) == (rc & 0xff) ? ext : rc;
}

}  // namespace

// Called by the engine while another connection holds the lock a statement needs; `count` is
// the number of earlier calls for that same wait. The engine's own handler sleeps ever longer
// (up to 100 ms a turn), so a counter behind a payment of a few milliseconds would lose most of
// its turn; short naps keep the file busy with work instead.
int Connection::busyWait(void* self, int count) {
    auto* conn = static_cast<Connection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) conn->waitStart_ = now;
    if (now - conn->waitStart_ >= std::chrono::milliseconds(conn->busyTimeoutMs_)) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(count < 50 ? 500 : 2000));
    return 1;
}

StatementCache::~StatementCache() { clear(); }

int StatementCache::acquire(const QString& sql, Prepared& out) {
    out = {};
    if (auto it = kept_.find(sql); it != kept_.end()) {
        Prepared kept = std::move(it->prepared);
        kept_.erase(it);
        if (kept.schema == schema_) {
            out = std::move(kept);
            return SQLITE_OK;
        }
        sqlite3_finalize(kept.stmt);
    }
    if (!db_) return SQLITE_MISUSE;
    out.schema = schema_;  // a change the text itself makes counts against it too
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &out.stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(out.stmt);
        out.stmt = nullptr;
        return rc;
    }
    ++prepares_;
    const int n = sqlite3_bind_parameter_count(out.stmt);
    for (int i = 1; i <= n; ++i) {
        const char* p = sqlite3_bind_parameter_name(out.stmt, i);
        if (p && (*p == ':' || *p == '@' || *p == '$')) out.params.insert(QString::fromUtf8(p + 1), i);
    }
    return SQLITE_OK;
}

void StatementCache::release(const QString& sql, Prepared prepared) {
    if (!prepared.stmt) return;
    // Ended (a statement left on a row would keep the file's read lock) and emptied either way.
    sqlite3_reset(prepared.stmt);
    if (!db_ || sqlite3_db_handle(prepared.stmt) != db_ || prepared.schema != schema_ || kept_.contains(sql)) {
        sqlite3_finalize(prepared.stmt);
        return;
    }
    sqlite3_clear_bindings(prepared.stmt);
    if (kept_.size() >= kCapacity) {
        auto oldest = kept_.begin();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        sqlite3_finalize(oldest->prepared.stmt);
        kept_.erase(oldest);
    }
    kept_.insert(sql, Kept{std::move(prepared), ++uses_});
}

void StatementCache::attach(sqlite3* db) {
    clear();
    db_ = db;
    if (db_) sqlite3_set_authorizer(db_, &StatementCache::watchSchema, this);
}

// Asked by the engine about every statement it prepares on the connection: nothing is refused,
// a change of the schema is noted.
int StatementCache::watchSchema(void* self, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        ++static_cast<StatementCache*>(self)->schema_;
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

void StatementCache::clear() {
    for (Kept& k : kept_) sqlite3_finalize(k.prepared.stmt);
    kept_.clear();
}

Connection::~Connection() { close(); }

void Connection::open(const QString& path, const QByteArray& key, Mode mode) {
    close();
    host_.clear();
    if (mode == Mode::OpenExisting && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("找不到数据库文件：%1").arg(path));

    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == Mode::CreateNew) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = extendedCode(db, rc);
        const QString msg = engineMessage(db, rc);
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("无法打开数据库文件：%1").arg(path), code, msg);
    }
    // Another counter may be writing: every statement from the very first one waits its turn.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, &Connection::busyWait, this);
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK) {
        const QString msg = engineMessage(db, rc);
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("无法设置数据库密钥"), rc, msg);
    }
    // The key is only tested by the first read: a wrong key makes the file look like garbage.
    rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int code = extendedCode(db, rc);
        const QString msg = engineMessage(db, rc);
        sqlite3_close_v2(db);
        if ((code & 0xff) == SQLITE_NOTADB)
            throw DbError(QStringLiteral("数据库密码错误或文件已损坏，无法打开数据库：%1").arg(path), code);
        throw DbError(engineFailureSummary(code), code, path + QStringLiteral("：") + msg);
    }
    sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // Work tables of this connection live in memory, never in an unencrypted file.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    db_ = db;
    path_ = path;
    savepointDepth_ = 0;
    ++generation_;
    statements_->attach(db_);
    applyPageCache();
    sqlite3_update_hook(db_, &Connection::rowChanged, this);
}

void Connection::rowChanged(void* self, int, const char*, const char* table, long long) {
    auto* c = static_cast<Connection*>(self);
    // Bulk writes change one table row after row: the last counter is kept at hand.
    if (!c->lastCounter_ || c->lastTable_ != table) {
        c->lastTable_ = table;
        c->lastCounter_ = &c->changes_[c->lastTable_];
    }
    ++*c->lastCounter_;
}

std::uint64_t Connection::changeCount(const QString& table) const {
    const auto it = changes_.find(table.toStdString());
    return it == changes_.end() ? 0 : it->second;
}

void Connection::setPageCacheMB(int megabytes) {
    pageCacheMB_ = std::max(1, megabytes);
    if (db_) applyPageCache();
}

void Connection::applyPageCache() {
    // A negative size is in KiB. The number is our own, not operator text.
    const QByteArray sql = "PRAGMA cache_size=-" + QByteArray::number(qint64(pageCacheMB_) * 1024);
    check(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr), "设置页缓存");
}

QString Connection::lastEngineMessage() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

void Connection::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (pg_) applyServerLockTimeout();
}

void Connection::close() {
    afterCommit_.clear();
    beforeCommit_.clear();
    closeServer();
    if (!db_) return;
    // close_v2 defers the real close until every statement still prepared is finalized; the
    // kept ones are finalized here, so only Statements still alive hold it open.
    statements_->attach(nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    savepointDepth_ = 0;
}

void Connection::AnnouncerDelete::operator()(QObject* o) const { delete o; }

void Connection::setAnnouncer(std::unique_ptr<QObject> announcer) { announcer_.reset(announcer.release()); }

void Connection::afterCommit(const QString& key, std::function<void()> work) {
    if (savepointDepth_ == 0) {
        work();
        return;
    }
    for (const auto& waiting : afterCommit_)
        if (waiting.first == key) return;
    afterCommit_.emplace_back(key, std::move(work));
}

void Connection::runAfterCommit() {
    // Taken out first: the work may itself write and commit through this connection.
    auto work = std::move(afterCommit_);
    afterCommit_.clear();
    for (auto& w : work) {
        try {
            w.second();
        } catch (...) {
            // What watches a change reports its own failures; the commit stands.
        }
    }
}

void Connection::dropAfterCommit(std::size_t from) {
    if (from < afterCommit_.size()) afterCommit_.resize(from);
}

void Connection::beforeCommit(std::function<void()> work) {
    if (savepointDepth_ == 0) {
        work();
        return;
    }
    beforeCommit_.push_back(std::move(work));
}

void Connection::runBeforeCommit() {
    // Work may leave more work (it runs inside the transaction): taken until none is left.
    for (std::size_t i = 0; i < beforeCommit_.size(); ++i) {
        auto work = std::move(beforeCommit_[i]);
        work();
    }
    beforeCommit_.clear();
}

void Connection::dropBeforeCommit(std::size_t from) {
    if (from < beforeCommit_.size()) beforeCommit_.resize(from);
}

void Connection::check(int rc, const char* context) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    QString msg = engineMessage(db_, rc);
    if (context) msg = QString::fromUtf8(context) + QStringLiteral("：") + msg;
    throw engineError(extendedCode(db_, rc), msg);
}

void Connection::exec(const QString& sql) {
    if (pg_) return execServer(sql);
    if (!db_) throw DbError(QStringLiteral("数据库未连接"));
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : engineMessage(db_, rc);
        sqlite3_free(err);
        throw engineError(extendedCode(db_, rc), msg);
    }
}

void Connection::rekey(const QByteArray& newKey) {
    if (pg_) throw DbError(QStringLiteral("服务器上的数据库没有数据库密钥，请在服务器上管理登录角色的密码。"));
    if (!db_) throw DbError(QStringLiteral("数据库未连接"));
    check(sqlite3_rekey(db_, newKey.constData(), int(newKey.size())), "更改数据库密钥");
}

qint64 Connection::lastInsertRowId() const {
    if (pg_) return serverRowid_;
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Connection::changes() const {
    if (pg_) return serverChanges_;
    return db_ ? sqlite3_changes(db_) : 0;
}

bool Connection::inTransaction() const { return pg_ ? serverInTransaction() : db_ && sqlite3_get_autocommit(db_) == 0; }

QString Connection::location() const {
    if (pg_) return QStringLiteral("服务器 ") + host_;
    if (db_) return QStringLiteral("本机文件 ") + path_;
    return {};
}
