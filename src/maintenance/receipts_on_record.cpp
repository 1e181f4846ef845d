/*
 * Totals the receipts by stepping through their rows; an empty table gives a default-constructed
 * Money.
 */
#include "maintenance/receipts_on_record.h"

#include "common/money_column.h"
#include "storage/statement.h"

Money receiptsOnRecord(Connection& conn) {
    Statement st(conn, QStringLiteral("select [实收金额] from [收款单]"));
    Money total;
    while (st.step()) total += moneyAt(st, 0);
    return total;
}
