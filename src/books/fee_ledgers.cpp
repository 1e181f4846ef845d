/*
 * Keeps the fee ledger table with one parameterised statement per call. Fee rows refer to a ledger
 * by name, so exists looks names up, while remove goes by number and leaves the fee rows alone.
 */
#include "books/fee_ledgers.h"

#include "storage/sql_helpers.h"

namespace fee_ledgers {

bool exists(Connection& conn, const QString& name) {
    return hasRow(conn, QStringLiteral("select * from [物业费档案] where [档案名称]=:damc"), {{"damc", name}});
}

void add(Connection& conn, const NewLedger& l) {
    runSql(conn,
           QStringLiteral("insert into [物业费档案] ([档案名称],[建档日期],[建档人],[费项名称],[费项类别],[备注])"
                          " values(:damc,:jdrq,:jdr,:fxmc,:fxlb,:bz)"),
           {{"damc", l.name}, {"jdrq", l.madeOn}, {"jdr", l.madeBy}, {"fxmc", l.item}, {"fxlb", l.kind},
            {"bz", l.remarks}});
}

void remove(Connection& conn, qlonglong id) {
    runSql(conn, QStringLiteral("delete from [物业费档案] where [编号]=:bh"), {{"bh", id}});
}

// A ledger counts as later when its 编号 is higher; 建档日期 plays no part.
bool laterHouseRow(Connection& conn, const QString& ledger, const QString& item, const QString& kind,
                   const QString& house) {
    // Fee rows carry no kind, so the join on the ledger's name supplies it. If the named ledger is
    // not on record, the subquery is null and the answer is false.
    return hasRow(conn,
                  QStringLiteral("select [物业费明细].[编号] from [物业费明细],[物业费档案]"
                                 " where [物业费明细].[档案名称]=[物业费档案].[档案名称] and [物业费明细].[门牌号]=:mph"
                                 " and [物业费明细].[费项名称]=:fxmc and [物业费档案].[费项类别]=:fxlb and [物业费档案].[编号]>"
                                 "(select [编号] from [物业费档案] where [档案名称]=:damc)"),
                  {{"mph", house}, {"fxmc", item}, {"fxlb", kind}, {"damc", ledger}});
}

}  // namespace fee_ledgers
