/*
 * Each helper on a connection builds a local Statement, binds the parameters by name and runs it,
 * so the statement is given up on return; firstField does the same through the caller's Dataset,
 * which must be closed before its parameters change.
 */
#include "storage/sql_helpers.h"

#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/statement.h"

namespace {

void bindAll(Statement& st, std::initializer_list<SqlParam> params) {
    for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
}

}  // namespace

int runSql(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params) {
    Statement st(conn, sql);
    bindAll(st, params);
    return st.exec();
}

QStringList readTexts(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params) {
    Statement st(conn, sql);
    bindAll(st, params);
    QStringList out;
    while (st.step()) out << st.value(0).toString();
    return out;
}

bool hasRow(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params) {
    Statement st(conn, sql);
    bindAll(st, params);
    // One step is enough for the answer; later rows are not visited.
    return st.step();
}

QVariant firstValue(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params) {
    Statement st(conn, sql);
    bindAll(st, params);
    return st.scalar();
}

QVariant firstField(Dataset* ds, std::initializer_list<SqlParam> params, const QString& field, bool* found) {
    ds->close();
    for (const auto& [name, value] : params) ds->setParam(QString::fromUtf8(name), value);
    ds->open();
    // Kept apart from the value, since a null field in an existing row could otherwise pass for no
    // row.
    const bool any = ds->recordCount() > 0;
    const QVariant value = any ? ds->field(field) : QVariant();
    ds->close();
    if (found) *found = any;
    return value;
}
