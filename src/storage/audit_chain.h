#pragma once
// The chain that makes the money record 操作日志 tamper-evident. Each row's 校验码 is the BLAKE2b
// hash (libsodium crypto_generichash, 32 bytes, as lowercase hex) of the previous row's 校验码 and
// of the row's own content, in 编号 order; the first row follows the empty text. A row changed,
// deleted or inserted outside the program breaks the chain at that row or the one after it; the
// last row's 校验码 (the head) printed on the daily report shows a later change of anything
// before it.
//
// Rows are chained as they are written (appendAuditRow, called by common/audit_log.h), inside the writing transaction and
// one writer at a time, so that 编号 order and chain order are the same.
#include <QString>

#include <optional>

class Connection;

// The content of one row as the chain reads it: its stored texts; before and after as their
// counts of fen ("12005" for 120.05).
struct AuditChainRow {
    QString time, operatorName, workstation, operation, house, number, before, after, detail;
};

// Writes the row to 操作日志 as the chain's next link (its 校验码 follows the tail); before and after
// are counts of fen. The caller holds the transaction.
void appendAuditRow(Connection& conn, const AuditChainRow& row, qint64 beforeFen, qint64 afterFen);

// The 校验码 of a row that follows `previous`.
QString auditChainHash(const QString& previous, const AuditChainRow& row);

// The previous 校验码 for the row about to be written: the last row's, empty for the first. On the
// server it first takes the chain's own lock for the rest of the transaction.
QString auditChainTail(Connection& conn);

// The head of the chain as it stood at the end of `time` ("yyyy-MM-dd HH:mm:ss"): the 校验码 of the
// last row written at or before it; empty when there is none.
QString auditChainHead(Connection& conn, const QString& time);

// Gives every row without a 校验码 its place in the chain, in 编号 order (the rows an older version
// wrote, chained once at the upgrade). The caller holds the transaction.
void chainUnhashedAuditRows(Connection& conn);

// Where the chain first breaks, if it does.
struct AuditChainBreak {
    qint64 id = 0;  // 编号 of the first row whose 校验码 does not follow
    QString time, operation, number;
    bool missing = false;  // the row has no 校验码 at all
};
std::optional<AuditChainBreak> firstAuditChainBreak(Connection& conn, QString* head = nullptr);
