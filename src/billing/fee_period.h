#pragma once
// The period a new fee batch proposes: it starts where the item's last stored period ended
// (today when there is none), ends the item's number of months later, and is due by the last
// day of the month after its end.
#include <QDate>
#include <QString>

#include <optional>

class Connection;

// The three kinds of batch the generation window handles.
enum class BatchKind { Fixed, Metered, Shared };

// The three dates of a batch as the period dialog shows and hands them back ("yyyy-MM-dd").
struct FeePeriod {
    QString start;
    QString end;
    QString deadline;
};

// Every date of the period names a real calendar day ("yyyy-MM-dd", or that followed by a
// " HH:mm:ss" time): "2024-02-30" or an empty text is not one.
bool isRealPeriod(const FeePeriod& period);

// date plus months, calendar-wise: the same day n months later, or that month's last day when
// the day does not exist there (31 January + 1 month = 28 or 29 February).
QDate addMonthsClamped(const QDate& date, int months);
// The last day of the month after the one date falls in.
QDate lastDayOfNextMonth(const QDate& date);

// The proposal from the last stored end date (nullopt: none on record) and the item's months.
FeePeriod proposePeriod(const std::optional<QDate>& lastEnd, int months, const QDate& today);

// The latest end date on record for a batch of the item: the item's fee rows for fixed fees,
// the item's fee rows of the building for metered fees, the item's common-meter rows for
// shared-meter fees. nullopt when there is none (or the newest one is not a date).
std::optional<QDate> lastPeriodEnd(Connection& conn, BatchKind kind, const QString& itemName,
                                   const QString& buildingName = {});
