/*
 * Looks up and issues payment numbers from the register. next() only reads, whereas
 * Issuer::issue() claims the day's series, reads the highest number and inserts its successor, all
 * before the payment's transaction ends.
 */
#include "books/receipt_numbers.h"

#include "common/dates.h"
#include "common/doc_number.h"
#include "storage/statement.h"

namespace receipt_numbers {

namespace {

const QString kHighestSql = QStringLiteral("select max([单据编号]) from [收款单号] where [收费日期]=:sfrq");

}  // namespace

QString next(Connection& conn, const QDate& day) {
    return nextDocumentNumber(conn, kPrefix, kHighestSql, QStringLiteral("sfrq"), dateText(day), day);
}

Issuer::Issuer(Connection& conn) : conn_(conn) {}

Issuer::~Issuer() = default;

QString Issuer::issue(const QDate& day) {
    // Must precede the read: otherwise two counters could see the same highest number and both
    // derive the same successor.
    takeDocumentSeries(conn_, kPrefix, day);
    QString number;
    {
        // The inner block resets this read before the insert into the same table begins.
        Statement& highest = keptStatement(highest_, conn_, kHighestSql);
        ResetAfter done{highest};
        highest.bind(QStringLiteral("sfrq"), dateText(day));
        const QVariant top = highest.scalar();
        // max() over no rows yields null, so the day's first payment passes an empty string as the
        // previous number.
        number = documentNumberAfter(top.isNull() ? QString() : top.toString(), kPrefix, day);
    }
    Statement& add = keptStatement(add_, conn_, QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) values(:sfrq,:djbh)"));
    ResetAfter done{add};
    add.bind(QStringLiteral("sfrq"), dateText(day));
    add.bind(QStringLiteral("djbh"), number);
    add.exec();
    return number;
}

}  // namespace receipt_numbers
