#pragma once
// The one handle on an encrypted database file. Thin: it owns the sqlite3 handle outright
// and turns every engine failure into a DbError: a Chinese sentence for the operator with the
// engine's message as its detail (storage/engine_errors.h).
//
// The same connection speaks to the database server instead (openServer): a PostgreSQL database
// reached through libpq, shared by the workstations of an office. Statements stay in the file's
// dialect; storage/server_dialect.h turns them into the server's.
//
// Several counters may have the same file open. A statement that finds the file locked by
// another one waits for it up to the busy timeout (kDefaultBusyTimeoutMs, in force from the
// very first statement), then fails with kDatabaseBusyMessage.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QObject;
struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

// The prepared statements of one file connection kept for reuse, by statement text. A Statement
// takes the handle of its text (or has the engine prepare one) and gives it back when it is done
// with it: reset, its bindings cleared, ready for the next Statement of the same text. So the
// helpers that build a Statement for each call do not have the engine parse the text again.
// Bounded: past kCapacity texts the one used longest ago is finalized. The connection finalizes
// them all when it closes; a handle of a connection since closed or reopened is never kept.
// A change of the schema through the connection (a table, index, trigger or view made, altered
// or dropped, a database attached or detached) lets every handle prepared before it go: a kept
// handle tells its columns as they were when it was prepared until it runs again.
class StatementCache {
public:
    static constexpr int kCapacity = 64;
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        QHash<QString, int> params;  // parameter name without its colon -> 1-based index
        std::uint64_t schema = 0;    // the schema changes seen when it was prepared
    };

    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept handle of the text, or a new one; returns the engine's code (out.stmt null unless OK).
    int acquire(const QString& sql, Prepared& out);
    void release(const QString& sql, Prepared prepared);
    // How many texts the engine has prepared for this connection (kept handles not counted).
    std::uint64_t preparesMade() const { return prepares_; }
    int size() const { return int(kept_.size()); }

private:
    friend class Connection;
    void attach(sqlite3* db);  // the connection's handle, or null once closed
    void clear();
    static int watchSchema(void* self, int action, const char*, const char*, const char*, const char*);

    struct Kept {
        Prepared prepared;
        std::uint64_t lastUse = 0;
    };
    sqlite3* db_ = nullptr;
    QHash<QString, Kept> kept_;
    std::uint64_t uses_ = 0;
    std::uint64_t prepares_ = 0;
    std::uint64_t schema_ = 0;
};

// Page cache of a connection unless the deployment says otherwise. The engine's own default
// (2 MB) makes every larger read decrypt its pages again.
inline constexpr int kDefaultPageCacheMB = 64;

class Connection {
public:
    enum class Mode { OpenExisting, CreateNew };
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file with the given key and proves the key by reading the schema.
    // A wrong key, a missing file (OpenExisting) or a damaged file throws DbError with a
    // Chinese message; the connection stays closed.
    void open(const QString& path, const QByteArray& key, Mode mode = Mode::OpenExisting);
    // Connects to the database server with a libpq connection string. A refused connection
    // throws DbError with a Chinese message that never holds the password; the connection stays
    // closed. The server's own domains and functions (server_dialect) must already be there or
    // be creatable.
    void openServer(const QString& conninfo);
    void close();
    bool isOpen() const { return db_ != nullptr || pg_ != nullptr; }
    bool isServer() const { return pg_ != nullptr; }
    // The file's path; on the server "服务器 host/dbname" (no password, no user).
    const QString& path() const { return path_; }
    // What the status bar shows: "本机文件 …" or "服务器 …".
    QString location() const;
    // A server connection over the network that is not encrypted (sslmode=disable, or prefer
    // fallen back to no SSL): what the status bar adds to warn of it; empty otherwise (the file,
    // a socket on this machine, an encrypted connection).
    QString transportWarning() const;
    sqlite3* handle() const { return db_; }
    pg_conn* serverHandle() const { return pg_; }
    // The name of the database on the server (empty for a file).
    QString serverDatabaseName() const;
    // The connection string the server was opened with, for reconnecting and for the server's
    // own tools. It may hold the password: never show or log it.
    const QString& serverConninfo() const { return conninfo_; }

    // A server connection that breaks (the server restarted, the network dropped) fails the
    // operation it cut with kServerConnectionCutMessage: the server has rolled that transaction
    // back. The next operation begun outside any transaction connects again by itself, trying
    // for up to the reconnect wait; while it tries, and once it has succeeded, the note is told
    // (the status bar shows it; an empty text when the note is over). After a reconnection the
    // hook restores what lives in a server session (this connection's work tables).
    static constexpr int kDefaultReconnectWaitMs = 30000;
    void setReconnectWait(int ms) { reconnectWaitMs_ = ms; }
    int reconnectWait() const { return reconnectWaitMs_; }
    void setReconnectNote(std::function<void(const QString&)> note) { reconnectNote_ = std::move(note); }
    void setOnReconnected(std::function<void()> hook) { onReconnected_ = std::move(hook); }
    // How many times the server connection was made again since it was opened.
    int reconnections() const { return reconnections_; }
    // How many times this connection has sent statements to the server and waited for the answer
    // (a pipeline of many counts once): what an operation costs over the network.
    std::uint64_t serverExchanges() const { return serverExchanges_; }
    void countServerExchange() { ++serverExchanges_; }
    // Before an operation on the server: connects again when the connection was lost, unless a
    // transaction cut by the loss is still open (that fails at once, nothing reaches the server).
    void ensureServerConnection();

    // The page cache in megabytes (at least 1), kept for every later open and applied at once
    // when the connection is open.
    void setPageCacheMB(int megabytes);
    int pageCacheMB() const { return pageCacheMB_; }

    // How many row changes this connection has made to the table (inserts, updates, deletes,
    // counted as they happen, rolled back or not) since the program started. A cached copy of a
    // table compares it, together with generation(), to know whether it is still current.
    std::uint64_t changeCount(const QString& table) const;

    // Increases on every successful open; prepared statements use it to notice a reconnection.
    std::uint64_t generation() const { return generation_; }

    // The file's kept prepared statements (the server's are prepared by each Statement). Shared so
    // that a Statement outliving its connection can tell it is gone.
    const std::shared_ptr<StatementCache>& statementCache() const { return statements_; }

    // Work to do once what this connection writes is kept: at once outside a transaction, else
    // when the outermost transaction commits, in the order given; dropped when the transaction
    // (or the savepoint it was given in) rolls back, or the connection closes. Work whose key is
    // already waiting is not added again, so an operation tells a change once however often it
    // makes it. Work that throws does not undo the commit: it is let go.
    void afterCommit(const QString& key, std::function<void()> work);
    // Work that is still part of the transaction, done last: the outermost guard (storage/
    // transaction.h) runs it, in order, just before it commits; it is dropped like afterCommit's
    // work. Outside a transaction it runs at once. Work that throws fails the commit. Keeps a lock
    // that every writer needs (the money record's chain) out of the long part of a transaction.
    void beforeCommit(std::function<void()> work);
    // The object that tells what was committed through this connection to those who watch it,
    // made by the layer that knows the changes; it lives as long as the connection object (across
    // closing and opening again).
    QObject* announcer() const { return announcer_.get(); }
    void setAnnouncer(std::unique_ptr<QObject> announcer);

    // Runs fixed SQL text (one or more statements, no parameters).
    void exec(const QString& sql);
    void rekey(const QByteArray& newKey);
    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    // How long a statement waits for another connection's lock; kept for later opens.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }

    // The file engine's own text for the last failure on this connection (English, for the detail
    // of a message).
    QString lastEngineMessage() const;
    // Throws DbError with the engine's current message when rc is an error code.
    void check(int rc, const char* context = nullptr) const;

    // Server side, for Statement: a write to `table` changed `rows` rows (the last new row's
    // rowid when it was an insert), and the name and declared type of a table's column.
    void noteServerWrite(const QString& table, int rows, qint64 rowid);
    struct ColumnOrigin {
        QString table, column, declType;
    };
    ColumnOrigin serverColumnOrigin(unsigned tableOid, int columnNumber);
    // The base type of a server type (a domain's), for reading values.
    unsigned serverBaseType(unsigned typeOid);
    // Throws the DbError for the server's failure (res may be null: the connection's message); a
    // broken connection is noted, to be made again before the next operation.
    [[noreturn]] void throwServerError(const struct pg_result* res);
    // The server transaction met an error: it can only be rolled back.
    bool serverTransactionFailed() const;
    // Runs the server's support script (domains, functions) unless this connection did already.
    void ensureServerSupport();

private:
    void execServer(const QString& sql);
    void adoptServer(pg_conn* pg);
    void reconnectServer();
    void note(const QString& text) const;
    void closeServer();
    bool serverInTransaction() const;
    void applyServerLockTimeout();

    static int busyWait(void* self, int count);
    void runAfterCommit();
    void dropAfterCommit(std::size_t from);
    void runBeforeCommit();
    void dropBeforeCommit(std::size_t from);

    std::vector<std::pair<QString, std::function<void()>>> afterCommit_;
    std::vector<std::function<void()>> beforeCommit_;
    struct AnnouncerDelete {
        void operator()(QObject* o) const;
    };
    std::unique_ptr<QObject, AnnouncerDelete> announcer_;

    sqlite3* db_ = nullptr;
    std::shared_ptr<StatementCache> statements_ = std::make_shared<StatementCache>();
    QString path_;
    std::uint64_t generation_ = 0;
    friend class Transaction;
    int savepointDepth_ = 0;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    std::chrono::steady_clock::time_point waitStart_;
    int pageCacheMB_ = kDefaultPageCacheMB;
    void applyPageCache();

    static void rowChanged(void* self, int op, const char* database, const char* table, long long rowid);
    std::map<std::string, std::uint64_t, std::less<>> changes_;
    std::string lastTable_;                // the table of the last change, and its counter
    std::uint64_t* lastCounter_ = nullptr;

    pg_conn* pg_ = nullptr;
    QString host_;  // for location(): host (or socket folder) and database name
    QString conninfo_;
    int serverChanges_ = 0;
    qint64 serverRowid_ = 0;
    bool supportChecked_ = false;
    bool serverLost_ = false;
    bool reconnecting_ = false;
    int reconnectWaitMs_ = kDefaultReconnectWaitMs;
    int reconnections_ = 0;
    std::uint64_t serverExchanges_ = 0;
    std::function<void(const QString&)> reconnectNote_;
    std::function<void()> onReconnected_;
    std::map<std::pair<unsigned, int>, ColumnOrigin> origins_;
    std::map<unsigned, unsigned> baseTypes_;
};
