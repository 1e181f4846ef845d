#pragma once
// What a save of the generation window's working batch would write: the number of fee rows and
// their total, to the fen. A fixed or metered batch writes one fee row per working row; a
// shared-meter batch one per household share.
#include "billing/fee_period.h"
#include "common/money.h"

#include <QString>
#include <QStringList>

class Connection;

struct BatchTotals {
    int rows = 0;
    Money total;
};

// leftOut: houses (metered) or common meters (shared) whose rows the save leaves out.
BatchTotals workingBatchTotals(Connection& conn, BatchKind kind, const QStringList& leftOut = {});

// "本批费用：12 条，合计 1234.50 元"
QString batchTotalsText(const BatchTotals& totals);
// "已保存 12 条费用，合计 1234.50 元。"
QString batchSavedText(const BatchTotals& totals);
