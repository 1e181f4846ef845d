#pragma once
// What the engine plans to do with a statement: the detail lines of EXPLAIN QUERY PLAN, and
// those among them that read a whole table from its first row to its last.
#include <QString>
#include <QStringList>

class Connection;

QStringList queryPlan(Connection& conn, const QString& sql);
// The plan lines that scan `table` whole (with or without a covering index).
QStringList fullScansOf(Connection& conn, const QString& sql, const QString& table);
