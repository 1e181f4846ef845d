/*
 * Adds the amounts here as Money instead of with an SQL sum, so each is converted before it is
 * added.
 */
#include "books/ledger_unpaid_total.h"

#include "common/money_column.h"
#include "storage/statement.h"

Money unpaidLedgerTotal(Connection& conn, const QString& ledgerName) {
    Statement st(conn, QStringLiteral("select [应交费用] from [物业费明细] where [档案名称]=:damc and [是否已缴]=0"));
    st.bind(QStringLiteral("damc"), ledgerName);
    Money total;
    while (st.step()) total += moneyAt(st, 0);
    return total;
}
