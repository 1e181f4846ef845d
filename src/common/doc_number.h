#pragma once
// Daily document numbers: a two-letter prefix, the date as "yymmdd" and a four-digit sequence
// that starts again every day ("SF2403150003" is the third "SF" number of 15 March 2024).
//
// The next number takes the day's highest existing number from a fixed query with bound
// parameters, reads its characters 9 to 12 (the sequence after prefix and date) and adds one;
// no number, or an empty one, means the day's first number. Numbers are not reserved: a caller
// that saves later must make the number again at the moment it writes.
//
// A day holds at most 9999 numbers of one prefix: asking for the 10000th throws AppError
// "今日单据编号已用完！" (a fifth digit would break the text ordering that max() relies on and
// the four-digit read of the sequence). A highest number whose characters 9 to 12 are not
// digits throws AppError.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Connection;

inline constexpr int kMaxDailySequence = 9999;

QString makeDocumentNumber(const QString& prefix, const QDate& date, int sequence);
// The sequence of number when it belongs to the series of prefix on date, else -1.
int sequenceOf(const QString& number, const QString& prefix, const QDate& date);
// The next number after lastNumber (the day's highest, may be empty) on today.
QString documentNumberAfter(const QString& lastNumber, const QString& prefix, const QDate& today);

// Inside a transaction on the database server: the day's series of prefix is this transaction's
// until it ends, so that the highest number it reads stays the highest until its own is written
// (two counters never make the same number). On the file its one writer does the same. The
// nextDocumentNumber functions take it themselves.
void takeDocumentSeries(Connection& conn, const QString& prefix, const QDate& day);

// maxSql: fixed text whose first column of the first row is the day's highest number, e.g.
// "select max([单据编号]) from [收款单号] where [收费日期]=:sfrq"; params are bound by name.
QString nextDocumentNumber(Connection& conn, const QString& prefix, const QString& maxSql,
                           const QVariantMap& params, const QDate& today);
QString nextDocumentNumber(Connection& conn, const QString& prefix, const QString& maxSql,
                           const QString& dateParam, const QVariant& dateValue, const QDate& today);
