#include "common/audit_log.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "storage/audit_chain.h"
#include "storage/connection.h"
#include "storage/statement.h"

#include <QStringList>
#include <QSysInfo>

QStringList auditOperations() {
    using namespace audit_op;
    return {kPayment,  kDiscount,   kReversal,       kOtherCharge,   kOtherChargeDelete, kDeposit,
            kWithdrawal, kVoucherDelete, kVacateRefund, kLedgerSave, kLedgerDelete,     kRowCorrection,
            kFeeDelete, kPriceChange, kClear,         kRestore, kLateFee, kLateFeeWaiver, kReadingConfirmed};
}

QString workstationName() {
    static const QString name = QSysInfo::machineHostName();
    return name;
}

void recordAudit(Connection& conn, const AuditEntry& e) { recordAudit(conn, e, nowText()); }

namespace {

void writeAuditRow(Connection& conn, const AuditEntry& e, const AuditChainRow& content) {
    const QString hash = auditChainHash(auditChainTail(conn), content);
    // Prepared once per connection (its kept statements): every operation that changes money writes one.
    Statement st(conn, QStringLiteral("insert into [操作日志] ([操作时间],[操作人员],[工作站],[操作类型],[门牌号],[单据编号],"
                                      "[变更前金额],[变更后金额],[说明],[校验码]) "
                                      "values(:czsj,:czry,:gzz,:czlx,:mph,:djbh,:bqje,:bhje,:sm,:jym)"));
    st.bind(QStringLiteral("czsj"), content.time);
    st.bind(QStringLiteral("czry"), content.operatorName);
    st.bind(QStringLiteral("gzz"), content.workstation);
    st.bind(QStringLiteral("czlx"), e.operation);
    st.bind(QStringLiteral("mph"), e.house);
    st.bind(QStringLiteral("djbh"), e.number);
    st.bind(QStringLiteral("bqje"), e.before.toDouble());
    st.bind(QStringLiteral("bhje"), e.after.toDouble());
    st.bind(QStringLiteral("sm"), e.detail);
    st.bind(QStringLiteral("jym"), hash);
    st.exec();
}

}  // namespace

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
        conn.beforeCommit([&conn, e, content] { writeAuditRow(conn, e, content); });
        return;
    }
    writeAuditRow(conn, e, content);
}

Money receiptsOnRecord(Connection& conn) {
    // Added in fen, row by row, not as a sum of doubles.
    Statement st(conn, QStringLiteral("select [实收金额] from [收款单]"));
    Money total;
    while (st.step()) total += moneyAt(st, 0);
    return total;
}

QString balanceChangeText(Money before, Money after) {
    return QStringLiteral("帐户余额：%1→%2").arg(before.toString(), after.toString());
}

Money unpaidLedgerTotal(Connection& conn, const QString& ledgerName) {
    Statement st(conn, QStringLiteral("select [应交费用] from [物业费明细] where [档案名称]=:damc and [是否已缴]=0"));
    st.bind(QStringLiteral("damc"), ledgerName);
    Money total;
    while (st.step()) total += moneyAt(st, 0);
    return total;
}
