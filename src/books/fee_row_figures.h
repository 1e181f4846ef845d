#pragma once
// The statements of the collection-rate figures and the dashboard's charts over the fee rows
// (and the discounts of the receipts that paid them), tuned on ten years of an estate: their
// texts, which the figures prepare and bind (:day1, :time2 or :day2, :xq, :ly, :asof), and read
// column by column; comments at each say which plan it is written for.
#include "common/money.h"
#include "storage/statement.h"

#include <QString>
#include <QtGlobal>

class Connection;

namespace fee_row_figures {

// Billed and settled fen per estate, building and item of a scope; the same rows one by one.
extern const char* const kAmountsSql;
extern const char* const kAmountRowsSql;
// The rows of the discounted receipts that paid a row of the scope, with the discount: on the
// server, on the file from every discounted receipt, on the file from the range's paid rows.
extern const char* const kDiscountSql;
extern const char* const kEveryDiscountSql;
extern const char* const kDiscountFromRangeSql;
// Unpaid fen by house and days past the deadline as of :asof; every unpaid row by building and age.
extern const char* const kAgeingSql;
extern const char* const kBuildingAgeingSql;
// Billed and settled fen by month of the period's end.
extern const char* const kMonthsSql;

// The paid rows of an item whose period ends in day1..day2, within an estate and building
// (empty: every one), added up.
Money paidOfItemInScope(Connection& conn, const QString& item, const QString& day1, const QString& day2,
                        const QString& estate, const QString& building);

// Whether a receipt took a fee row within an estate and building (empty: every one), asked
// receipt after receipt under one prepared statement.
class ReceiptInScope {
public:
    ReceiptInScope(Connection& conn, const QString& estate, const QString& building);
    bool holds(const QString& receipt);

private:
    Statement inScope_;
    QString estate_, building_;
};

// The highest 编号 of the fee rows (0 when there is none): a quick measure of how many there are.
qint64 highestRowNumber(Connection& conn);

}  // namespace fee_row_figures
