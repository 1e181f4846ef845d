/*
 * Answers whether a newer ledger already holds a row for the same house or meter, by joining the
 * rows to their ledgers and comparing ledger numbers.
 */
#include "billing/current_readings.h"

#include "billing/fee_batch.h"
#include "storage/sql_helpers.h"

namespace current_readings {

// With ledgers 5 and 7 both holding the house, asking for 5 finds the row of 7, while asking for 7
// finds nothing. A name with no ledger makes the subquery null, so nothing matches.
bool laterHouseReading(Connection& conn, const QString& ledgerName, const QString& itemName, const QString& house) {
    return hasRow(conn,
                  QStringLiteral("select [物业费明细].[编号] from [物业费明细],[物业费档案]"
                                 " where [物业费明细].[档案名称]=[物业费档案].[档案名称] and [物业费明细].[门牌号]=:mph"
                                 " and [物业费明细].[费项名称]=:fxmc and [物业费档案].[费项类别]=:fxlb and [物业费档案].[编号]>"
                                 "(select [编号] from [物业费档案] where [档案名称]=:damc)"),
                  {{"mph", house}, {"fxmc", itemName}, {"fxlb", scwyf_text::kCategoryFee}, {"damc", ledgerName}});
}

// Matches on the meter alone, whatever fee item the newer ledger was for.
bool laterMeterReading(Connection& conn, const QString& ledgerName, const QString& meter) {
    return hasRow(conn,
                  QStringLiteral("select [物业公摊费].[编号] from [物业公摊费],[物业费档案]"
                                 " where [物业公摊费].[档案名称]=[物业费档案].[档案名称] and [物业公摊费].[公表名称]=:gbmc"
                                 " and [物业费档案].[编号]>(select [编号] from [物业费档案] where [档案名称]=:damc)"),
                  {{"gbmc", meter}, {"damc", ledgerName}});
}

}  // namespace current_readings
