#pragma once
// The one handle on an encrypted database file. Thin: it owns the sqlite3 handle outright
// and turns every engine failure into a DbError carrying the engine's message.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct sqlite3;

class Connection {
public:
    enum class Mode { OpenExisting, CreateNew };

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

    // Increases on every successful open; prepared statements use it to notice a reconnection.
    std::uint64_t generation() const { return generation_; }

    // Runs fixed SQL text (one or more statements, no parameters).
    void exec(const QString& sql);
    void rekey(const QByteArray& newKey);
    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;

    // Throws DbError with the engine's current message when rc is an error code.
    void check(int rc, const char* context = nullptr) const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
    std::uint64_t generation_ = 0;
    friend class Transaction;
    int savepointDepth_ = 0;
};
