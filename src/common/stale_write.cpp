/*
 * Treats a guarded write that hit zero rows, or more than one, as lost to another workstation.
 */
#include "common/stale_write.h"

#include "storage/errors.h"

QString changedElsewhereMessage(const QString& what) {
    return QStringLiteral("%1已被其他工作站更改（已收款、已反结账或已删除），本次操作没有执行。请重新打开列表后再试。")
        .arg(what);
}

void requireUnchanged(int rowsChanged, const QString& what) {
    if (rowsChanged != 1) throw AppError(changedElsewhereMessage(what));
}
