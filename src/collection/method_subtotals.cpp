/*
 * Groups the receipts a dataset shows by payment method and turns the groups into the report's
 * lines. methodSubtotals() collects and orders the groups; methodSubtotalsText() formats them with
 * line() and ends with a grand total, which receiptTotals() takes from the receipts themselves
 * rather than from the groups.
 */
#include "collection/method_subtotals.h"

#include "storage/dataset.h"

#include <algorithm>

namespace {

// 现金 and 预收款 lead; the rest keep the order they first came in.
int rankOf(const QString& method) {
    if (method == QStringLiteral("现金")) return 0;
    if (method == QStringLiteral("预收款")) return 1;
    return 2;
}

QString line(const QString& name, const ReceiptTotals& t) {
    return QStringLiteral("%1：%2 笔，费用金额 %3 元，优惠金额 %4 元，实收金额 %5 元")
        .arg(name)
        .arg(t.count)
        .arg(t.fees.toString(), t.discounts.toString(), t.paid.toString());
}

}  // namespace

std::vector<MethodSubtotal> methodSubtotals(const Dataset& receipts) {
    std::vector<MethodSubtotal> out;
    if (!receipts.isOpen()) return out;
    const QString methodField = QStringLiteral("收款方式");
    for (int r = 0; r < receipts.recordCount(); ++r) {
        const QString method = receipts.value(r, methodField).toString().trimmed();
        // Names are compared after trimming, so stray spaces do not split a method in two, and
        // receipts with a blank method share one group.
        auto it = std::find_if(out.begin(), out.end(), [&](const MethodSubtotal& s) { return s.method == method; });
        if (it == out.end()) it = out.insert(out.end(), MethodSubtotal{method, {}});
        ReceiptTotals& t = it->totals;
        ++t.count;
        t.fees += Money::fromDouble(receipts.value(r, QStringLiteral("费用金额")).toDouble());
        t.paid += Money::fromDouble(receipts.value(r, QStringLiteral("实收金额")).toDouble());
        t.discounts += Money::fromDouble(receipts.value(r, QStringLiteral("优惠金额")).toDouble());
    }
    // The sort must be stable, as all other methods share rank 2: 转账, 现金, 银行卡 becomes 现金, 转账, 银行卡,
    // with the last two still in order of first appearance.
    std::stable_sort(out.begin(), out.end(),
                     [](const MethodSubtotal& a, const MethodSubtotal& b) { return rankOf(a.method) < rankOf(b.method); });
    return out;
}

QString methodSubtotalsText(const Dataset& receipts) {
    QStringList lines{QStringLiteral("按收款方式小计：")};
    for (const MethodSubtotal& s : methodSubtotals(receipts))
        lines << line(s.method.isEmpty() ? QStringLiteral("（未填收款方式）") : s.method, s.totals);
    lines << line(QStringLiteral("合计"), receiptTotals(receipts));
    return lines.join(QLatin1Char('\n'));
}
