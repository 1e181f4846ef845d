/*
 * Copies what can still be read from a damaged database into a new one and words the findings for
 * the user. repairDatabase builds the schema in a work file and calls rescueTable for each schema
 * table the old file has; the work file takes the target's name after commit, close and sync.
 * rescueTable reads in rowid order and, on a fault, asks nextReadable where to go on.
 * damagedTables stands apart: it copies nothing and names the damaged tables and indexes of an
 * open connection.
 */
#include "maintenance/repair.h"

#include "common/private_files.h"
#include "storage/connection.h"
#include "storage/engine_checks.h"
#include "storage/errors.h"
#include "storage/file_sharing.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <map>

namespace {

// The rescue starts at the lowest possible rowid because SQLite rowids are signed and may be
// negative. kMaxRowid doubles as the answer "nothing readable further on".
constexpr qint64 kMinRowid = std::numeric_limits<qint64>::min();
constexpr qint64 kMaxRowid = std::numeric_limits<qint64>::max();

QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + q + QLatin1Char(']');
}

QStringList sourceColumns(Connection& conn, const QString& table) {
    QStringList columns;
    Statement info(conn, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (info.step()) columns << info.value(1).toString();
    return columns;
}

// True when a seek to the first row at or after `from` reads without a fault.
bool seekWorks(Connection& conn, const QString& table, qint64 from) {
    try {
        Statement st(conn, QStringLiteral("select rowid from %1 where rowid >= :f order by rowid limit 1").arg(quoted(table)));
        st.bind(QStringLiteral(":f"), from);
        // The result is ignored: finding no row is a working seek too, so a probe beyond the last
        // row succeeds.
        st.step();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// The smallest rowid after a fault at `bad` from which reading works again; kMaxRowid when none.
qint64 nextReadable(Connection& conn, const QString& table, qint64 bad) {
    // Doubles the distance until a seek works, then halves the gap back to the first rowid that
    // works. With bad = 100 and reading possible from 107, the probes are 101, 102, 104 and 108;
    // the halving then tries 104, 106 and 107 and returns 107. The first probe is already bad + 1,
    // so for a bad below kMaxRowid the result lies above it and the caller's loop moves forward.
    qint64 step = 1;
    qint64 good = 0;
    bool found = false;
    for (bool lastTry = false;;) {
        const qint64 probe = lastTry || bad > kMaxRowid - step ? kMaxRowid : bad + step;
        if (seekWorks(conn, table, probe)) {
            good = probe;
            found = true;
            break;
        }
        if (probe == kMaxRowid) break;
        // Another doubling would overflow qint64, so one last probe goes to the very end.
        if (step > kMaxRowid / 2) lastTry = true;
        else step *= 2;
    }
    if (!found) return kMaxRowid;
    qint64 low = bad;  // fails
    while (good - low > 1) {
        const qint64 mid = low + (good - low) / 2;
        if (seekWorks(conn, table, mid)) good = mid;
        else low = mid;
    }
    return good;
}

QString range(qint64 from, qint64 to) {
    if (from == to) return QString::number(from);
    return QStringLiteral("%1–%2").arg(from).arg(to);
}

TableRescue rescueTable(Connection& source, Connection& target, const schema::Table& table) {
    TableRescue rescue;
    rescue.table = table.name;
    QStringList columns;
    try {
        const QStringList present = sourceColumns(source, table.name);
        // Takes the columns both sides have. One that is new in the schema is not named in the
        // insert and gets its default; one that only the old table has is dropped.
        for (const QString& f : table.fieldNames())
            if (present.contains(f)) columns << f;
    } catch (const DbError&) {
        rescue.lostTheRest = true;
        return rescue;
    }
    QStringList quotedColumns;
    for (const QString& c : columns) quotedColumns << quoted(c);
    const QString list = quotedColumns.join(QLatin1Char(','));
    QStringList params;
    // One parameter more than there are columns, because ?1 is the rowid: two columns give
    // ?1,?2,?3. Result column c is bound to parameter c + 1 below.
    for (int i = 0; i <= columns.size(); ++i) params << QStringLiteral("?%1").arg(i + 1);

    Statement insert(target, QStringLiteral("insert into %1(rowid%2%3) values(%4)")
                                 .arg(quoted(table.name), columns.isEmpty() ? QString() : QStringLiteral(","), list,
                                      params.join(QLatin1Char(','))));
    const QString read = QStringLiteral("select rowid%1%2 from %3 where rowid >= :f order by rowid")
                             .arg(columns.isEmpty() ? QString() : QStringLiteral(","), list, quoted(table.name));
    qint64 from = kMinRowid;
    for (;;) {
        qint64 last = from;
        bool any = false;
        bool fault = false;
        try {
            Statement rows(source, read);
            rows.bind(QStringLiteral(":f"), from);
            while (rows.step()) {
                last = rows.value(0).toLongLong();
                any = true;
                for (int c = 0; c <= columns.size(); ++c) insert.bind(c + 1, rows.value(c));
                // Keeps a row the new file refuses apart from a reading fault; without this inner
                // catch a refused insert would be taken for a damaged page and start a skip.
                try {
                    insert.exec();
                    ++rescue.saved;
                } catch (const DbError&) {
                    ++rescue.refused;
                }
                insert.reset();
            }
        } catch (const DbError&) {
            fault = true;
        }
        if (!fault) break;
        // The fault lies after the last row delivered, or at from when none came. The test on
        // kMaxRowid keeps last + 1 from overflowing.
        const qint64 bad = any ? last + (last == kMaxRowid ? 0 : 1) : from;
        const qint64 next = nextReadable(source, table.name, bad);
        if (next == kMaxRowid) {
            rescue.lostTheRest = true;
            rescue.lostRanges << QStringLiteral("%1 以后").arg(bad == kMinRowid ? 0 : bad);
            break;
        }
        // When rows up to 100 were read and reading works again at 151, this records "101–150" and
        // the loop goes on from 151. The range counts rowids, which need not each have held a row;
        // kMinRowid is shown as 0.
        rescue.lostRanges << range(bad == kMinRowid ? 0 : bad, next - 1);
        from = next;
    }
    return rescue;
}

// Counters above the highest row kept (rows deleted long ago) are carried over.
void carrySequences(Connection& source, Connection& target) {
    try {
        Statement st(source, QStringLiteral("select [name],[seq] from [sqlite_sequence]"));
        // raise lifts a counter that lies below the old one; add creates a counter where the new
        // file has none, as for a table that kept no rows. With an old counter of 120 and 95 as
        // the highest row kept, the next number is 121 and not 96.
        Statement raise(target, QStringLiteral("update [sqlite_sequence] set [seq]=:s where [name]=:n and [seq]<:s"));
        Statement add(target, QStringLiteral("insert into [sqlite_sequence]([name],[seq]) select :n,:s "
                                             "where not exists (select 1 from [sqlite_sequence] where [name]=:n)"));
        while (st.step()) {
            if (!schema::findTable(st.value(0).toString())) continue;
            for (Statement* s : {&raise, &add}) {
                s->bind(QStringLiteral(":n"), st.value(0));
                s->bind(QStringLiteral(":s"), st.value(1));
                s->exec();
                s->reset();
            }
        }
    } catch (const DbError&) {
        // A damaged counter table: the counters follow the rows kept.
    }
}

}  // namespace

// A table the old file lacked also makes the repair incomplete; foreign tables do not count.
bool RepairReport::complete() const {
    for (const TableRescue& t : tables)
        if (!t.present || t.refused > 0 || !t.lostRanges.isEmpty() || t.lostTheRest) return false;
    return true;
}

RepairReport repairDatabase(const QString& sourcePath, const QByteArray& key, const QString& targetPath) {
    if (QFileInfo::exists(targetPath)) throw AppError(QStringLiteral("目标文件已存在：") + targetPath);
    if (QFileInfo(sourcePath).absoluteFilePath() == QFileInfo(targetPath).absoluteFilePath())
        throw AppError(QStringLiteral("修复后的文件不能覆盖原文件。"));
    Connection source;
    try {
        source.open(sourcePath, key);
    } catch (const DbError& e) {
        throw AppError(QStringLiteral("无法打开要修复的文件：") + e.message());
    }
    QStringList present;
    try {
        present = tableNames(source);
    } catch (const DbError&) {
        throw AppError(QStringLiteral("要修复的文件的结构目录已损坏，无法找到其中的表。"));
    }

    makePrivateFolder(QFileInfo(targetPath).absolutePath());
    // Rows are written under a temporary name, so a run that fails midway leaves nothing at
    // targetPath that could pass for a finished repair.
    const QString work = createPrivateTempFile(targetPath, QStringLiteral(".part"));
    RepairReport report;
    try {
        Connection target;
        target.open(work, key);
        Transaction tx(target);
        schema::createSchema(target);
        for (const schema::Table& table : schema::tables()) {
            if (!present.contains(table.name)) {
                TableRescue missing;
                missing.table = table.name;
                missing.present = false;
                report.tables.push_back(missing);
                continue;
            }
            report.tables.push_back(rescueTable(source, target, table));
        }
        if (present.contains(QStringLiteral("sqlite_sequence"))) carrySequences(source, target);
        tx.commit();
        // Commit and close come before the sync, and the sync before the rename, so that the final
        // name is given to contents already on disk.
        target.close();
        for (const QString& name : present)
            if (!name.startsWith(QStringLiteral("sqlite_")) && !schema::findTable(name)) report.foreignTables << name;
        syncFile(work);
        // Checked again because the copying takes time and a file may have appeared there since
        // the first check.
        if (QFileInfo::exists(targetPath)) throw AppError(QStringLiteral("目标文件已存在：") + targetPath);
        // The copy is to take the damaged file's place: it gets that file's access.
        shareLike(work, sourcePath, SharedFile::Data);
        renameDurably(work, targetPath);
    } catch (...) {
        // Unwinding has already destroyed tx and target here, so the connection object is gone
        // before its file is removed.
        removeDatabaseFile(work);
        throw;
    }
    return report;
}

QStringList describeRepair(const RepairReport& report) {
    QStringList lines;
    for (const TableRescue& t : report.tables) {
        if (!t.present) {
            lines << QStringLiteral("表 [%1]：原文件中没有此表，已建为空表").arg(t.table);
            continue;
        }
        QString line = QStringLiteral("表 [%1]：保存 %2 行").arg(t.table).arg(t.saved);
        if (!t.lostRanges.isEmpty())
            line += QStringLiteral("；丢失行号 %1 的行（数据页损坏）").arg(t.lostRanges.join(QStringLiteral("、")));
        if (t.refused > 0) line += QStringLiteral("；%1 行与已保存的行重复，未保存").arg(t.refused);
        lines << line;
    }
    for (const QString& name : report.foreignTables) lines << QStringLiteral("表 [%1]：不属于本系统，未复制").arg(name);
    return lines;
}

QStringList damagedTables(Connection& conn) {
    QStringList found;
    std::map<QString, QString> indexTable;  // index name -> table
    QStringList tables;
    try {
        Statement st(conn, QStringLiteral("select [type],[name],[tbl_name] from [sqlite_master] where [type] in ('table','index')"));
        while (st.step()) {
            if (st.value(0).toString() == QLatin1String("table")) tables << st.value(1).toString();
            else indexTable[st.value(1).toString()] = st.value(2).toString();
        }
    } catch (const DbError&) {
        return {QStringLiteral("数据文件的结构目录已损坏，无法找到其中的表")};
    }
    QSet<QString> named;
    for (const QString& table : tables) {
        try {
            // "not indexed" makes SQLite walk the table itself, so a damaged index is not taken
            // for damaged rows. Asking for each column value matters too: a long value can lie on
            // overflow pages that stepping alone need not read.
            Statement rows(conn, QStringLiteral("select * from %1 not indexed").arg(quoted(table)));
            while (rows.step()) {
                for (int c = 0; c < rows.columnCount(); ++c) rows.value(c);
            }
        } catch (const DbError&) {
            found << QStringLiteral("表 [%1]：数据页损坏，无法读取全部行").arg(table);
            named.insert(table);
        }
    }
    // Damaged indexes show in the engine's own report by name.
    try {
        // A report line such as "row 5 missing from index IX_A" yields IX_A. The set keeps an
        // index named in several lines to one entry, and names not in the catalogue are passed
        // over.
        static const QRegularExpression indexName(QStringLiteral("index (\\S+)"));
        QSet<QString> indexes;
        for (const QString& line : integrityCheckReport(conn)) {
            const auto m = indexName.match(line);
            if (m.hasMatch()) indexes.insert(m.captured(1));
        }
        for (const QString& index : indexes) {
            const auto it = indexTable.find(index);
            if (it == indexTable.end()) continue;
            found << QStringLiteral("表 [%1]：索引 %2 损坏").arg(it->second, index);
        }
    } catch (const DbError&) {
        // The check itself could not run. Earlier findings already tell of damage, so the general
        // line is added just when there are none.
        if (found.isEmpty()) found << QStringLiteral("数据文件的结构已损坏，无法逐表检查");
    }
    return found;
}
