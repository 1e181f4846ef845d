/*
 * Supplies the current date and time and turns dates into text and back. Two function-local
 * statics, a fixed date and a replacement clock, are shared by the whole program and steer
 * today(), currentMoment() and the text helpers built on them. They are read and set without
 * locking.
 */
#include "common/dates.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
QDate& fixedToday() {
    // Starts as a null date, which is invalid and so means that nothing is fixed.
    static QDate date;
    return date;
}
std::function<QDateTime()>& testClock() {
    static std::function<QDateTime()> clock;
    return clock;
}
}  // namespace

QDateTime currentMoment() {
    QDateTime moment = testClock() ? testClock()() : QDateTime::currentDateTime();
    // Only the date is replaced; the time still comes from the clock. Fixed to 2024-03-05 with the
    // clock at 14:20, the result is 2024-03-05 14:20.
    if (fixedToday().isValid()) moment.setDate(fixedToday());
    return moment;
}

QDate today() {
    const QDate& fixed = fixedToday();
    return fixed.isValid() ? fixed : currentMoment().date();
}

void setTodayForTesting(const QDate& date) { fixedToday() = date; }
void setClockForTesting(std::function<QDateTime()> clock) { testClock() = std::move(clock); }

QString momentText(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString todayText() { return dateText(today()); }

QString nowText() { return momentText(currentMoment()); }

QString yymmdd(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }
QString dayStart(const QDate& date) { return dateText(date) + QStringLiteral(" 00:00:00"); }
// The last moment in whole seconds, the finest unit momentText writes, so a range up to it should
// include its end.
QString dayEnd(const QDate& date) { return dateText(date) + QStringLiteral(" 23:59:59"); }
QDate firstOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

std::optional<QDate> parseDateText(const QString& text) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const auto match = shape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks digits only: "2027-02-30" matches it and is turned away here.
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> parseTypedDate(const QString& text) {
    // The two separators are matched independently, so "2027-1/31" is accepted too.
    static const QRegularExpression separated(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,2})")));
    static const QRegularExpression compact(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})([0-9]{2})([0-9]{2})")));
    const QString trimmed = text.trimmed();
    auto match = separated.match(trimmed);
    // Without separators all eight digits are needed: "2027131" fails, as month and day could not
    // be told apart.
    if (!match.hasMatch()) match = compact.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString datedFileName(const QString& caption, const QDate& day, const QString& suffix) {
    return caption + QLatin1Char('-') + dateText(day) + QLatin1Char('.') + suffix;
}
