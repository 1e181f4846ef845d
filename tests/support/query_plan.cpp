#include "support/query_plan.h"

#include "storage/statement.h"

#include <QRegularExpression>

QStringList queryPlan(Connection& conn, const QString& sql) {
    // Explaining needs no parameter values: the plan does not depend on them.
    Statement st(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    const int detail = st.columnCount() - 1;
    QStringList lines;
    while (st.step()) lines << st.value(detail).toString();
    return lines;
}

QStringList fullScansOf(Connection& conn, const QString& sql, const QString& table) {
    // "SCAN TABLE t", "SCAN TABLE t USING [COVERING] INDEX i" (older engines), "SCAN t" (newer).
    const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?%1( |$)").arg(QRegularExpression::escape(table)));
    QStringList found;
    for (const QString& line : queryPlan(conn, sql))
        if (scan.match(line).hasMatch()) found << line;
    return found;
}
