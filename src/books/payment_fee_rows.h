#pragma once
// The fee rows (物业费明细) as the payment window meets them: one house's unpaid rows listed, the
// rows ticked in the counter's working list (临时交费单) marked paid under the receipt, one unpaid
// row removed, and a late fee written as a paid row of its own. Every call runs inside the
// caller's transaction; the two statements of every payment are prepared once per counter.
#include "common/money.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class Connection;
class Statement;

class PaymentFeeRows {
public:
    explicit PaymentFeeRows(Connection& conn);
    ~PaymentFeeRows();
    PaymentFeeRows(const PaymentFeeRows&) = delete;
    PaymentFeeRows& operator=(const PaymentFeeRows&) = delete;

    // The house's unpaid rows, latest period first, bound and ready to step. Columns: 费项名称,
    // 单位价格, 费项周期, 本次用量, 应交费用, 上次日期, 本次日期, 交费限期, 记录人, 档案名称, 编号.
    // The caller resets it when done: a statement left on a row keeps the file's read lock.
    Statement& unpaidOfHouse(const QString& house);

    // Marks paid under `number` the house's rows still unpaid whose 编号 is ticked in the
    // working list; returns how many were marked.
    int markTickedPaid(const QString& house, const QString& number, const QString& paidAt);

private:
    Connection& conn_;
    std::unique_ptr<Statement> unpaid_, markPaid_;
};

namespace fee_rows {

// Removes the row if it is still unpaid; how many went (0: paid or removed since it was read).
int removeIfUnpaid(Connection& conn, const QVariant& key);

// The estate and building names of the rows a receipt paid (empty when it paid none).
std::pair<QString, QString> placeOfReceipt(Connection& conn, const QString& number);

// A late fee charged at a payment: a paid row of its own under the receipt, dated the day.
struct LateFeeRow {
    QString estate, building, house, owner, item;
    Money amount;
    QString day, recorder, paidAt, number;
};
void addPaidLateFee(Connection& conn, const LateFeeRow& row);

}  // namespace fee_rows
