#pragma once
// The money record 操作日志: one row for every operation that changes money or the record of it,
// written by the operation itself inside its own transaction, so the row exists exactly when the
// change does. Rows are only ever inserted; nothing in the program updates or deletes them.
//
// Each row carries the time, the operator, the workstation (host name), the operation, the house,
// the receipt, voucher or ledger number, the amount before and after, and a short explanation.
// What "before" and "after" measure depends on the operation:
//
//   收款 / 其它收费           the receipt's 实收金额: 0 → amount collected
//   优惠                      the receipt's amount: 费用金额 → 实收金额 (written beside 收款)
//   反结账                    the voided receipt's 实收金额: amount → 0
//   删除其它收费              the charge's amount: amount → 0
//   预收款存入 / 预收款支取 / 删除预收款 / 置空退款
//                             the house's 帐户余额 before → after
//   保存物业费档案            the ledger's unpaid total before → after the save
//   删除物业费档案            the ledger's unpaid total → 0
//   修改费用 / 删除费用       the fee row's 应交费用 before → after (0 when deleted)
//   调整单价                  0 → 0; the prices stand in the explanation (a price is not money)
//   数据清理 / 数据恢复       the total 实收金额 of the receipts on record, before → after
//   滞纳金                    the late fee charged with a receipt: 0 → amount (written beside 收款)
//   减免滞纳金                the late fee as worked out → as charged
//   确认异常读数              the fee row's 应交费用: 0 → amount; the readings and the reason
//                             stand in the explanation
#include "common/money.h"

#include <QString>
#include <QStringList>

class Connection;

namespace audit_op {
inline const QString kPayment = QStringLiteral("收款");
inline const QString kDiscount = QStringLiteral("优惠");
inline const QString kReversal = QStringLiteral("反结账");
inline const QString kOtherCharge = QStringLiteral("其它收费");
inline const QString kOtherChargeDelete = QStringLiteral("删除其它收费");
inline const QString kDeposit = QStringLiteral("预收款存入");
inline const QString kWithdrawal = QStringLiteral("预收款支取");
inline const QString kVoucherDelete = QStringLiteral("删除预收款");
inline const QString kVacateRefund = QStringLiteral("置空退款");
inline const QString kLedgerSave = QStringLiteral("保存物业费档案");
inline const QString kLedgerDelete = QStringLiteral("删除物业费档案");
inline const QString kRowCorrection = QStringLiteral("修改费用");
inline const QString kFeeDelete = QStringLiteral("删除费用");
inline const QString kPriceChange = QStringLiteral("调整单价");
inline const QString kClear = QStringLiteral("数据清理");
inline const QString kRestore = QStringLiteral("数据恢复");
inline const QString kLateFee = QStringLiteral("滞纳金");
inline const QString kLateFeeWaiver = QStringLiteral("减免滞纳金");
inline const QString kReadingConfirmed = QStringLiteral("确认异常读数");
}  // namespace audit_op

// Every operation name, in the order the log window offers them.
QStringList auditOperations();

struct AuditEntry {
    QString operation;  // one of audit_op
    QString house;      // 门牌号, empty when the operation has none
    QString number;     // receipt, voucher or ledger number / name
    Money before;
    Money after;
    QString detail;     // 说明
};

// Writes the row, stamped now, with the current operator and this workstation's host name. Call it
// inside the operation's transaction.
void recordAudit(Connection& conn, const AuditEntry& entry);
// The same, stamped with the operation's own time ("yyyy-MM-dd HH:mm:ss"), so that the row and
// what the operation wrote carry the same moment.
void recordAudit(Connection& conn, const AuditEntry& entry, const QString& time);

// "帐户余额：100.00→50.00", for the explanation of an operation that also moved a balance.
QString balanceChangeText(Money before, Money after);

// This workstation's name as the log records it.
QString workstationName();
