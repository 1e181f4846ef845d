/*
 * Builds and reads the daily numbers. nextDocumentNumber takes the day's series, runs the caller's
 * query, and hands the highest number to documentNumberAfter, which checks its sequence and has
 * makeDocumentNumber format the next one. The series must be taken before the query runs: a
 * maximum read earlier could be outdated by another transaction's number.
 */
#include "common/doc_number.h"

#include "common/dates.h"
#include "storage/errors.h"
#include "storage/row_locks.h"
#include "storage/statement.h"

namespace {

constexpr int kSequenceStart = 8;  // characters 9 to 12: after two letters and yymmdd
constexpr int kSequenceDigits = 4;

// Compares with '0' to '9' because QChar::isDigit() also accepts the digits of other scripts.
// Empty text is refused.
bool isAsciiDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

QString makeDocumentNumber(const QString& prefix, const QDate& date, int sequence) {
    return prefix + yymmdd(date) + QStringLiteral("%1").arg(sequence, kSequenceDigits, 10, QLatin1Char('0'));
}

// For "SF" on 15 March 2024, "SF2403150003" gives 3, while another day's number or one with a
// fifth digit gives -1.
int sequenceOf(const QString& number, const QString& prefix, const QDate& date) {
    const QString series = prefix + yymmdd(date);
    if (number.size() != series.size() + kSequenceDigits || !number.startsWith(series)) return -1;
    const QStringView digits = QStringView(number).mid(series.size());
    return isAsciiDigits(digits) ? digits.toInt() : -1;
}

QString documentNumberAfter(const QString& lastNumber, const QString& prefix, const QDate& today) {
    int last = 0;
    if (!lastNumber.isEmpty()) {
        // The start is fixed and not taken from prefix, so it fits two-letter prefixes only. A
        // number that is too short yields fewer than four characters and is refused below.
        const QStringView digits = QStringView(lastNumber).mid(kSequenceStart, kSequenceDigits);
        if (digits.size() != kSequenceDigits || !isAsciiDigits(digits))
            throw AppError(QStringLiteral("单据编号格式不正确：") + lastNumber);
        last = digits.toInt();
    }
    // Tested before adding one: 9998 still gives 9999, but 9999 is refused.
    if (last >= kMaxDailySequence) throw AppError(QStringLiteral("今日单据编号已用完！"));
    return makeDocumentNumber(prefix, today, last + 1);
}

void takeDocumentSeries(Connection& conn, const QString& prefix, const QDate& day) {
    takeNamedTurn(conn, QStringLiteral("单据编号 ") + prefix + yymmdd(day));
}

QString nextDocumentNumber(Connection& conn, const QString& prefix, const QString& maxSql,
                           const QVariantMap& params, const QDate& today) {
    takeDocumentSeries(conn, prefix, today);
    Statement query(conn, maxSql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) query.bind(it.key(), it.value());
    // max() over no rows is NULL, which becomes an empty text and so sequence 0001.
    const QVariant highest = query.scalar();
    return documentNumberAfter(highest.isNull() ? QString() : highest.toString(), prefix, today);
}

QString nextDocumentNumber(Connection& conn, const QString& prefix, const QString& maxSql,
                           const QString& dateParam, const QVariant& dateValue, const QDate& today) {
    return nextDocumentNumber(conn, prefix, maxSql, QVariantMap{{dateParam, dateValue}}, today);
}
