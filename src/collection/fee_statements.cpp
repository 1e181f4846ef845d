/*
 * Runs the fee queries and fills their printed reports. The rows live in datasets fetched from the
 * data module; the classes here keep only what the rows were chosen by, such as house and owner,
 * or which result was shown last. A query binds its parameters and opens the dataset again.
 * Narrowing by item or paid state is a row filter over the opened rows in the personal statement
 * and the history, but part of the SQL in the summary. The report functions print the dataset as
 * it stands, so a query has to come first.
 */
#include "collection/fee_statements.h"

#include "books/other_charges.h"
#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "estate/lookup_lists.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

namespace {

const QString kItem = QStringLiteral("费项名称");
const QString kPaid = QStringLiteral("是否已缴");
// These texts are both the entries offered to the user and the values compared against the user's
// choice, so the two uses must keep sharing one constant.
const QString kAllStates = QStringLiteral("全部");
const QString kUnpaidState = QStringLiteral("未收");
const QString kPaidState = QStringLiteral("已收");

// Closes before binding, so the rows are fetched again with the new values. Only the listed
// parameters are set and none is cleared, so a caller that switches to different parameter names
// has to clear the old ones itself.
void reopen(Dataset* ds, std::initializer_list<std::pair<const char*, QString>> params) {
    ds->close();
    for (const auto& [name, value] : params) ds->setParam(QString::fromLatin1(name), value);
    ds->open();
}

// Keeps the rows whose column equals the text; an empty text clears the filter.
void filterOn(Dataset* ds, const QString& field, const QString& text) {
    if (text.isEmpty()) {
        ds->clearFilter();
        return;
    }
    // Field and text are captured by value because the filter is used after this call has
    // returned. A column the dataset doesn't have gives a negative index, and then no row passes.
    ds->setFilter([field, text](const Dataset& d, const Dataset::Row& row) {
        const int col = d.fieldIndex(field);
        return col >= 0 && row.value(col).toString() == text;
    });
}


}  // namespace

namespace fee_statements {

// The entry for all items comes first, so index 0 of a box filled from this list means no
// restriction. Nothing here removes a name that occurs in both lists.
QStringList itemChoices(TzavuriDMForm& dm, bool withOtherItems) {
    QStringList out{kAllItems};
    out += lookup_lists::feeItemNames(dm.mainADOC);
    if (withOtherItems) out += otherItemNames(dm.mainADOC);
    return out;
}

QStringList statusChoices() { return {kAllStates, kUnpaidState, kPaidState}; }

}  // namespace fee_statements

// ------------------------------------------------------------------- personal fee statement

PersonalStatement::PersonalStatement(TzavuriDMForm& dm) : dm_(dm), picker_(dm) {}

Dataset* PersonalStatement::houses() const { return picker_.houses(); }
Dataset* PersonalStatement::statement() const { return ADOQ_grfymx(dm_); }

void PersonalStatement::openWindow() {
    // The house list is opened first, but no house is taken from it yet: the statement is bound to
    // kEmptyKey until showCurrentHouse() runs.
    picker_.open();
    item_ = fee_statements::kAllItems;
    status_ = kAllStates;
    house_.clear();
    owner_.clear();
    statement()->clearFilter();
    reopen(statement(), {{"time1", QString()}, {"time2", QString()}, {"mph", kEmptyKey}});
}

void PersonalStatement::closeWindow() {
    for (Dataset* ds : {statement(), houses()}) {
        // The filter goes as well as the rows, so the next opening doesn't start out narrowed by
        // an old choice.
        ds->clearFilter();
        ds->close();
    }
}

QString PersonalStatement::showCurrentHouse(const QString& fromText, const QString& toText) {
    QString caption = QStringLiteral(" 费用明细");
    // On success the picker writes both members through the pointers. Otherwise they are emptied
    // below, so that fillReport() can't print the name of the house chosen before.
    if (picker_.currentHouse(&house_, &owner_)) {
        caption = house_ + QStringLiteral("（") + owner_ + QStringLiteral("）费用明细");
    } else {
        house_.clear();
        owner_.clear();
    }
    reopen(statement(), {{"time1", fromText}, {"time2", toText}, {"mph", house_.isEmpty() ? kEmptyKey : house_}});
    return caption;
}

void PersonalStatement::setFilter(const QString& item, const QString& status) {
    item_ = item;
    status_ = status;
    const bool byItem = !item.isEmpty() && item != fee_statements::kAllItems;
    // 0 asks for unpaid rows, 1 for paid ones and -1 for both; a text that is neither state also
    // gives -1.
    const int paidState = status == kUnpaidState ? 0 : status == kPaidState ? 1 : -1;
    if (!byItem && paidState < 0) {
        statement()->clearFilter();
        return;
    }
    // Both conditions must hold. Any nonzero 是否已缴 counts as paid: with "未收" chosen paidState is 0,
    // so a row holding 1 compares true with false and is dropped, while a row holding 0 compares
    // false with false and stays. The item is copied into the lambda, which outlives the caller's
    // reference.
    statement()->setFilter([=](const Dataset& d, const Dataset::Row& row) {
        if (byItem && row.value(d.fieldIndex(kItem)).toString() != item) return false;
        if (paidState >= 0 && (row.value(d.fieldIndex(kPaid)).toLongLong() != 0) != (paidState == 1)) return false;
        return true;
    });
}

QString PersonalStatement::query(const QString& fromText, const QString& toText, const QString& item,
                                 const QString& status) {
    // The caption comes from loading the house, and the filter is replaced afterwards, so both
    // reflect the same press of the button.
    const QString caption = showCurrentHouse(fromText, toText);
    setFilter(item, status);
    return caption;
}

bool PersonalStatement::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                                   const QString& item, const QString& status) const {
    // House and owner come from the last showCurrentHouse(), but dates, item and status are
    // printed as passed in. The caller must hand over the values the statement was queried with,
    // or the heading won't describe the rows.
    const Dataset* ds = statement();
    if (!ds->isOpen() || ds->recordCount() == 0) return false;
    form.setDataset(ds);
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setCaptionValue(QStringLiteral("填报人："), currentOperator());
    form.setCaptionValue(QStringLiteral("门牌号："), house_);
    form.setCaptionValue(QStringLiteral("业主姓名："), owner_);
    form.setCaptionValue(QStringLiteral("起始日期："), fromText);
    form.setCaptionValue(QStringLiteral("终止日期："), toText);
    form.setCaptionValue(QStringLiteral("费用名称："), item);
    form.setCaptionValue(QStringLiteral("收取状态："), status);
    form.setRecordCount(ds->recordCount());
    return true;
}

// -------------------------------------------------------------------------- payment history

PaymentHistory::PaymentHistory(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* PaymentHistory::history() const { return ADOQ_lsjfxx(dm_); }

void PaymentHistory::open(const QString& houseNumber, const QString& ownerName, const QString& fromText,
                          const QString& toText) {
    // The house must be stored before query() runs, because query() binds house_ and takes no
    // house of its own.
    house_ = houseNumber;
    owner_ = ownerName;
    history()->clearFilter();
    query(fromText, toText, fee_statements::kAllItems);
}

void PaymentHistory::close() {
    history()->clearFilter();
    history()->close();
}

void PaymentHistory::query(const QString& fromText, const QString& toText, const QString& item) {
    // The times widen the two days to their full length: 2024-03-01 to 2024-03-01 becomes 00:00:00
    // to 23:59:59 of that day, so a payment made in the afternoon is still found.
    reopen(history(), {{"time1", fromText + QStringLiteral(" 00:00:00")},
                       {"time2", toText + QStringLiteral(" 23:59:59")},
                       {"mph", house_}});
    setItem(item);
}

void PaymentHistory::setItem(const QString& item) {
    // An item of blanks trims to an empty text, which clears the filter just as the entry for all
    // items does.
    const QString text = item.trimmed();
    filterOn(history(), kItem, text == fee_statements::kAllItems ? QString() : text);
}

bool PaymentHistory::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText) const {
    const Dataset* ds = history();
    // Unlike the personal statement, an open history without rows still gives a report, with a
    // record count of 0.
    if (!ds->isOpen()) return false;
    form.setDataset(ds);
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setCaptionValue(QStringLiteral("填报人："), currentOperator());
    form.setCaptionValue(QStringLiteral("起始日期："), fromText);
    form.setCaptionValue(QStringLiteral("终止日期："), toText);
    form.setCaptionValue(QStringLiteral("业主姓名："), house_ + QStringLiteral("  ") + owner_);
    form.setRecordCount(ds->recordCount());
    return true;
}

// ------------------------------------------------------------------------------ fee summary

FeeSummary::FeeSummary(TzavuriDMForm& dm) : dm_(dm) {}

// The order must follow the Grouping values, because methodText() indexes this list with the enum
// and the window turns the box index back into the enum. Index 2, for example, is both "按楼汇总" and
// PerBuilding.
QStringList FeeSummary::methodChoices() {
    return {QStringLiteral("每户明细"), QStringLiteral("按户汇总"), QStringLiteral("按楼汇总"),
            QStringLiteral("按小区汇总")};
}
// Paid is index 0 and unpaid index 1; the window decides the status by that position.
QStringList FeeSummary::statusChoices() { return {kPaidState, kUnpaidState}; }

QString FeeSummary::methodText(Method m) { return methodChoices().at(int(m)); }
QString FeeSummary::statusText(Status s) { return s == Status::Paid ? kPaidState : kUnpaidState; }

// Each grouping has a dataset of its own, so computing another one leaves the earlier result open
// until closeAll(). The return after the switch treats a value outside the enum as Rows.
Dataset* FeeSummary::datasetFor(Method m) const {
    switch (m) {
    case Method::Rows: return ADOQ_fyhzmx(dm_);
    case Method::PerHouse: return ADOQ_fyhzah(dm_);
    case Method::PerBuilding: return ADOQ_fyhzal(dm_);
    case Method::PerEstate: return ADOQ_fyhzaq(dm_);
    }
    return ADOQ_fyhzmx(dm_);
}

QString FeeSummary::statementFor(Method m, Status s, bool byItem) {
    return fee_row_summaries::statement(m, s == Status::Paid, byItem);
}

void FeeSummary::openEmpty() {
    // This has to come before shown_ is set below, since closeAll() resets it to null.
    closeAll();
    Dataset* ds = datasetFor(Method::Rows);
    ds->setSql(statementFor(Method::Rows, Status::Paid));
    // No payment time is both at or after the end of the day and at or before its start.
    reopen(ds, {{"time1", todayText() + QStringLiteral(" 23:59:59")}, {"time2", todayText() + QStringLiteral(" 00:00:00")}});
    shown_ = ds;
    method_ = Method::Rows;
    status_ = Status::Paid;
}

void FeeSummary::closeAll() {
    // All four are closed, not just shown_, because several may be open after different groupings
    // were computed. The null shown_ then makes fillReport() refuse.
    for (Method m : {Method::Rows, Method::PerHouse, Method::PerBuilding, Method::PerEstate}) {
        Dataset* ds = datasetFor(m);
        ds->clearFilter();
        ds->close();
    }
    shown_ = nullptr;
}

Dataset* FeeSummary::compute(const QString& fromText, const QString& toText, Method m, Status s,
                             const QString& item) {
    Dataset* ds = datasetFor(m);
    ds->clearFilter();
    // One flag decides both whether the SQL contains :fxmc and whether that parameter is bound, so
    // the two can't disagree.
    const bool byItem = !item.isEmpty() && item != fee_statements::kAllItems;
    ds->setSql(statementFor(m, s, byItem));
    // The grouped methods sum their amounts and usage: money and numbers, like the rows they add.
    ds->setComputedFieldKind(QStringLiteral("费用金额"), FieldKind::Money);
    ds->setComputedFieldKind(QStringLiteral("用量"), FieldKind::Number);
    // Paid and unpaid statements name their lower bound differently, time1 and day1. Without this,
    // switching the status would leave the other name's value behind.
    ds->clearParams();
    // From 2024-03-01, a paid query binds "2024-03-01 00:00:00" and an unpaid one the bare
    // "2024-03-01". The upper bound has a time in both cases.
    if (s == Status::Paid) {
        ds->setParam(QStringLiteral("time1"), fromText + QStringLiteral(" 00:00:00"));
    } else {
        ds->setParam(QStringLiteral("day1"), fromText);
    }
    ds->setParam(QStringLiteral("time2"), toText + QStringLiteral(" 23:59:59"));
    if (byItem) ds->setParam(QStringLiteral("fxmc"), item);
    ds->open();
    // Recorded only after open() has returned, so if it throws, these three members keep their
    // previous values.
    shown_ = ds;
    method_ = m;
    status_ = s;
    return ds;
}

QString FeeSummary::reportClassFor(Method m) {
    registerCollectionReports();  // its callers make the form by this name (report::makeReportForm)
    return m == Method::Rows ? QStringLiteral("TfyhzmxreportForm") : QStringLiteral("TfyhztjreportForm");
}

bool FeeSummary::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText) const {
    if (!shown_ || !shown_->isOpen()) return false;
    form.setDataset(shown_);
    // Built from the stored result: Unpaid with PerBuilding gives "未收费用汇总报表（按楼汇总）".
    form.setTitle(statusText(status_) + QStringLiteral("费用汇总报表（") + methodText(method_) + QStringLiteral("）"));
    form.setCaptionValue(QStringLiteral("统计日期："), fromText + QStringLiteral(" 至 ") + toText);
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setRecordCount(shown_->recordCount());
    // The three totals share one report form while their leading columns differ by unit, so the
    // first two are rebound to the names the open dataset reports.
    if (method_ != Method::Rows) {
        const QString first = shown_->column(0).name;
        const QString second = shown_->column(1).name;
        form.setColumn(0, first, first);
        form.setColumn(1, second, second);
    }
    return true;
}

// ------------------------------------------------------------------------------ unpaid list

bool fillUnpaidReport(report::ReportForm& form, const Dataset& unpaid, const QString& houseNumber,
                      const QString& ownerName) {
    // The form is given the address of the caller's dataset, so that dataset has to stay alive for
    // as long as the form uses it.
    if (!unpaid.isOpen() || unpaid.recordCount() == 0) return false;
    form.setDataset(&unpaid);
    form.setCaptionValue(QStringLiteral("业主姓名："), houseNumber + QStringLiteral("  ") + ownerName);
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setRecordCount(unpaid.recordCount());
    return true;
}
