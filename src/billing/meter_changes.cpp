#include "billing/meter_changes.h"

#include "common/current_operator.h"
#include "common/decimal_text.h"
#include "common/money.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace meter_changes {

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

double usageOver(const MeterChange& change, double previous, double current) {
    return roundTo((change.oldFinal - previous) + (current - change.newFirst), 2);
}

Outcome checkReplacement(double previous, const QString& oldFinal, const QString& newFirst) {
    const std::optional<double> last = parseDecimalText(oldFinal.trimmed());
    const std::optional<double> first = parseDecimalText(newFirst.trimmed());
    if (!last || *last < 0) return Outcome::error(QStringLiteral("请输入旧表的止码！"), ChangeField::OldFinal);
    if (!first || *first < 0) return Outcome::error(QStringLiteral("请输入新表的起码！"), ChangeField::NewFirst);
    if (roundTo(*last, 2) < roundTo(previous, 2))
        return Outcome::error(QStringLiteral("旧表止码不能小于上次读数 %1！").arg(formatFixed(previous, 2)),
                              ChangeField::OldFinal);
    return Outcome::success();
}

Outcome checkWrap(double previous, int range) {
    if (range <= 0 || previous > range)
        return Outcome::error(QStringLiteral("上次读数 %1 大于表的量程 %2，不能按翻表计算！").arg(formatFixed(previous, 2)).arg(range),
                              ChangeField::Range);
    return Outcome::success();
}

Outcome record(Connection& conn, const MeterChange& c) {
    if (pending(conn, c.meter))
        return Outcome::error(QStringLiteral("仪表 %1 已有尚未计费的换表记录！").arg(c.meter));
    runSql(conn,
           QStringLiteral("insert into [换表记录] ([表编号],[门牌号],[费项编号],[旧表止码],[新表起码],[换表日期],[换表方式],"
                          "[经手人],[计费档案]) values(:bbh,:mph,:fxbh,:jbzm,:xbqm,:hbrq,:hbfs,:jsr,'')"),
           {{"bbh", c.meter}, {"mph", c.house}, {"fxbh", c.itemCode}, {"jbzm", roundTo(c.oldFinal, 2)},
            {"xbqm", roundTo(c.newFirst, 2)}, {"hbrq", c.date}, {"hbfs", c.kind}, {"jsr", currentOperator()}});
    return Outcome::success();
}

void markBilled(Connection& conn, qlonglong id, const QString& ledger) {
    runSql(conn, QStringLiteral("update [换表记录] set [计费档案]=:damc where [编号]=:bh"), {{"damc", ledger}, {"bh", id}});
}

}  // namespace meter_changes
