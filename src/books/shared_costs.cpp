/*
 * Keeps the rows of [物业公摊费], tied to their ledger by its name in [档案名称]. Rows are added one meter
 * at a time and removed a whole ledger at a time; the two lookups join them to the ledger and
 * meter tables.
 */
#include "books/shared_costs.h"

#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace shared_costs {

void add(Connection& conn, const SharedCost& c, const QString& ledger) {
    runSql(conn,
           QStringLiteral("insert into [物业公摊费] ([公表名称],[分摊户数],[上次读数],[本次读数],[本次用量],[应交费用],"
                          "[上次日期],[本次日期],[交费限期],[档案名称])"
                          " values(:gbmc,:fths,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq,:damc)"),
           {{"gbmc", c.meter}, {"fths", c.households}, {"scds", c.previous}, {"bcds", c.current}, {"bcyl", c.usage},
            {"yjfy", c.amount.toDouble()}, {"scrq", c.start}, {"bcrq", c.end}, {"jfxq", c.deadline}, {"damc", ledger}});
}

void removeLedger(Connection& conn, const QString& ledger) {
    runSql(conn, QStringLiteral("delete from [物业公摊费] where [档案名称]=:damc"), {{"damc", ledger}});
}

// Later means a higher [编号] in [物业费档案], not a later date: with ledgers 3 and 5 both holding the
// meter, asking for 3 gives true and for 5 false. An unknown ledger name makes the inner select
// null, so the answer is false.
bool laterMeterCost(Connection& conn, const QString& ledger, const QString& meter) {
    return hasRow(conn,
                  QStringLiteral("select [物业公摊费].[编号] from [物业公摊费],[物业费档案]"
                                 " where [物业公摊费].[档案名称]=[物业费档案].[档案名称] and [物业公摊费].[公表名称]=:gbmc"
                                 " and [物业费档案].[编号]>(select [编号] from [物业费档案] where [档案名称]=:damc)"),
                  {{"gbmc", meter}, {"damc", ledger}});
}

QVariant lastPeriodEndOfItem(Connection& conn, const QString& itemName) {
    // [公表名称] is matched with the meter's [公表编号], not with a name. The newest date sorts first, and
    // scalar takes that row.
    Statement st(conn, QStringLiteral("select [本次日期] from [物业公摊费],[公表信息] where"
                                      " [物业公摊费].[公表名称]=[公表信息].[公表编号] and [费用名称]=:fymc"
                                      " order by [本次日期] DESC"));
    st.bind(QStringLiteral("fymc"), itemName);
    return st.scalar();
}

}  // namespace shared_costs
