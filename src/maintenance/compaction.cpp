#include "maintenance/compaction.h"

#include "common/file_faults.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/statement.h"

#include <QStringList>

#include <sqlcipher/sqlite3.h>

#include <vector>

namespace {

// Rows copied by one statement; between two, the progress is reported.
constexpr int kRowsPerChunk = 20000;

QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + q + QLatin1Char(']');
}

struct SchemaEntry {
    QString type;
    QString name;
    QString sql;
};

// The creating statement of an object, made to create it in the attached file instead.
QString inCompactFile(const QString& sql) {
    static const QStringList heads = {QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE UNIQUE INDEX "),
                                      QStringLiteral("CREATE INDEX "), QStringLiteral("CREATE TRIGGER "),
                                      QStringLiteral("CREATE VIEW ")};
    for (const QString& head : heads)
        if (sql.startsWith(head, Qt::CaseInsensitive)) return head + QStringLiteral("[compact].") + sql.mid(head.size());
    throw AppError(QStringLiteral("无法复制数据库结构：") + sql.left(40));
}

// The engine's fault while it writes the new file: a full disk and the like are named.
[[noreturn]] void rethrow(const DbError& e, const QString& work) {
    const QString reason = engineFileFaultReason(e.code());
    if (!reason.isEmpty()) throw FileFault(QStringLiteral("无法写入文件：%1。").arg(work) + reason);
    throw e;
}

// The columns to copy: the rowid first unless a column is the rowid already.
QString columnList(Connection& conn, const QString& table) {
    QStringList columns;
    int keyColumns = 0;
    bool integerKey = false;
    Statement info(conn, QStringLiteral("PRAGMA [main].table_info(%1)").arg(quoted(table)));
    while (info.step()) {
        columns << quoted(info.value(1).toString());
        if (info.value(5).toInt() > 0) {
            ++keyColumns;
            integerKey = info.value(2).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
        }
    }
    if (!(keyColumns == 1 && integerKey)) columns.prepend(QStringLiteral("rowid"));
    return columns.join(QLatin1Char(','));
}

int pageCount(Connection& conn, const QString& db) {
    return Statement(conn, QStringLiteral("PRAGMA %1.page_count").arg(db)).scalar().toInt();
}

}  // namespace

std::map<QString, qint64> compactInto(const QString& dbPath, const QString& work, const QByteArray& key,
                                      int version, const CopyProgress& progress) {
    std::map<QString, qint64> counts;
    Connection conn;
    conn.open(dbPath, key);
    try {
        Statement attach(conn, QStringLiteral("ATTACH DATABASE :path AS [compact] KEY :key"));
        attach.bind(QStringLiteral(":path"), work);
        attach.bind(QStringLiteral(":key"), key);
        attach.exec();
        // The new file is thrown away unless it is complete: it needs no journal, and it is
        // flushed to the disk once, at the end.
        conn.exec(QStringLiteral("PRAGMA [compact].journal_mode=OFF; PRAGMA [compact].synchronous=OFF"));
        // A larger page cache for the work: building the indexes of a large table in the
        // default 2 MB takes twice as long.
        conn.exec(QStringLiteral("PRAGMA [main].cache_size=-32768; PRAGMA [compact].cache_size=-32768"));

        // One transaction: the source is read as one snapshot.
        conn.exec(QStringLiteral("BEGIN"));
        std::vector<SchemaEntry> entries;
        {
            Statement st(conn, QStringLiteral("select [type],[name],[sql] from [main].[sqlite_master] "
                                              "where [sql] is not null order by rowid"));
            while (st.step()) entries.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString()});
        }
        const int sourcePages = std::max(1, pageCount(conn, QStringLiteral("[main]")));
        auto report = [&](int cap) {
            if (progress) progress(std::min(cap, int(qint64(pageCount(conn, QStringLiteral("[compact]"))) * 100 / sourcePages)));
        };
        bool hasSequence = false;
        for (const SchemaEntry& e : entries) {
            if (e.type != QLatin1String("table")) continue;
            if (e.name == QLatin1String("sqlite_sequence")) {
                hasSequence = true;
                continue;
            }
            if (e.name.startsWith(QStringLiteral("sqlite_"))) continue;
            conn.exec(inCompactFile(e.sql));
        }
        for (const SchemaEntry& e : entries) {
            if (e.type != QLatin1String("table") || e.name.startsWith(QStringLiteral("sqlite_"))) continue;
            // Names come from the file's own catalogue, never from the operator.
            const QString columns = columnList(conn, e.name);
            Statement copy(conn, QStringLiteral("insert into [compact].%1(%2) select %2 from [main].%1 "
                                                "where rowid > :last order by rowid limit %3")
                                     .arg(quoted(e.name), columns)
                                     .arg(kRowsPerChunk));
            Statement last(conn, QStringLiteral("select max(rowid) from [compact].%1").arg(quoted(e.name)));
            qint64 written = 0;
            QVariant lastRowid = std::numeric_limits<qint64>::min();
            for (;;) {
                copy.bind(QStringLiteral(":last"), lastRowid);
                const int n = copy.exec();
                written += n;
                if (n < kRowsPerChunk) break;
                last.reset();
                lastRowid = last.scalar();
                report(90);
            }
            counts[e.name] = written;
            report(90);
        }
        if (hasSequence)
            conn.exec(QStringLiteral("delete from [compact].[sqlite_sequence]; "
                                     "insert into [compact].[sqlite_sequence] select * from [main].[sqlite_sequence]"));
        for (const SchemaEntry& e : entries) {
            if (e.type == QLatin1String("table")) continue;
            conn.exec(inCompactFile(e.sql));
            report(99);
        }
        conn.exec(QStringLiteral("PRAGMA [compact].user_version = %1").arg(version));
        conn.exec(QStringLiteral("COMMIT"));
        conn.exec(QStringLiteral("DETACH DATABASE [compact]"));
    } catch (const DbError& e) {
        rethrow(e, work);
    }
    conn.close();
    if (progress) progress(100);
    return counts;
}

void verifyCompactCopy(const QString& work, const QByteArray& key, const std::map<QString, qint64>& counts,
                       int version) {
    Connection copy;
    try {
        copy.open(work, key);
        QStringList report;
        Statement check(copy, QStringLiteral("PRAGMA quick_check"));
        while (check.step()) report << check.value(0).toString();
        if (report != QStringList{QStringLiteral("ok")}) throw AppError(QStringLiteral("压缩后的数据文件未通过检查"));
        if (schema::version(copy) != version) throw AppError(QStringLiteral("压缩后的数据文件版本不符"));
        for (const auto& [table, rows] : counts) {
            Statement count(copy, QStringLiteral("select count(*) from %1").arg(quoted(table)));
            if (count.scalar().toLongLong() != rows) throw AppError(QStringLiteral("压缩后的数据与原数据不符"));
        }
    } catch (const DbError& e) {
        rethrow(e, work);
    }
}
