/*
 * Copies a local database into an empty server database and proves the copy by comparing totals.
 * For each table in schema order, copyTable() moves the rows, then the same totals query runs on
 * both connections and the results must match exactly. Everything on the server, schema included,
 * happens inside one transaction that is committed after the last table. Work tables are neither
 * copied nor reported.
 */
#include "maintenance/server_migration.h"

#include "common/money.h"
#include "storage/bulk_write.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"

namespace {

QString quoted(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// Row count and, per money column, the sum in fen: the same text on either engine.
QString totalsSql(const schema::Table& t, QStringList* moneyColumns) {
    // The count comes first, so the sum of moneyColumns[i] stands in result column i + 1; the
    // report relies on this.
    QStringList parts{QStringLiteral("count(*)")};
    for (const schema::Field& f : t.fields)
        if (f.type == QLatin1String("REAL_MONEY")) {
            *moneyColumns << f.name;
            // Each amount is rounded to whole fen before summing, so 12.34 counts as 1234 and
            // floating-point drift cannot make equal tables differ. ifnull gives 0 for a table
            // without rows.
            parts << QStringLiteral("ifnull(sum(cast(round(%1*100) as integer)),0)").arg(quoted(f.name));
        }
    return QStringLiteral("select %1 from %2").arg(parts.join(QLatin1Char(',')), quoted(t.name));
}

std::vector<qint64> totals(Connection& conn, const QString& sql) {
    Statement st(conn, sql);
    std::vector<qint64> values;
    if (st.step())
        for (int c = 0; c < st.columnCount(); ++c) values.push_back(st.value(c).toLongLong());
    st.reset();
    return values;
}

// Streams the rows in rowid order through one prepared insert, then sets the counters. With 57 as
// the highest number copied, setval gets 58 and false, so the next number is 58; an empty table
// starts at 1.
void copyTable(Connection& source, Connection& target, const schema::Table& t) {
    QStringList names, marks;
    for (int i = 0; i < int(t.fields.size()); ++i) {
        names << quoted(t.fields[size_t(i)].name);
        marks << QStringLiteral(":v%1").arg(i);
    }
    Statement read(source, QStringLiteral("select %1 from %2 order by rowid").arg(names.join(QLatin1Char(',')), quoted(t.name)));
    Statement write(target, QStringLiteral("insert into %1 (%2) values(%3)")
                                .arg(quoted(t.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    try {
        BulkWrite bulk(target);
        while (read.step()) {
            for (int i = 0; i < int(t.fields.size()); ++i) write.bind(i + 1, read.value(i));
            bulk.add(write);
        }
        // Kept inside the try, so that a DbError raised here is also reported with the table's
        // name.
        bulk.finish();
    } catch (const DbError& e) {
        throw AppError(QStringLiteral("表 [%1] 的数据无法写入服务器，迁移已取消，服务器上的数据库保持为空。\n%2")
                           .arg(t.name, e.message()));
    }
    read.reset();
    // A counter goes on after the highest number copied.
    for (const schema::Field& f : t.fields)
        if (f.constraint.contains(QLatin1String("AUTOINCREMENT")))
            target.exec(QStringLiteral("select setval(pg_get_serial_sequence('\"%1\"', '%2'), "
                                       "coalesce((select max([%2]) from [%1]), 0) + 1, false)")
                            .arg(t.name, f.name));
}

}  // namespace

MigrationReport migrateToServer(Connection& source, Connection& target) {
    if (!target.isServer() || source.isServer()) throw AppError(QStringLiteral("只能把本机数据库文件迁移到数据库服务器。"));
    // The copy selects the current schema's columns by name, so the file must have them all first.
    // This changes the source file.
    schema::upgrade(source);
    MigrationReport report;
    Transaction tx(target);
    // Counted before createSchema(), which would otherwise add its own tables to the count.
    Statement tables(target, QStringLiteral("select count(*) from [pg_tables] where [schemaname]='public'"));
    if (tables.scalar().toLongLong() > 0)
        throw AppError(QStringLiteral("服务器上的数据库不是空的，迁移已取消：") + target.path());
    schema::createSchema(target);
    for (const schema::Table& t : schema::tables()) {
        if (t.isWorkTable()) continue;
        copyTable(source, target, t);
        QStringList money;
        const QString sql = totalsSql(t, &money);
        // The copied rows are read back through the target connection, before the commit.
        const std::vector<qint64> from = totals(source, sql), to = totals(target, sql);
        if (from != to)
            throw AppError(QStringLiteral("表 [%1] 复制后核对不符（行数或金额合计不同），迁移已取消，服务器上的数据库保持为空。")
                               .arg(t.name));
        QString line = QStringLiteral("[%1] 行数 %2").arg(t.name).arg(from.empty() ? 0 : from[0]);
        for (int i = 0; i < money.size(); ++i)
            line += QStringLiteral("，%1合计 %2").arg(money[i], Money::fromFen(from[size_t(i) + 1]).toString());
        report.lines << line;
    }
    tx.commit();
    return report;
}
