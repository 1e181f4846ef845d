#pragma once
// A prepared statement with named parameters (":mph"), bound by name.
// Values: null QVariant -> NULL, bool -> 0/1, integers, double, QString, QByteArray (blob),
// QDate -> "yyyy-MM-dd", QDateTime -> "yyyy-MM-dd HH:mm:ss".
// Results: INTEGER -> qlonglong, REAL -> double, TEXT -> QString, NULL -> invalid QVariant.
#include "storage/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3_stmt;
struct ServerStatement;

// One cell of the current row as the engine holds it, read without making a QVariant: for
// readers that keep many rows and convert a value only when it is asked for. The bytes of a
// text or blob stay valid until the next step() or reset().
struct EngineCell {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Other };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    const char* bytes = nullptr;  // Text (UTF-8) and Blob
    int size = 0;
    QVariant other;  // Other: the value as value() gives it
};

class Statement {
public:
    Statement(Connection& conn, QString sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    void setSql(QString sql);

    // name is the parameter name with or without the leading colon. Throws DbError when the
    // statement has no such parameter.
    void bind(const QString& name, const QVariant& value);
    void bind(int index1, const QVariant& value);  // 1-based position
    void clearBindings();
    QStringList parameterNames();

    bool step();           // true while a row is available
    int exec();            // runs to completion; returns the number of rows changed
    void reset();          // ready to run again; bindings stay

    int columnCount();
    QString columnName(int col);
    QString columnDeclType(int col);   // declared type of the column it comes from, or empty
    QString originTable(int col);      // table and column a result column comes from, or empty
    QString originColumn(int col);
    QVariant value(int col) const;
    // The exact decimal text of the column's value where the engine keeps decimals exactly (a
    // numeric column of the server: "1234567890123456.78"), else empty (the file's REAL, NULL):
    // money is read from it without passing through a double.
    QString exactDecimal(int col) const;
    // Columns first .. first+count-1 of the current row, as value() would give them, into
    // out[0 .. count-1]; the cells read the engine's own bytes (see EngineCell).
    void readCells(int first, int count, EngineCell* out) const;

    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar();

    Connection& connection() const { return conn_; }

private:
    friend class BulkWrite;  // queues executions with the server side's bound values
    void prepare();
    void release();  // gives the handle back to the connection's kept statements
    sqlite3_stmt* handle();
    ServerStatement& server();      // the server side, prepared for this connection
    ServerStatement& serverRun();   // ... and run (metadata is read from the result)
    int parameterIndex(const QString& name);  // 0 when the statement has no such parameter

    Connection& conn_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    std::weak_ptr<StatementCache> cache_;  // where stmt_ came from and goes back to
    std::uint64_t cacheSchema_ = 0;         // the cache's schema changes when stmt_ was prepared
    std::uint64_t generation_ = 0;
    QHash<QString, int> paramIndex_;  // parameter name without colon -> 1-based index
    std::vector<std::pair<QString, int>> seenNames_;  // names bound so far, as given
    std::unique_ptr<ServerStatement> server_;
};

// A kept statement is reset when its work is done, however it ends: one left on a row would keep
// the file's read lock and stall another counter's work.
struct ResetAfter {
    Statement& st;
    ~ResetAfter() { st.reset(); }
};

// A statement kept for its owner's life in `slot`: prepared the first time, reset before each use.
Statement& keptStatement(std::unique_ptr<Statement>& slot, Connection& conn, const QString& sql);

// Binds a QVariant to a raw statement handle at a 1-based index.
int bindVariant(sqlite3_stmt* stmt, int index1, const QVariant& value);
QVariant columnVariant(sqlite3_stmt* stmt, int col);
