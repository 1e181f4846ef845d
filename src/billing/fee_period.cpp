/*
 * Validates and proposes the dates of a fee batch. The last stored period end, looked up by batch
 * kind, becomes the next start, from which the end and then the deadline are derived. Periods hold
 * dates as text; the arithmetic runs on QDate.
 */
#include "billing/fee_period.h"

#include "books/fee_rows.h"
#include "books/shared_costs.h"
#include "common/dates.h"
#include "storage/statement.h"

#include <QDateTime>

namespace {

// Text that isn't exactly 10 characters must parse in full as date and time, so trailing junk
// after a good date fails.
bool isRealDay(const QString& text) {
    if (!parseDateText(text.left(10))) return false;
    return text.size() == 10 ||
           QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

}  // namespace

bool isRealPeriod(const FeePeriod& period) {
    return isRealDay(period.start) && isRealDay(period.end) && isRealDay(period.deadline);
}

QDate addMonthsClamped(const QDate& date, int months) {
    // QDate::addMonths keeps the day and falls back to the month's last day when it is missing.
    return date.addMonths(months);
}

QDate lastDayOfNextMonth(const QDate& date) {
    const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
    return QDate(next.year(), next.month(), next.daysInMonth());
}

// Without an earlier end, today is the start. Last end 2024-01-31 and 1 month give end 2024-02-29
// and deadline 2024-03-31.
FeePeriod proposePeriod(const std::optional<QDate>& lastEnd, int months, const QDate& today) {
    const QDate start = lastEnd.value_or(today);
    const QDate end = addMonthsClamped(start, months);
    return {dateText(start), dateText(end), dateText(lastDayOfNextMonth(end))};
}

std::optional<QDate> lastPeriodEnd(Connection& conn, BatchKind kind, const QString& itemName,
                                   const QString& buildingName) {
    QVariant v;
    switch (kind) {
    case BatchKind::Fixed: {
        v = fee_rows::lastPeriodEndOfItem(conn, itemName);
        break;
    }
    // Only metered batches narrow the lookup by building; the other kinds ignore buildingName.
    case BatchKind::Metered: {
        v = fee_rows::lastPeriodEndInBuilding(conn, buildingName, itemName);
        break;
    }
    case BatchKind::Shared: {
        v = shared_costs::lastPeriodEndOfItem(conn, itemName);
        break;
    }
    }
    // No earlier period yields nullopt, which proposePeriod replaces with today.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    // Stored dates are "yyyy-MM-dd"; a value with a time part still names its day.
    return parseDateText(v.toString().left(10));
}
