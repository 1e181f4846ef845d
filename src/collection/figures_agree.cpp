/*
 * Works out the unpaid amount of one range of billing periods by three routes, the collection-rate
 * total, its ageing total and the sum over the unpaid fee rows, and returns one sentence with all
 * the figures when they are not equal, or an empty list when they are.
 */
#include "collection/figures_agree.h"

#include "collection/collection_rate.h"
#include "collection/fee_statements.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "storage/dataset.h"

QStringList collectionFiguresDifferences(TzavuriDMForm& dm, const QDate& from, const QDate& to) {
    // Day texts bound the stored "yyyy-MM-dd" periods; without dates, every period there is.
    const QString first = from.isValid() ? dateText(from) : QStringLiteral("0000-01-01");
    const QString last = to.isValid() ? dateText(to) : QStringLiteral("9999-12-31");
    CollectionRateReport rate(dm);
    rate.compute({first, last, {}, {}}, todayText());
    const Money outstanding = rate.total().outstanding();
    const Money aged = rate.ageingTotal().total();
    FeeSummary summary(dm);
    Dataset* unpaid = summary.compute(first, last, FeeSummary::Method::Rows, FeeSummary::Status::Unpaid,
                                      fee_statements::kAllItems);
    const Money summed = moneyColumnTotal(*unpaid, QStringLiteral("费用金额"));
    summary.closeAll();
    QStringList out;
    // Two comparisons are enough for three figures: when outstanding equals both others, those two
    // equal each other.
    if (outstanding != aged || outstanding != summed)
        out << QStringLiteral("费用期间 %1 至 %2：收费率统计的欠费 %3 元，欠费账龄合计 %4 元，费用汇总表的未收合计 %5 元")
                   .arg(first, last, outstanding.toString(), aged.toString(), summed.toString());
    return out;
}
