#pragma once
// Dates as the database stores them: "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" text.
// today() reads the system clock unless a test has fixed the date.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

QDate today();
// Fixes the date today() returns; an invalid date returns to the system clock.
void setTodayForTesting(const QDate& date);
// Replaces the system clock (an empty function returns to it); a fixed date still wins.
void setClockForTesting(std::function<QDateTime()> clock);
// The clock read once: a date and a time that belong together (around midnight, a date and a
// time read one after the other can be a day apart).
QDateTime currentMoment();
QString momentText(const QDateTime& moment);  // "yyyy-MM-dd HH:mm:ss"

QString todayText();                  // today() as "yyyy-MM-dd"
QString nowText();                    // currentMoment() as "yyyy-MM-dd HH:mm:ss"
QString dateText(const QDate& date);  // "yyyy-MM-dd"
QString yymmdd(const QDate& date);    // "240305" for 5 March 2024
// The name a saved file is proposed under: "收费日报表-2024-03-05.pdf" for ("收费日报表", day, "pdf").
QString datedFileName(const QString& caption, const QDate& day, const QString& suffix);
QString dayStart(const QDate& date);  // "yyyy-MM-dd 00:00:00"
QString dayEnd(const QDate& date);    // "yyyy-MM-dd 23:59:59"
QDate firstOfMonth(const QDate& date);

// Exactly "yyyy-MM-dd" naming a real calendar day; anything else gives nullopt.
std::optional<QDate> parseDateText(const QString& text);
// A whole date as an operator types it: "2027-01-31", "2027/1/31", "2027.1.31" or "20270131"
// (a four-digit year). Text of another shape, or naming no real day ("2027-02-30"), gives nullopt.
std::optional<QDate> parseTypedDate(const QString& text);
