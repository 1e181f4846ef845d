#pragma once
// Late fees (滞纳金), off unless a fee item has a rule in 滞纳金设置: a daily rate in per mille of
// the fee for every day past its 交费限期 beyond the grace days, capped at a share of the fee and
// never above the fee itself. Worked out at collection for the rows being paid, exact to the fen
// (the fee times rate × days / 1000, halves away from zero). The rules are kept by
// estate/late_fee_rules.h.
#include "common/money.h"

#include <QDate>
#include <QString>

inline const QString kLateFeeItem = QStringLiteral("滞纳金");

struct LateFeeRule {
    double ratePerMille = 0;  // 日率（‰）: share of the fee per day late
    int graceDays = 0;        // 宽限天数 after 交费限期 that cost nothing
    double capPercent = 100;  // 封顶（%）of the fee; above 100 or not above 0 counts as 100
};

// Late fees charged (the 滞纳金 fee rows) and waived (the record's 减免滞纳金 rows).
struct LateFeeTotals {
    Money collected, waived;
};

// The late fee of a fee of `fee` due by `deadline`, paid on `payDay`. Nothing without a deadline,
// for a fee that is not above zero, or within the grace days.
Money lateFeeFor(Money fee, const QDate& deadline, const QDate& payDay, const LateFeeRule& rule);

// Why a rule may not be stored (a negative rate or grace, a cap outside 0..100); empty when it may.
QString checkLateFeeRule(const LateFeeRule& rule);
