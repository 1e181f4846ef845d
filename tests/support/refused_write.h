#pragma once
// A write the database refuses, for the tests that make an operation fail half-way and check
// that nothing of it was kept. The same refusal on either engine: a trigger on the file, a
// trigger with a function of its own on the database server; either way the failure reads as a
// refused constraint ("要保存的数据与已有记录重复或不符合要求…").
#include <QString>

class Connection;

// name: a plain identifier; event: "insert", "update" or "delete"; table: the table's name
// without brackets; condition: empty (every row) or a condition over new.[field] (insert,
// update) or old.[field] (delete) in the program's dialect.
void refuseWrites(Connection& conn, const QString& name, const QString& event, const QString& table,
                  const QString& condition = {});
void allowWritesAgain(Connection& conn, const QString& name, const QString& table);
