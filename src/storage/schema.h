#pragma once
// The whole database schema, with its version and the steps that bring an older file up to it.
//
// Declared column types are the words of storage/field_kind.h (TEXT, TEXT_DATE, TEXT_DATETIME,
// INTEGER, INTEGER_BOOL, REAL, REAL_MONEY, REAL_PRICE); a counter is
// "INTEGER PRIMARY KEY AUTOINCREMENT". Tables without a counter have no key column: rows are
// addressed by rowid. Uniqueness rules are kept by the program's own checks, not by the file,
// except for the house number and the daily document numbers (receipts, vouchers, service
// logs), which unique indexes hold even when several counters number at once.
//
// The version lives in PRAGMA user_version.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Connection;

namespace schema {

inline constexpr int kVersion = 10;

struct Field {
    QString name;
    QString type;        // declared type as the engine reports it ("INTEGER" for a counter)
    QString constraint;  // "PRIMARY KEY AUTOINCREMENT", "DEFAULT 0" or empty
};

struct Table {
    QString name;
    std::vector<Field> fields;

    bool isWorkTable() const { return name.startsWith(QStringLiteral("临时")); }
    QStringList fieldNames() const;
    const Field* field(const QString& fieldName) const;
};

struct Index {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    QString where;  // a partial index: the condition of the rows it holds (fixed SQL), or empty
};

// Every table in creation order, each with its fields in order.
const std::vector<Table>& tables();
const Table* findTable(const QString& name);
const std::vector<Index>& indexes();

QString createTableSql(const Table& table);
// The same table as a temporary one: private to the connection that makes it, gone when it
// closes, and found before the file's own table of that name.
QString createTemporaryTableSql(const Table& table);
QString createIndexSql(const Index& index);

// Creates every table and index in an empty file and sets the version. The caller holds the
// transaction.
void createSchema(Connection& conn);

// Gives the connection its own empty copy of every work table (the 临时 tables): the working
// rows one counter fills are never seen or changed by another. Statements keep naming the
// tables as before; the file's own work tables stay for older programs and stay unused.
void createPrivateWorkTables(Connection& conn);

int version(Connection& conn);
void setVersion(Connection& conn, int version);

// One step brings a file from version `from` to `from + 1`.
struct UpgradeStep {
    int from;
    std::function<void(Connection&)> apply;
};

// Brings the open file to kVersion, one step at a time, all in one transaction. A file newer
// than the program, or one without version information, is refused with an AppError and left
// untouched.
void upgrade(Connection& conn);
// The same with an explicit list of steps and target version (the steps are looked up by
// their `from` version; a missing step is an AppError).
void upgrade(Connection& conn, const std::vector<UpgradeStep>& steps, int target);

}  // namespace schema
