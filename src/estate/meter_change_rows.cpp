/*
 * Keeps the meter changes and tracks their billing through 计费档案: add() leaves it empty, pending()
 * finds the change to bill, and markBilled() writes the ledger's name into it.
 */
#include "estate/meter_change_rows.h"

#include "common/money.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace meter_change_rows {

// Changes billed by another ledger are skipped, and the highest 编号 left wins. If change 5 is
// billed by ledger A, 7 is unbilled and 9 is billed by B, asking for A gives 7; once A has billed
// 7 too, asking for A still gives 7, so saving that ledger again finds the same change.
std::optional<MeterChange> pending(Connection& conn, const QString& meter, const QString& ledger) {
    Statement st(conn, QStringLiteral("select [编号],[表编号],[门牌号],[费项编号],[旧表止码],[新表起码],[换表日期],[换表方式],"
                                      "[经手人] from [换表记录] where [表编号]=:bbh and ([计费档案] is null or [计费档案]=''"
                                      " or [计费档案]=:damc) order by [编号] DESC"));
    st.bind(QStringLiteral("bbh"), meter);
    st.bind(QStringLiteral("damc"), ledger);  // empty: the pending ones alone
    if (!st.step()) return std::nullopt;
    return MeterChange{st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
                       st.value(4).toDouble(),   st.value(5).toDouble(),  st.value(6).toString(), st.value(7).toString(),
                       st.value(8).toString()};
}

// The id in `c` is ignored.
void add(Connection& conn, const MeterChange& c) {
    runSql(conn,
           QStringLiteral("insert into [换表记录] ([表编号],[门牌号],[费项编号],[旧表止码],[新表起码],[换表日期],[换表方式],"
                          "[经手人],[计费档案]) values(:bbh,:mph,:fxbh,:jbzm,:xbqm,:hbrq,:hbfs,:jsr,'')"),
           {{"bbh", c.meter}, {"mph", c.house}, {"fxbh", c.itemCode}, {"jbzm", roundTo(c.oldFinal, 2)},
            {"xbqm", roundTo(c.newFirst, 2)}, {"hbrq", c.date}, {"hbfs", c.kind}, {"jsr", c.operatorName}});
}

void markBilled(Connection& conn, qlonglong id, const QString& ledger) {
    runSql(conn, QStringLiteral("update [换表记录] set [计费档案]=:damc where [编号]=:bh"), {{"damc", ledger}, {"bh", id}});
}

// The caller owns the dataset and must set "mph" before opening it.
std::unique_ptr<Dataset> changesOfHouse(Connection& conn) {
    return std::make_unique<Dataset>(
        conn, QStringLiteral("ADOQ_hbjl"),
        QStringLiteral("select [表编号],[换表日期],[换表方式],[旧表止码],[新表起码],[经手人],[计费档案] from [换表记录]"
                       " where [门牌号]=:mph order by [编号]"));
}

}  // namespace meter_change_rows
