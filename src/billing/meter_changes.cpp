#include "billing/meter_changes.h"

#include "common/current_operator.h"
#include "common/decimal_text.h"
#include "common/money.h"

namespace meter_changes {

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
    MeterChange stamped = c;
    stamped.operatorName = currentOperator();
    meter_change_rows::add(conn, stamped);
    return Outcome::success();
}

}  // namespace meter_changes
