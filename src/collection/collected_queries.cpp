/*
 * Runs the two look-backs on collected money: a query reopens its dataset for whole days and lays
 * a row filter over it, and totals and reports then read that same dataset. ReceiptQuery keeps the
 * receipts, the voided receipts and three sets of lines in step, with linesKind_ telling which
 * lines are on show. A new query or a reversal resets the lines, since they belong to a receipt
 * that may no longer be listed. PaidRowQuery does the same with a single dataset and no lines.
 */
#include "collection/collected_queries.h"

#include "books/fee_rows.h"
#include "books/money_record.h"
#include "books/receipt_records.h"
#include "collection/collection_datasets.h"
#include "collection/method_subtotals.h"

#include "common/audit_log.h"
#include "common/dates.h"
#include "common/late_fee.h"
#include "common/money.h"
#include "common/money_column.h"
#include "common/text_match.h"
#include "estate/lookup_lists.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/audit_chain.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

#include <set>

namespace {

// The parameters are set between close and open, so the rows are read for the new period. The same
// day given twice covers that one day, from 00:00:00 to 23:59:59.
void openPeriod(Dataset* ds, const QDate& from, const QDate& to) {
    ds->close();
    ds->setParam(QStringLiteral("time1"), dayStart(from));
    ds->setParam(QStringLiteral("time2"), dayEnd(to));
    ds->open();
}

// Filters on exact texts of some columns (a condition with an empty text is left out) and on
// 门牌号 containing houseText; no condition clears the filter.
void filterRows(Dataset* ds, const QList<QPair<QString, QString>>& equal, const QString& houseText) {
    QList<QPair<QString, QString>> conditions;
    for (const auto& c : equal)
        if (!c.second.isEmpty()) conditions << c;
    const QString house = houseText.trimmed();
    if (conditions.isEmpty() && house.isEmpty()) {
        ds->clearFilter();
        return;
    }
    // The filter outlives this call inside the dataset, so it captures copies of the conditions
    // and the text. A row must meet all conditions: the listed columns match exactly, while 门牌号
    // need only contain the typed text.
    ds->setFilter([conditions, house](const Dataset& d, const Dataset::Row& row) {
        for (const auto& c : conditions)
            if (row.value(d.fieldIndex(c.first)).toString() != c.second) return false;
        if (!house.isEmpty() && !containsTypedText(row.value(d.fieldIndex(QStringLiteral("门牌号"))).toString(), house))
            return false;
        return true;
    });
}

// Puts the "all" label ahead of the names; the queries later recognise that same label and drop
// the condition.
QStringList operatorsOf(Connection& conn, const QString& first) {
    return QStringList{first} + lookup_lists::operatorNames(conn);
}

}  // namespace

// A closed list gives the default totals; its columns are not read.
ReceiptTotals receiptTotals(const Dataset& receipts) {
    ReceiptTotals t;
    if (!receipts.isOpen()) return t;
    t.count = receipts.recordCount();
    t.fees = moneyColumnTotal(receipts, QStringLiteral("费用金额"));
    t.paid = moneyColumnTotal(receipts, QStringLiteral("实收金额"));
    t.discounts = moneyColumnTotal(receipts, QStringLiteral("优惠金额"));
    return t;
}

// ------------------------------------------------------------------------ receipts

ReceiptQuery::ReceiptQuery(TzavuriDMForm& dm)
    : dm_(dm),
      book_(dm),
      voided_(receipt_records::voidedOfPeriod(dm.mainADOC)),
      voidedLines_(receipt_records::voidedLines(dm.mainADOC)) {}

// Defined here because the header only forward-declares Dataset, and destroying the unique_ptr
// members needs the complete type.
ReceiptQuery::~ReceiptQuery() = default;

// Both a choice shown to the user and the value that query compares with, so the choice must come
// back unchanged to mean no condition.
QString ReceiptQuery::allOperators() { return QStringLiteral("所有操作员"); }
QString ReceiptQuery::allMethods() { return QStringLiteral("所有方式"); }

Dataset* ReceiptQuery::receipts() const { return ADOQ_sfrbb(dm_); }
// With no receipt chosen this is ADOQ_yskmx1, the dataset that resetLines leaves open.
Dataset* ReceiptQuery::lines() const {
    if (linesKind_ == ReceiptLines::Voided) return voidedLines_.get();
    return linesKind_ == ReceiptLines::OtherCharge ? ADOQ_yskmx2(dm_) : ADOQ_yskmx1(dm_);
}

QStringList ReceiptQuery::operatorChoices() { return operatorsOf(dm_.mainADOC, allOperators()); }

QStringList ReceiptQuery::methodChoices() {
    return QStringList{allMethods()} + lookup_lists::paymentMethods(dm_.mainADOC);
}

// Reopens ADOQ_yskmx1 instead of leaving it closed, so lines() still gives an open dataset with
// the fee-row columns while linesKind_ is None.
void ReceiptQuery::resetLines() {
    voidedLines_->close();
    ADOQ_yskmx2(dm_)->close();
    Dataset* ds = ADOQ_yskmx1(dm_);
    ds->close();
    ds->setParam(QStringLiteral("djbh"), kEmptyKey);
    ds->open();
    linesKind_ = ReceiptLines::None;
}

void ReceiptQuery::openWindow(const QDate& from, const QDate& to) {
    query(from, to, allOperators(), allMethods(), {});
}

// Filters are cleared before closing, so a later opening does not inherit them.
void ReceiptQuery::closeWindow() {
    receipts()->clearFilter();
    voided_->clearFilter();
    for (Dataset* ds : {receipts(), ADOQ_yskmx1(dm_), ADOQ_yskmx2(dm_), voided_.get(), voidedLines_.get()}) ds->close();
    linesKind_ = ReceiptLines::None;
}

void ReceiptQuery::query(const QDate& from, const QDate& to, const QString& collector, const QString& method,
                         const QString& houseText) {
    // Both lists get the same period and conditions, which keeps the voided section in line with
    // the receipts shown. An "all" label turns into an empty text, and filterRows leaves that
    // condition out.
    for (Dataset* ds : {receipts(), voided_.get()}) {
        openPeriod(ds, from, to);
        filterRows(ds,
                   {{QStringLiteral("收款人"), collector == allOperators() ? QString() : collector},
                    {QStringLiteral("收款方式"), method == allMethods() ? QString() : method}},
                   houseText);
    }
    resetLines();
}

// The empty result is how the reversal and reprint methods learn that there is no current receipt.
QString ReceiptQuery::currentNumber() const {
    const Dataset* ds = receipts();
    if (!ds->isOpen() || ds->recordCount() == 0) return {};
    return ds->field(QStringLiteral("单据编号")).toString();
}

QString ReceiptQuery::showCurrentLines() {
    const Dataset* ds = receipts();
    if (!ds->isOpen() || ds->recordCount() == 0) return {};
    const QString number = currentNumber();
    voidedLines_->close();
    // The same test on the number as in receipt_records::voidReceipt, so the lines shown come from
    // the table a void would copy. The parameter differs too: "djbh" for fee rows, "pzh" for an
    // other charge. The unused line dataset is closed, leaving one of them open.
    if (number.contains(QStringLiteral("SF"))) {
        ADOQ_yskmx2(dm_)->close();
        Dataset* l = ADOQ_yskmx1(dm_);
        l->close();
        l->setParam(QStringLiteral("djbh"), number);
        l->open();
        linesKind_ = ReceiptLines::FeeRows;
    } else {
        ADOQ_yskmx1(dm_)->close();
        Dataset* l = ADOQ_yskmx2(dm_);
        l->close();
        l->setParam(QStringLiteral("pzh"), number);
        l->open();
        linesKind_ = ReceiptLines::OtherCharge;
    }
    return ds->field(QStringLiteral("门牌号")).toString() + QStringLiteral(" 单据明细");
}

// Does not check for a current row; both callers first make sure that currentNumber is not empty.
// The braces fill ReceiptAmounts by position: fee, discount, paid, method.
ReceiptAmounts ReceiptQuery::currentAmounts() const {
    const Dataset* ds = receipts();
    auto money = [ds](const char* name) { return Money::fromDouble(ds->field(QString::fromUtf8(name)).toDouble()); };
    return {money("费用金额"), money("优惠金额"), money("实收金额"), ds->field(QStringLiteral("收款方式")).toString()};
}

Outcome ReceiptQuery::reversalQuestion() const {
    const QString number = currentNumber();
    if (number.isEmpty()) return Outcome::stop();
    const Dataset* ds = receipts();
    return ReceiptBook::reversalQuestion(number, ds->field(QStringLiteral("门牌号")).toString(), currentAmounts());
}

// A row outside the list changes nothing. A valid one is made current first, because the number
// and the house below are read from the current row.
QString ReceiptQuery::showVoidedLines(int row) {
    Dataset* v = voided_.get();
    if (!v->isOpen() || row < 0 || row >= v->recordCount()) return {};
    v->moveTo(row);
    for (Dataset* ds : {ADOQ_yskmx1(dm_), ADOQ_yskmx2(dm_), voidedLines_.get()}) ds->close();
    voidedLines_->setParam(QStringLiteral("djbh"), v->field(QStringLiteral("单据编号")));
    voidedLines_->open();
    linesKind_ = ReceiptLines::Voided;
    return v->field(QStringLiteral("门牌号")).toString() + QStringLiteral(" 作废单据明细");
}

// Number, house, amounts and row position are taken before the reversal, because the reopening
// afterwards drops the row they come from.
ReceiptQuery::Reversed ReceiptQuery::reverseCurrent(const QString& reason) {
    const QString number = currentNumber();
    if (number.isEmpty()) return {};
    Dataset* ds = receipts();
    const int row = ds->currentIndex();
    const ReceiptAmounts amounts = currentAmounts();
    Reversed reversed{number, ds->field(QStringLiteral("门牌号")).toString(), amounts.paid.toString(), {}, amounts};
    // If this throws, the refresh below is skipped and the error goes to the caller.
    reversed.note = book_.reverse(number, reason);
    ds->reopen();  // the receipt is gone from the table; the filter stays
    // Stays at the same position, or on the new last row: after reversing index 4 of five rows,
    // min(4, 3) gives 3. When the only row went, moveTo gets -1.
    ds->moveTo(std::min(row, ds->recordCount() - 1));
    // Reopened so that the receipt just voided can appear there; left alone when the window has
    // not opened it.
    if (voided_->isOpen()) voided_->reopen();
    resetLines();
    return reversed;
}

std::unique_ptr<report::ReportForm> ReceiptQuery::reprintCurrent(const QString& company) {
    const QString number = currentNumber();
    if (number.isEmpty()) return nullptr;
    return book_.reprint(number, company);
}

// Both sources are read without a period, so the numbers on the list decide which amounts count. A
// waiver adds what it took off: 12.00 before and 2.00 after adds 10.00 to waived.
LateFeeTotals ReceiptQuery::lateFeesOf(Connection& conn, const Dataset& receipts) {
    std::set<QString> numbers;
    for (int r = 0; r < receipts.recordCount(); ++r) numbers.insert(receipts.value(r, QStringLiteral("单据编号")).toString());
    LateFeeTotals t;
    for (const auto& [number, amount] : fee_rows::paidTotalsOfItemByReceipt(conn, kLateFeeItem))
        if (numbers.count(number)) t.collected += amount;
    for (const money_record::Entry& waiver : money_record::ofOperation(conn, audit_op::kLateFeeWaiver))
        if (numbers.count(waiver.number)) t.waived += waiver.before - waiver.after;
    return t;
}

void ReceiptQuery::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                              const QString& operatorName, const QDate& printed) const {
    form.setDataset(receipts());
    form.setCaptionValue(QStringLiteral("起始日期："), fromText);
    form.setCaptionValue(QStringLiteral("终止日期："), toText);
    form.setCaptionValue(QStringLiteral("填报人："), operatorName);
    form.setCaptionValue(QStringLiteral("打印日期："), dateText(printed));
    // The money record's chain as it stood at the end of the last day: a later change of any row
    // up to then no longer matches the printed value.
    const QString head = auditChainHead(dm_.mainADOC, toText.trimmed() + QStringLiteral(" 23:59:59"));
    // toText must be a bare date, since the time of day is appended to it for the cut-off above.
    // An empty chain head prints as 无.
    form.setCaptionValue(QStringLiteral("校验码："), head.isEmpty() ? QStringLiteral("无") : head);
    // Follows the filters, as it goes by the receipts listed; the check value above covers the
    // record up to the last day whatever the filters are.
    const LateFeeTotals late = lateFeesOf(dm_.mainADOC, *receipts());
    form.setCaptionValue(QStringLiteral("滞纳金："), QStringLiteral("收取 %1 元，减免 %2 元").arg(late.collected.toString(),
                                                                                            late.waived.toString()));
    form.setRecordCount(receipts()->recordCount());
    form.setCaption(QStringLiteral("收款方式小计"), methodSubtotalsText(*receipts()));
}

// The check comes before the form is touched, so a false result leaves the form as it was.
bool ReceiptQuery::fillVoidedReport(report::ReportForm& form, const QString& fromText, const QString& toText) const {
    if (!voided_->isOpen() || voided_->recordCount() == 0) return false;
    form.setDataset(voided_.get());
    form.setCaptionValue(QStringLiteral("起始日期："), fromText);
    form.setCaptionValue(QStringLiteral("终止日期："), toText);
    form.setRecordCount(voided_->recordCount());
    return true;
}

// ------------------------------------------------------------------------ paid rows

PaidRowQuery::PaidRowQuery(TzavuriDMForm& dm) : dm_(dm) {}

QString PaidRowQuery::allOperators() { return QStringLiteral("所有操作员"); }
QString PaidRowQuery::allItems() { return QStringLiteral("所有费用"); }

Dataset* PaidRowQuery::list() const { return ADOQ_yskmxcx(dm_); }

QStringList PaidRowQuery::operatorChoices() { return operatorsOf(dm_.mainADOC, allOperators()); }

QStringList PaidRowQuery::itemChoices() {
    return QStringList{allItems()} + lookup_lists::feeItemNames(dm_.mainADOC);
}

// The period tests the payment date, as ADOQ_yskmxcx selects on [交费日期], not on the date of the fee
// itself.
void PaidRowQuery::query(const QDate& from, const QDate& to, const QString& recorder, const QString& item,
                         const QString& houseText) {
    Dataset* ds = list();
    openPeriod(ds, from, to);
    filterRows(ds,
               {{QStringLiteral("记录人"), recorder == allOperators() ? QString() : recorder},
                {QStringLiteral("费项名称"), item == allItems() ? QString() : item}},
               houseText);
}

void PaidRowQuery::close() {
    list()->clearFilter();
    list()->close();
}

// ADOQ_yskmxcx selects the table's columns unrenamed, so the amount is 应交费用 here and not 费用金额 as
// in the line datasets.
Money PaidRowQuery::total() const {
    return moneyColumnTotal(*list(), QStringLiteral("应交费用"));
}

// The print date arrives as finished text, unlike in ReceiptQuery::fillReport, and both period
// ends share one caption.
void PaidRowQuery::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                              const QString& printed) const {
    form.setDataset(list());
    form.setCaptionValue(QStringLiteral("查询日期："), fromText + QStringLiteral(" 至 ") + toText);
    form.setCaptionValue(QStringLiteral("打印日期："), printed);
    form.setRecordCount(list()->recordCount());
}
