#pragma once
// The one handle on an encrypted database file. Thin: it owns the sqlite3 handle outright
// and turns every engine failure into a DbError: a Chinese sentence for the operator with the
// engine's message as its detail (storage/engine_errors.h).
//
// Several counters may have the same file open. A statement that finds the file locked by
// another one waits for it up to the busy timeout (kDefaultBusyTimeoutMs, in force from the
// very first statement), then fails with kDatabaseBusyMessage.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

struct sqlite3;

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
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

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

    // Runs fixed SQL text (one or more statements, no parameters).
    void exec(const QString& sql);
    void rekey(const QByteArray& newKey);
    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    // How long a statement waits for another connection's lock; kept for later opens.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }

    // Throws DbError with the engine's current message when rc is an error code.
    void check(int rc, const char* context = nullptr) const;

private:
    static int busyWait(void* self, int count);

    sqlite3* db_ = nullptr;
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
};
