#include "common/dates.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace {
QDate& fixedToday() {
    static QDate date;
    return date;
}
}  // namespace

QDate today() {
    const QDate& fixed = fixedToday();
    return fixed.isValid() ? fixed : QDate::currentDate();
}

void setTodayForTesting(const QDate& date) { fixedToday() = date; }

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString todayText() { return dateText(today()); }

QString nowText() {
    return dateText(today()) + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

QString yymmdd(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }
QString dayStart(const QDate& date) { return dateText(date) + QStringLiteral(" 00:00:00"); }
QString dayEnd(const QDate& date) { return dateText(date) + QStringLiteral(" 23:59:59"); }
QDate firstOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

std::optional<QDate> parseDateText(const QString& text) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const auto match = shape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> parseTypedDate(const QString& text) {
    static const QRegularExpression separated(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,2})")));
    static const QRegularExpression compact(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})([0-9]{2})([0-9]{2})")));
    const QString trimmed = text.trimmed();
    auto match = separated.match(trimmed);
    if (!match.hasMatch()) match = compact.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}
