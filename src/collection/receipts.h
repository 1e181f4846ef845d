#pragma once
// What can be done with a stored receipt of `收款单` (from the collected-fee query): print it
// again, or undo it.
//
// Reversal makes every fee row the receipt paid unpaid again, gives a "预收款" payment back to
// the house balance, and deletes the receipt with its number, all in one transaction.
#include "common/outcome.h"

#include <QString>

#include <memory>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

class ReceiptBook {
public:
    explicit ReceiptBook(TzavuriDMForm& dm);
    ~ReceiptBook();

    // The question asked before a reversal, naming the receipt, its house and its amount.
    static Outcome reversalQuestion(const QString& receiptNumber, const QString& houseNumber, const QString& amount);
    // What the operator is told after it.
    static QString reversalDone(const QString& receiptNumber, const QString& houseNumber, const QString& amount);
    // Undoes the receipt of that number. Throws AppError when there is no such receipt (nothing
    // is written then) or when the database refuses a step (everything is rolled back).
    void reverse(const QString& receiptNumber);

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
