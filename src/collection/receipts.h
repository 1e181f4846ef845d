#pragma once
// What can be done with a stored receipt of `收款单` (from the collected-fee query): print it
// again, or undo it.
//
// Reversal asks for a reason. It keeps the receipt with its lines as a voided receipt
// (作废收款单 / 作废收款单明细), removes the late fee it charged, makes every other fee row the
// receipt paid unpaid again, gives a "预收款"
// payment back to the house balance and removes the receipt from 收款单, all in one transaction.
// The number stays in its register, so the next number of the day never repeats it.
#include "common/money.h"
#include "common/outcome.h"

#include <QString>

#include <memory>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

// The money of one receipt: its fees (费用金额), the discount given (优惠金额), what was taken
// (实收金额) and how (收款方式).
struct ReceiptAmounts {
    Money total, discount, paid;
    QString method;
};

class ReceiptBook {
public:
    explicit ReceiptBook(TzavuriDMForm& dm);
    ~ReceiptBook();

    // The question asked before a reversal, naming the receipt, its house and the money that
    // goes back: what was taken (实收) and how, with the fees and the discount when one was given.
    static Outcome reversalQuestion(const QString& receiptNumber, const QString& houseNumber,
                                    const ReceiptAmounts& amounts);
    // What the operator is told after it.
    static QString reversalDone(const QString& receiptNumber, const QString& houseNumber,
                                const ReceiptAmounts& amounts);
    // The reason must not be empty (trimmed).
    static Outcome checkReason(const QString& reason);
    // Undoes the receipt of that number. Throws AppError when there is no such receipt or no
    // reason (nothing is written then) or when the database refuses a step (everything is rolled
    // back). A "预收款" payment of a house vacated since then is not left on the ownerless house:
    // a 置空退款 voucher pays it back to the receipt's payer, and the returned text tells the
    // operator so (empty otherwise).
    QString reverse(const QString& receiptNumber, const QString& reason);
    static QString vacatedRefundNote(Money amount, const QString& formerOwner, const QString& voucherNumber);

    // The bill of a stored receipt, filled and ready to preview: the fee bill with the rows the
    // receipt paid for an "SF" number, the other-charge bill otherwise. nullptr when there is no
    // such receipt. The fee bill's rows stay valid until the next reprint.
    std::unique_ptr<report::ReportForm> reprint(const QString& receiptNumber, const QString& company);
    // The rows of the last fee-bill reprint.
    Dataset* reprintLines() const { return lines_.get(); }

private:
    TzavuriDMForm& dm_;
    std::unique_ptr<Dataset> lines_;
};
