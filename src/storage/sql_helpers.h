#pragma once
// Small helpers for the register's own statements on the data module's connection: fixed
// statement text, values bound by name.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

class Connection;
class Dataset;

using SqlParam = std::pair<const char*, QVariant>;

// Executes one insert/update/delete; returns the number of rows changed.
int runSql(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params = {});
// The first column of every row the statement returns, as text.
QStringList readTexts(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params = {});
// The statement returns at least one row.
bool hasRow(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant firstValue(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params = {});

// Closes the dataset, sets the parameters, opens it and reads the field of its first row, then
// closes it again. Empty (and *found false) when the dataset returns no row.
QVariant firstField(Dataset* ds, std::initializer_list<SqlParam> params, const QString& field,
                    bool* found = nullptr);
