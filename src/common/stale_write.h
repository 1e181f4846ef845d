#pragma once
// A write to a row that another counter may have changed since this one listed it.
//
// Every delete or edit of a fee row, receipt, other charge or voucher is written with the state
// the operator saw in its condition (the row still there, a fee row still unpaid) and as the first
// write of its transaction. Under either engine the write then waits for the other counter's
// transaction and sees what it left; when the condition no longer holds nothing is changed, and
// requireUnchanged() throws so that the caller's transaction rolls back whole.
#include <QString>

// "<what>已被其他工作站更改（已收款、已反结账或已删除），本次操作没有执行。…"
QString changedElsewhereMessage(const QString& what);

// Throws AppError(changedElsewhereMessage(what)) unless the write changed exactly one row.
void requireUnchanged(int rowsChanged, const QString& what);

namespace stale_what {
inline const QString kFeeRow = QStringLiteral("该费用");
inline const QString kReceipt = QStringLiteral("该收款单");
inline const QString kOtherCharge = QStringLiteral("该笔其它收费");
inline const QString kVoucher = QStringLiteral("该预收款凭证");
}  // namespace stale_what
