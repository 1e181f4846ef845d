#pragma once
// What a Statement holds while it speaks to the database server: the translated text, the
// parameter values in the server's text form, and the rows of its last run. Private to storage.
#include "storage/server_dialect.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

struct pg_result;
class Connection;

// How a bound value reaches either engine.
enum class BoundKind { Null, Bool, Integer, Double, Blob, Date, DateTime, Text };
BoundKind boundKindOf(const QVariant& value);

// Clears a libpq result when it goes out of scope.
void clearServerResult(pg_result* result);
struct ServerResultGuard {
    pg_result* result;
    ~ServerResultGuard() { clearServerResult(result); }
};

// The text that begins a transaction holding the writers' turn (storage/transaction.h), alone or
// shared, and whether a write to `table` outside a transaction needs the (shared) turn (the
// private work tables do not).
enum class ServerTurn { Alone, Shared };
QString serverBeginWriteSql(ServerTurn turn);
bool writeNeedsTurn(const QString& table);

// An insert of one row made of parameters only ("insert into … values($1,…,$n) returning rowid"):
// several executions of it can reach the server as one insert of several rows.
struct RowsInsert {
    size_t most = 1;          // rows in one insert
    QByteArray head, tail;    // the text before the row ("… values") and after it
    std::vector<int> parameterOrder;   // the row's parameter numbers, in order

    // The insert of `rows` rows, each row's parameters numbered after the one before.
    QByteArray text(int rows, int parameters) const;
    // Null when the statement is not such an insert.
    static std::shared_ptr<const RowsInsert> of(const QString& translatedText, int parameters);
};

struct ServerStatement {
    enum class Kind { Text, Integer, Number, Decimal, Blob, Bool };

    server_dialect::Translation translation;
    QByteArray text;
    std::vector<QByteArray> values;
    std::vector<char> isNull;
    std::vector<int> formats;      // 1 for a blob (sent as bytes), else 0
    std::vector<unsigned> types;   // 17 for a blob, else 0: the server infers the type
    pg_result* result = nullptr;
    int row = -1;
    int rows = 0;
    bool ran = false;
    std::vector<int> shown;        // result columns as the caller numbers them
    std::vector<Kind> kinds;       // per result column
    std::uint64_t generation = 0;
    std::shared_ptr<const RowsInsert> rowsInsert;  // looked for when first written in bulk
    bool rowsInsertChecked = false;

    ServerStatement(const QString& sql, std::uint64_t generation);
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    void bind(int index1, const QVariant& value);
    void clearBindings();
    void run(Connection& conn);
    void clear();
    QVariant value(int col) const;
    // The value's text as the server sent it (for a text column), or null.
    const char* textAt(int col, int* bytes) const;
    // The exact decimal text of a numeric column's value, or null (another type, or NULL).
    const char* decimalAt(int col) const;
};

// One execution of a statement with the values it was bound to, waiting to be sent to the server
// together with others (storage/bulk_write.h).
struct ServerExecution {
    QByteArray text;          // shares the statement's text: executions of one statement share one
    QString table;            // the table it writes, if any
    bool returnsRowid = false;
    std::shared_ptr<const RowsInsert> rows;  // null: one execution is one statement
    std::vector<QByteArray> values;
    std::vector<char> isNull;
    std::vector<int> formats;
    std::vector<unsigned> types;

    explicit ServerExecution(const ServerStatement& st)
        : text(st.text), table(st.translation.writtenTable), returnsRowid(st.translation.returnsRowid),
          rows(st.rowsInsert), values(st.values), isNull(st.isNull), formats(st.formats), types(st.types) {}
};

// Sends the executions to the server in one pipeline, in order, and reads every answer. Returns the
// rows they changed. A failure is thrown once the server has answered them all (the executions after
// a failed one are skipped by the server): the DbError of the first one that failed.
int runPipelined(Connection& conn, const std::vector<ServerExecution>& executions);
