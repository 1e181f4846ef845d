/*
 * Computes a late fee and checks a rule before it is stored; lateFeeFor itself tolerates rules the
 * check refuses, reading a negative grace as 0.
 */
#include "common/late_fee.h"

#include <algorithm>

Money lateFeeFor(Money fee, const QDate& deadline, const QDate& payDay, const LateFeeRule& rule) {
    if (!deadline.isValid() || !payDay.isValid() || fee <= Money() || rule.ratePerMille <= 0) return Money();
    const qint64 days = deadline.daysTo(payDay) - std::max(rule.graceDays, 0);
    if (days <= 0) return Money();
    // 1000.00 at 0.5 per mille, 33 days late with 3 free, gives 15.00.
    const Money raw = fee.times(rule.ratePerMille * double(days) / 1000.0);
    const double cap = rule.capPercent > 0 && rule.capPercent <= 100 ? rule.capPercent : 100;
    return std::min({raw, fee.times(cap / 100.0), fee});
}

QString checkLateFeeRule(const LateFeeRule& rule) {
    if (rule.ratePerMille < 0) return QStringLiteral("滞纳金日率不能小于零！");
    if (rule.graceDays < 0) return QStringLiteral("宽限天数不能小于零！");
    if (rule.capPercent <= 0 || rule.capPercent > 100) return QStringLiteral("封顶比例应大于0且不超过100！");
    return {};
}
