#pragma once
// Why a document is voided. A deleted other charge or voucher, like a reversed receipt, stays on
// record with who voided it, when and why; the reason must not be empty.
#include "common/outcome.h"

#include <QString>

// The one field of the reason dialog.
enum class ReasonField { Reason };

inline const QString kDeleteReasonMissing = QStringLiteral("请填写删除原因！");

// The trimmed reason must not be empty; the refusal focuses the reason box.
Outcome checkDeleteReason(const QString& reason);
