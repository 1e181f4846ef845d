#include "common/audit_log.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/audit_chain.h"
#include "storage/connection.h"

#include <QStringList>
#include <QSysInfo>

QStringList auditOperations() {
    using namespace audit_op;
    return {kPayment,  kDiscount,   kReversal,       kOtherCharge,   kOtherChargeDelete, kDeposit,
            kWithdrawal, kVoucherDelete, kVacateRefund, kLedgerSave, kLedgerDelete,     kRowCorrection,
            kFeeDelete, kPriceChange, kClear,         kRestore, kLateFee, kLateFeeWaiver, kReadingConfirmed};
}

QString workstationName() {
    // The host name is looked up once and kept, so every row written in one run carries the same
    // name.
    static const QString name = QSysInfo::machineHostName();
    return name;
}

void recordAudit(Connection& conn, const AuditEntry& e) { recordAudit(conn, e, nowText()); }

void recordAudit(Connection& conn, const AuditEntry& e, const QString& time) {
    // The row joins the chain of the record (storage/audit_chain.h) as it is written.
    const AuditChainRow content{time,
                                currentOperator(),
                                workstationName(),
                                e.operation,
                                e.house,
                                e.number,
                                QString::number(e.before.fen()),
                                QString::number(e.after.fen()),
                                e.detail};
    // On the server the chain's lock is held from the row's writing to the commit, so the row is
    // written at the end of the operation's transaction: a long operation (a fee batch) keeps no
    // other counter waiting for the chain while it does its own work.
    if (conn.isServer()) {
        conn.beforeCommit([&conn, e, content] { appendAuditRow(conn, content, e.before.fen(), e.after.fen()); });
        return;
    }
    appendAuditRow(conn, content, e.before.fen(), e.after.fen());
}

QString balanceChangeText(Money before, Money after) {
    return QStringLiteral("帐户余额：%1→%2").arg(before.toString(), after.toString());
}
