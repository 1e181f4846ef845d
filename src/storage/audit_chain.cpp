/*
 * Links the rows of 操作日志 through their hashes and checks those links again. An append reads the
 * last 校验码, hashes it together with the new row's texts and inserts the row with the result; a
 * check walks the table in 编号 order and recomputes each hash from the one stored before it. Both
 * go through auditChainHash, so a row read back must give exactly the texts hashed when it was
 * written.
 */
#include "storage/audit_chain.h"

#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/statement.h"

#include <QByteArray>
#include <QStringList>
#include <sodium.h>

#include <cmath>

namespace {

// On the server: one chain writer at a time until the transaction ends (any number no other
// program of the database uses).
constexpr int kChainLock = 20260027;

// Read by position: 0 is 编号, 1 to 9 are the hashed content, 10 is 校验码. A column moved or added
// here must be followed in rowAt and in both walks.
const QString kColumns = QStringLiteral("[编号],[操作时间],[操作人员],[工作站],[操作类型],[门牌号],[单据编号],[变更前金额],"
                                        "[变更后金额],[说明],[校验码]");
// Every row in the chain's order, with the columns it hashes.
const QString kRowsInOrder = QStringLiteral("select %1 from [操作日志] order by [编号]").arg(kColumns);

// Money as stored (REAL or numeric) read as its count of fen, the same on both engines (stored
// amounts are already rounded to the fen).
QString fenText(const QVariant& v) { return QString::number(std::llround(v.toDouble() * 100.0)); }

AuditChainRow rowAt(const Statement& st) {
    return {st.value(1).toString(), st.value(2).toString(), st.value(3).toString(), st.value(4).toString(),
            st.value(5).toString(), st.value(6).toString(), fenText(st.value(7)), fenText(st.value(8)),
            st.value(9).toString()};
}

}  // namespace

// The order of the fields is part of what is stored: change it and the rows already chained no
// longer verify.
QString auditChainHash(const QString& previous, const AuditChainRow& r) {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw AppError(QStringLiteral("无法初始化校验码算法。"));
    // Keeps the field borders in the hash: without it house "1" with number "23" would join to the
    // same text as house "12" with number "3".
    const QChar unit(0x1f);
    const QByteArray text = (QStringList{previous, r.time, r.operatorName, r.workstation, r.operation, r.house, r.number,
                                         r.before, r.after, r.detail}
                                 .join(unit))
                                .toUtf8();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.constData()),
                       static_cast<unsigned long long>(text.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

QString auditChainTail(Connection& conn) {
    if (conn.isServer()) {
        // Must come before the tail is read: a second writer waits here instead of hashing onto
        // the same last row.
        Statement lock(conn, QStringLiteral("select pg_advisory_xact_lock(:k)"));
        lock.bind(QStringLiteral("k"), kChainLock);
        lock.step();
    }
    Statement st(conn, QStringLiteral("select [校验码] from [操作日志] order by [编号] desc limit 1"));
    return st.step() ? st.value(0).toString() : QString();
}

QString auditChainHead(Connection& conn, const QString& time) {
    // Among the rows up to that time the highest 编号 wins, not the latest time.
    Statement st(conn, QStringLiteral("select [校验码] from [操作日志] where [操作时间]<=:sj order by [编号] desc limit 1"));
    st.bind(QStringLiteral("sj"), time);
    return st.step() ? st.value(0).toString() : QString();
}

void chainUnhashedAuditRows(Connection& conn) {
    Statement rows(conn, kRowsInOrder);
    Statement write(conn, QStringLiteral("update [操作日志] set [校验码]=:jym where [编号]=:bh"));
    QString previous;
    while (rows.step()) {
        QString hash = rows.value(10).toString();
        // A 校验码 already there is kept unchecked and the next row follows it, so a second run
        // writes nothing.
        if (hash.isEmpty()) {
            hash = auditChainHash(previous, rowAt(rows));
            write.bind(QStringLiteral("jym"), hash);
            write.bind(QStringLiteral("bh"), rows.value(0));
            write.exec();
            write.reset();
        }
        previous = hash;
    }
}

std::optional<AuditChainBreak> firstAuditChainBreak(Connection& conn, QString* head) {
    Statement rows(conn, kRowsInOrder);
    QString previous;
    while (rows.step()) {
        const QString stored = rows.value(10).toString();
        // If row 5 of 9 was deleted, row 6 is hashed after row 4's 校验码, does not match, and is the
        // one reported.
        if (stored != auditChainHash(previous, rowAt(rows)))
            return AuditChainBreak{rows.value(0).toLongLong(), rows.value(1).toString(), rows.value(4).toString(),
                                   rows.value(6).toString(), stored.isEmpty()};
        previous = stored;
    }
    // Set only when the whole chain holds; on a break the caller's text stays untouched.
    if (head) *head = previous;
    return std::nullopt;
}

// row.before and row.after are hashed, beforeFen and afterFen are stored, so they must agree:
// "12005" goes with 12005, stored as 120.05 and read back as "12005". Otherwise the check reports
// this row.
void appendAuditRow(Connection& conn, const AuditChainRow& row, qint64 beforeFen, qint64 afterFen) {
    const QString hash = auditChainHash(auditChainTail(conn), row);
    // Prepared once per connection (its kept statements): every operation that changes money writes one.
    Statement st(conn, QStringLiteral("insert into [操作日志] ([操作时间],[操作人员],[工作站],[操作类型],[门牌号],[单据编号],"
                                      "[变更前金额],[变更后金额],[说明],[校验码]) "
                                      "values(:czsj,:czry,:gzz,:czlx,:mph,:djbh,:bqje,:bhje,:sm,:jym)"));
    st.bind(QStringLiteral("czsj"), row.time);
    st.bind(QStringLiteral("czry"), row.operatorName);
    st.bind(QStringLiteral("gzz"), row.workstation);
    st.bind(QStringLiteral("czlx"), row.operation);
    st.bind(QStringLiteral("mph"), row.house);
    st.bind(QStringLiteral("djbh"), row.number);
    // The money columns hold yuan.
    st.bind(QStringLiteral("bqje"), double(beforeFen) / 100.0);
    st.bind(QStringLiteral("bhje"), double(afterFen) / 100.0);
    st.bind(QStringLiteral("sm"), row.detail);
    st.bind(QStringLiteral("jym"), hash);
    st.exec();
}
