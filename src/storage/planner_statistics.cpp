#include "storage/planner_statistics.h"

#include "storage/connection.h"
#include "storage/statement.h"

#include <algorithm>

namespace planner_statistics {

namespace {

// The counter's span is read off the primary key at once; rows deleted make it larger than the
// count, which only takes the statistics a little earlier.
long long feeRowsNow(Connection& conn) {
    Statement span(conn, QStringLiteral("select coalesce(max([编号])-min([编号])+1,0) from [物业费明细]"));
    return span.scalar().toLongLong();
}

}  // namespace

bool take(Connection& conn) {
    if (conn.isServer() || feeRowsNow(conn) < kFewestFeeRows) return false;
    conn.exec(QStringLiteral("ANALYZE"));
    return true;
}

long long feeRowsTaken(Connection& conn) {
    if (conn.isServer()) return 0;
    Statement has(conn, QStringLiteral("select count(*) from sqlite_master where type='table' and name='sqlite_stat1'"));
    if (has.scalar().toLongLong() == 0) return 0;
    // Each index's row names the rows it holds first ("2400000 120 1"); a partial index holds
    // fewer than the table.
    Statement st(conn, QStringLiteral("select [stat] from sqlite_stat1 where [tbl]='物业费明细'"));
    long long rows = 0;
    while (st.step()) rows = std::max(rows, st.value(0).toString().section(QLatin1Char(' '), 0, 0).toLongLong());
    return rows;
}

bool takeWhenStale(Connection& conn) {
    if (conn.isServer()) return false;
    const long long now = feeRowsNow(conn);
    const long long taken = feeRowsTaken(conn);
    if (taken == 0 ? now < kFewestFeeRows : now * 4 <= taken * 5 && now * 5 >= taken * 4) return false;
    conn.exec(QStringLiteral("ANALYZE"));
    return true;
}

}  // namespace planner_statistics
