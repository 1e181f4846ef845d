/*
 * Adds up the late fees collected and waived within one scope of days, estate and building, the
 * first from fee rows and the second from the money record.
 */
#include "collection/late_fee_totals.h"

#include "books/fee_row_figures.h"
#include "books/money_record.h"
#include "common/audit_log.h"

LateFeeTotals lateFeesInScope(Connection& conn, const collection_rate::Scope& scope) {
    LateFeeTotals t;
    t.collected = fee_row_figures::paidOfItemInScope(conn, kLateFeeItem, scope.fromDay, scope.toDay, scope.estate,
                                                     scope.building);
    // A waiver belongs to the scope of the receipt's fee rows.
    fee_row_figures::ReceiptInScope inScope(conn, scope.estate, scope.building);
    // The times stretch the bare days to whole ones. Each entry adds its drop: 12.00 before and
    // 5.00 after count as 7.00 waived.
    for (const money_record::Entry& w :
         money_record::ofOperationBetween(conn, audit_op::kLateFeeWaiver, scope.fromDay + QStringLiteral(" 00:00:00"),
                                          scope.toDay + QStringLiteral(" 23:59:59")))
        if (inScope.holds(w.number)) t.waived += w.before - w.after;
    return t;
}
