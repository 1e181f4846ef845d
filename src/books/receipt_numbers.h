#pragma once
// The register of payment numbers, [收款单号]: every "SF" number ever issued, with its day. A
// number is issued once, inside the payment that writes its receipt, and stays in the register
// whatever becomes of the receipt (a voided receipt's number is never issued again).
#include <QDate>
#include <QString>

#include <memory>

class Connection;
class Statement;

namespace receipt_numbers {

// Every payment's number begins so: "SF" + yymmdd + four digits.
inline const QString kPrefix = QStringLiteral("SF");

// The number the next payment of `day` would take, as a counter shows it before the payment. It
// is not reserved: the payment issues its own when it writes.
QString next(Connection& conn, const QDate& day);

// Issues the numbers of one counter's payments; its statements are prepared once for its life.
class Issuer {
public:
    explicit Issuer(Connection& conn);
    ~Issuer();
    Issuer(const Issuer&) = delete;
    Issuer& operator=(const Issuer&) = delete;

    // Inside the payment's transaction: the day's series becomes this transaction's until it
    // ends (on the server a row lock, on the file its one writer), so the highest number read
    // stays the highest until the new one is registered; returns the new number, registered on
    // `day`. AppError when the day's numbers are used up.
    QString issue(const QDate& day);

private:
    Connection& conn_;
    std::unique_ptr<Statement> highest_, add_;
};

}  // namespace receipt_numbers
