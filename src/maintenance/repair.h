#pragma once
// Rescue of a damaged or rebuilt database: every row that can still be read is copied, table by
// table, into a new file with the delivered schema and the current version. A damaged page
// costs only its own rows: the reading skips past it by rowid and goes on.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct TableRescue {
    QString table;
    bool present = true;      // the old file had the table
    qint64 saved = 0;         // rows copied
    qint64 refused = 0;       // rows read but refused by the new file (a repeated house number)
    QStringList lostRanges;   // rowid ranges that could not be read, "101–150"
    bool lostTheRest = false; // nothing could be read after the last range
};

struct RepairReport {
    std::vector<TableRescue> tables;  // in schema order
    QStringList foreignTables;        // tables of the old file that this system does not have
    bool complete() const;            // nothing lost or refused
};

// Reads `source` with `key` and writes the rescued rows to `target` (same key, mode 0600), which
// must not exist yet. Throws AppError when the old file cannot be read at all or the new one
// cannot be written; then no file is left at `target`.
RepairReport repairDatabase(const QString& source, const QByteArray& key, const QString& target);

// The report in Chinese, one line per table.
QStringList describeRepair(const RepairReport& report);

// The tables of an open file whose rows or indexes cannot be read completely, each with what
// is wrong, in Chinese ("表 [房屋信息]：数据页损坏，无法读取全部行"). Empty for a sound file.
QStringList damagedTables(class Connection& conn);
