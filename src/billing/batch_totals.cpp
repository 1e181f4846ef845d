/*
 * Adds up the working table that belongs to the batch kind, leaving out the rows the save will
 * skip, and words the result for display.
 */
#include "billing/batch_totals.h"

#include "billing/working_values.h"
#include "storage/statement.h"

BatchTotals workingBatchTotals(Connection& conn, BatchKind kind, const QStringList& leftOut) {
    QString sql;
    switch (kind) {
    // Column 0 is the amount and column 1 the key compared with leftOut; a fixed batch has no such
    // key and selects a constant to keep the same shape.
    case BatchKind::Fixed: sql = QStringLiteral("select [应交费用],'' from [临时物业费无表]"); break;
    case BatchKind::Metered: sql = QStringLiteral("select [应交费用],[门牌号] from [临时物业费有表]"); break;
    case BatchKind::Shared: sql = QStringLiteral("select [分摊金额],[表编号] from [临时公摊费明细]"); break;
    }
    BatchTotals totals;
    Statement st(conn, sql);
    while (st.step()) {
        // With leftOut holding 101, and rows of 10.00 for 101 and 20.50 for 102, the result is 1
        // row and 20.50.
        if (!leftOut.isEmpty() && leftOut.contains(st.value(1).toString())) continue;
        ++totals.rows;
        // An amount that is not a number adds zero, but its row has already been counted.
        totals.total += Money::fromDouble(working_values::numberOrZero(st.value(0)));
    }
    return totals;
}

QString batchTotalsText(const BatchTotals& totals) {
    return QStringLiteral("本批费用：%1 条，合计 %2 元").arg(totals.rows).arg(totals.total.toString());
}

QString batchSavedText(const BatchTotals& totals) {
    return QStringLiteral("已保存 %1 条费用，合计 %2 元。").arg(totals.rows).arg(totals.total.toString());
}
