#include "maintenance/compaction.h"

#include "common/file_faults.h"
#include "storage/connection.h"
#include "storage/engine_checks.h"
#include "storage/engine_copy.h"
#include "storage/errors.h"
#include "storage/planner_statistics.h"
#include "storage/schema.h"
#include "storage/statement.h"

#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <vector>

namespace {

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

}  // namespace

std::map<QString, qint64> compactInto(const QString& dbPath, const QString& work, const QByteArray& key,
                                      int version, const CopyProgress& progress) {
    std::map<QString, qint64> counts;
    Connection conn;
    conn.open(dbPath, key);
    const double sourceSize = std::max<qint64>(1, QFileInfo(dbPath).size());
    // The copy grows as the engine writes it out: its size against the source's is the share done.
    auto report = [&](int cap) {
        if (progress) progress(std::min(cap, int(double(QFileInfo(work).size()) * 100.0 / sourceSize)));
    };
    try {
        // Without a KEY clause the engine gives the new file the key already derived for the
        // source, with the source's salt: no second key derivation, and the same passphrase
        // opens the result (verifyCompactCopy opens it with `key` to prove that).
        Statement attach(conn, QStringLiteral("ATTACH DATABASE :path AS [compact]"));
        attach.bind(QStringLiteral(":path"), work);
        attach.exec();
        // The new file is thrown away unless it is complete: it needs no journal, and it is
        // flushed to the disk once, at the end.
        conn.exec(QStringLiteral("PRAGMA [compact].journal_mode=OFF; PRAGMA [compact].synchronous=OFF"));
        conn.exec(QStringLiteral("PRAGMA [main].cache_size=-32768; PRAGMA [compact].cache_size=-32768"));

        // One transaction: the source is read as one snapshot.
        conn.exec(QStringLiteral("BEGIN"));
        std::vector<SchemaEntry> entries;
        {
            Statement st(conn, QStringLiteral("select [type],[name],[sql] from [main].[sqlite_master] "
                                              "where [sql] is not null order by rowid"));
            while (st.step()) entries.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString()});
        }
        auto isTable = [](const SchemaEntry& e) { return e.type == QLatin1String("table"); };
        auto isIndex = [](const SchemaEntry& e) { return e.type == QLatin1String("index"); };
        bool hasSequence = false;
        // Tables and their indexes first: "insert into … select *" into an empty table with the
        // same indexes then copies the records and index entries as they are, in order (the
        // engine's transfer), instead of decoding every row and sorting every index anew.
        for (const SchemaEntry& e : entries) {
            if (!isTable(e)) continue;
            if (e.name == QLatin1String("sqlite_sequence")) hasSequence = true;
            if (e.name.startsWith(QStringLiteral("sqlite_"))) continue;
            conn.exec(inCompactFile(e.sql));
        }
        for (const SchemaEntry& e : entries)
            if (isIndex(e)) conn.exec(inCompactFile(e.sql));
        {
            const EngineProgressPoll poll(conn, 200000, [&] { report(95); });
            for (const SchemaEntry& e : entries) {
                if (!isTable(e) || e.name.startsWith(QStringLiteral("sqlite_"))) continue;
                // Names come from the file's own catalogue, never from the operator.
                counts[e.name] = Statement(conn, QStringLiteral("insert into [compact].%1 select * from [main].%1").arg(quoted(e.name))).exec();
                report(95);
            }
        }
        if (hasSequence)
            conn.exec(QStringLiteral("delete from [compact].[sqlite_sequence]; "
                                     "insert into [compact].[sqlite_sequence] select * from [main].[sqlite_sequence]"));
        for (const SchemaEntry& e : entries)
            if (!isTable(e) && !isIndex(e)) conn.exec(inCompactFile(e.sql));  // triggers, views
        conn.exec(QStringLiteral("PRAGMA [compact].user_version = %1").arg(version));
        // The engine's statistics are not copied with the tables: the new file gets its own.
        if (counts[QStringLiteral("物业费明细")] >= planner_statistics::kFewestFeeRows) conn.exec(QStringLiteral("ANALYZE [compact]"));
        conn.exec(QStringLiteral("COMMIT"));
        conn.exec(QStringLiteral("DETACH DATABASE [compact]"));
    } catch (const DbError& e) {
        rethrow(e, work);
    }
    conn.close();
    if (progress) progress(99);  // the check of the copy is the last step
    return counts;
}

void verifyCompactCopy(const QString& work, const QByteArray& key, const std::map<QString, qint64>& counts,
                       int version) {
    Connection copy;
    try {
        copy.open(work, key);
        if (quickCheckReport(copy) != QStringList{QStringLiteral("ok")}) throw AppError(QStringLiteral("压缩后的数据文件未通过检查"));
        if (schema::version(copy) != version) throw AppError(QStringLiteral("压缩后的数据文件版本不符"));
        for (const auto& [table, rows] : counts) {
            Statement count(copy, QStringLiteral("select count(*) from %1").arg(quoted(table)));
            if (count.scalar().toLongLong() != rows) throw AppError(QStringLiteral("压缩后的数据与原数据不符"));
        }
    } catch (const DbError& e) {
        rethrow(e, work);
    }
}
