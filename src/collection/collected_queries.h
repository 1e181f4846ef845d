#pragma once
// Looking back at money collected: the receipts of `收款单` in a period (已收款汇总查询), with
// the lines of one receipt, the collection report, reprint and reversal; and the paid fee rows
// of `物业费明细` by payment date (已收款明细查询).
//
// Periods are whole days: the first day from 00:00:00, the last day up to 23:59:59, since the
// stored dates carry the time of collection. Totals are added in fen.
#include "collection/receipts.h"
#include "common/late_fee.h"
#include "common/money.h"
#include "common/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class Connection;
class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

// The three totals of the collection report.
struct ReceiptTotals {
    Money fees;       // 费用金额: before discount
    Money paid;       // 实收金额: money taken, prepaid balances included
    Money discounts;  // 优惠金额
    int count = 0;
};
ReceiptTotals receiptTotals(const Dataset& receipts);

// Which kind of lines the line grid shows.
enum class ReceiptLines { None, FeeRows, OtherCharge, Voided };

class ReceiptQuery {
public:
    explicit ReceiptQuery(TzavuriDMForm& dm);
    ~ReceiptQuery();

    static QString allOperators();  // "所有操作员"
    static QString allMethods();    // "所有方式"

    Dataset* receipts() const;  // ADOQ_sfrbb
    // The voided receipts (作废收款单) of the same period and filters: shown and printed apart,
    // struck out, and never counted in the totals.
    Dataset* voided() const { return voided_.get(); }
    Dataset* lines() const;     // ADOQ_yskmx1 or ADOQ_yskmx2, whichever was opened last
    ReceiptLines linesKind() const { return linesKind_; }

    QStringList operatorChoices();
    QStringList methodChoices();

    // Opens the receipts of from..to unfiltered and the line grid empty.
    void openWindow(const QDate& from, const QDate& to);
    void closeWindow();
    // Reopens the receipts for the whole days, filters them on the operator (unless "所有操作员"),
    // the method (unless "所有方式") and 门牌号 containing the trimmed text; the lines empty.
    void query(const QDate& from, const QDate& to, const QString& collector, const QString& method,
               const QString& houseText);

    // The current receipt was clicked: its lines; returns the line group's caption (门牌号 +
    // " 单据明细"), empty when the list is closed or empty.
    QString showCurrentLines();
    QString currentNumber() const;  // 单据编号 of the current receipt, empty without one

    // "反结账": the question, or a silent stop on a closed or empty list.
    Outcome reversalQuestion() const;
    // What a reversal undid (no number when there was no current receipt).
    // The late fees charged with the receipts of the list (their 滞纳金 fee rows) and waived
    // (the record's 减免滞纳金 rows of them).
    static LateFeeTotals lateFeesOf(Connection& conn, const Dataset& receipts);

    struct Reversed {
        QString number, houseNumber, amount;  // amount: what was taken, "0.00"
        QString note;  // where money went besides (a vacated house's refund), empty otherwise
        ReceiptAmounts amounts;
    };
    // Reverses the current receipt for the given reason (see ReceiptBook::reverse); its row moves
    // from the receipts to the voided ones.
    Reversed reverseCurrent(const QString& reason);
    // The voided receipt at that row of voided() was clicked: its kept lines; returns the line
    // group's caption, empty without such a row.
    QString showVoidedLines(int row);
    // "补打帐单": the filled bill of the current receipt, nullptr without one.
    std::unique_ptr<report::ReportForm> reprintCurrent(const QString& company);

    // The collection report over the receipts shown.
    void fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                    const QString& operatorName, const QDate& printed) const;
    // Its separate section of the voided receipts shown (TzfsjreportForm); false when there are
    // none, and then the section is left out.
    bool fillVoidedReport(report::ReportForm& form, const QString& fromText, const QString& toText) const;

private:
    void resetLines();
    ReceiptAmounts currentAmounts() const;

    TzavuriDMForm& dm_;
    ReceiptBook book_;
    std::unique_ptr<Dataset> voided_, voidedLines_;
    ReceiptLines linesKind_ = ReceiptLines::None;
};

class PaidRowQuery {
public:
    explicit PaidRowQuery(TzavuriDMForm& dm);

    static QString allOperators();  // "所有操作员"
    static QString allItems();      // "所有费用"

    Dataset* list() const;  // ADOQ_yskmxcx
    QStringList operatorChoices();
    QStringList itemChoices();

    // Reopens the paid rows of the whole days, filtered on 记录人 (unless "所有操作员"), 费项名称
    // (unless "所有费用") and 门牌号 containing the trimmed text.
    void query(const QDate& from, const QDate& to, const QString& recorder, const QString& item,
               const QString& houseText);
    void close();

    Money total() const;  // sum of 应交费用 over the rows shown
    void fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                    const QString& printed) const;

private:
    TzavuriDMForm& dm_;
};
