/*
 * Lists the stored ledgers of the batch's item, shows and deletes them, and reopens one in the
 * working tables for correction. The history page and the picker keep separate state: listWord_ is
 * set when the history list is filled and decides which detail dataset belongs to it, while the
 * picker works on its own copy of item, category and method. openPicked fills the working tables,
 * switches the batch to edit mode and notes a fee ledger in reopened_, which saveCurrentRow
 * depends on. Deletions and corrections record their audit entry before changing rows, in the same
 * transaction, and announce the change after the commit.
 */
#include "billing/ledger_archive.h"

#include "billing/batch_ledger.h"
#include "billing/billing_datasets.h"
#include "books/fee_ledgers.h"
#include "books/fee_rows.h"
#include "books/shared_costs.h"
#include "estate/current_readings.h"
#include "books/ledger_unpaid_total.h"
#include "common/audit_log.h"
#include "common/money_column.h"
#include "common/stale_write.h"
#include "estate/estate_changes.h"
#include "storage/statement.h"
#include "billing/fee_batch.h"
#include "common/dates.h"
#include "common/money.h"
#include "common/decimal_text.h"
#include "common/charge_methods.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <functional>

namespace {

const QString kNoItem = scwyf_text::kChooseItem;

// Goes through text, so numbers and numeric text are read alike; what does not parse counts as 0.
double number(const QVariant& v) { return parseDecimalText(v.toString()).value_or(0); }

using RowValue = std::function<QVariant(const char*)>;

// Runs `each` over every row the dataset lists for the ledger, then closes the dataset.
void forEachLedgerRow(Dataset* ds, const QString& ledgerName, const std::function<void(const RowValue&)>& each) {
    // The parameter is set while the dataset is closed and takes effect on opening. The callback
    // reads rows by index and must leave the dataset open. It ends closed even if it was open
    // before, which matters for ADOQ_wygtfdamc1, also the detail of shared ledgers on the history
    // page.
    ds->close();
    ds->setParam(QStringLiteral("damc"), ledgerName);
    ds->open();
    for (int i = 0; i < ds->recordCount(); ++i)
        each([ds, i](const char* field) { return ds->value(i, QString::fromUtf8(field)); });
    ds->close();
}

}  // namespace

LedgerArchive::LedgerArchive(FeeBatch& batch) : batch_(batch) {}

TzavuriDMForm& LedgerArchive::dm() const { return batch_.dm(); }

// Anything other than the shared root counts as a fee category, an empty text included.
QString LedgerArchive::categoryWord(const QString& category) {
    return category == scwyf_text::kSharedRoot ? scwyf_text::kCategoryShared : scwyf_text::kCategoryFee;
}

Dataset* LedgerArchive::ledgers() const { return ADOQ_wyfda(dm()); }

Dataset* LedgerArchive::detail() const {
    // Chosen by the word the list was filled with, not by the batch's present category, so the
    // detail still fits the shown list after another item is chosen.
    return listWord_ == scwyf_text::kCategoryShared ? ADOQ_wygtfdamc1(dm()) : ADOQ_wyfmxdamc(dm());
}

void LedgerArchive::openLedgerList(Dataset* ds, const QDate& from, const QDate& to, const QString& word,
                                   const QString& item) {
    ds->close();
    ds->clearFilter();
    // The creation date is a date; the end bound takes in the whole last day either way.
    ds->setParam(QStringLiteral("time1"), dateText(from));
    ds->setParam(QStringLiteral("time2"), dayEnd(to));
    ds->open();
    const int wordCol = ds->fieldIndex(QStringLiteral("费项类别"));
    const int itemCol = ds->fieldIndex(QStringLiteral("费项名称"));
    // The filter stays on the dataset after this call returns, so it holds copies of the word and
    // the item rather than references. The dates narrow the query itself; category and item narrow
    // only what it returned.
    ds->setFilter([wordCol, itemCol, word, item](const Dataset&, const Dataset::Row& row) {
        return row.at(wordCol).toString() == word && row.at(itemCol).toString() == item;
    });
    // Done after the filter is set, so the current row is one that passes it; the callers take the
    // ledger name from the current row.
    ds->first();
}

void LedgerArchive::showDetailOf(const QString& ledgerName) {
    // Both detail datasets are closed so the page never shows the other kind's rows.
    ADOQ_wygtfdamc1(dm())->close();
    ADOQ_wyfmxdamc(dm())->close();
    Dataset* ds = detail();
    ds->setParam(QStringLiteral("damc"), ledgerName.isEmpty() ? kEmptyKey : ledgerName);
    ds->open();
}

// Gives an empty text when the list is closed or has no rows. canDelete and showDetailOf both
// build on that.
QString LedgerArchive::currentLedgerName() const {
    const Dataset* ds = ledgers();
    if (!ds->isOpen() || ds->recordCount() == 0) return {};
    return ds->field(QStringLiteral("档案名称")).toString();
}

Outcome LedgerArchive::query(const QDate& from, const QDate& to) {
    if (batch_.item().isEmpty()) return Outcome::warning(kNoItem);
    // Must be set before showDetailOf, which picks its dataset by this word.
    listWord_ = categoryWord(batch_.category());
    openLedgerList(ledgers(), from, to, listWord_, batch_.item());
    showDetailOf(currentLedgerName());
    return Outcome::success();
}

void LedgerArchive::clearList() {
    listWord_ = categoryWord(batch_.category());
    Dataset* ds = ledgers();
    // The old filter belongs to the item chosen before and is dropped with its rows. The list is
    // opened again rather than left closed, so the page has an open list with no rows.
    ds->close();
    ds->clearFilter();
    ds->setParam(QStringLiteral("time1"), kEmptyKey);
    ds->setParam(QStringLiteral("time2"), QString());  // no date lies in this range
    ds->open();
    showDetailOf({});
}

void LedgerArchive::selectLedger(int visibleRow) {
    Dataset* ds = ledgers();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    // Moving the current row comes first, because the name for the detail is read from it.
    ds->moveTo(visibleRow);
    showDetailOf(currentLedgerName());
}

bool LedgerArchive::canDelete() const { return !currentLedgerName().isEmpty(); }

Outcome LedgerArchive::deleteCurrent() {
    Dataset* ds = ledgers();
    if (!canDelete()) return Outcome::stop();
    // Name, number and position are taken while the row is still there; the later steps need them
    // after the ledger has been removed.
    const QString name = currentLedgerName();
    const QVariant id = ds->field(QStringLiteral("编号"));
    const int at = ds->currentIndex();
    Connection& conn = dm().mainADOC;
    {
        Transaction tx(conn);
        // The unpaid total has to be read before the unpaid rows are removed, or the audit entry
        // would no longer show what was deleted.
        recordAudit(conn, {audit_op::kLedgerDelete, {}, name, unpaidLedgerTotal(conn, name), Money(), listWord_});
        // Paid fee rows record money taken: they stay, whatever the kind of ledger.
        fee_rows::removeUnpaidOfLedger(conn, name);
        // Only shared ledgers have meter rows of their own to remove.
        if (listWord_ == scwyf_text::kCategoryShared)
            shared_costs::removeLedger(conn, name);
        fee_ledgers::remove(conn, id.toLongLong());
        tx.commit();
        // Announced after the commit, so listeners that read again find the deletion done. A
        // ledger can span many houses, hence the notice for many rather than for one.
        EstateChanges::of(conn).manyHouses();
    }
    ds->reopen();
    // With the row gone, its old position belongs to the ledger that followed: after deleting the
    // second of five, the former third is current.
    if (ds->recordCount() > 0) ds->moveTo(at);
    showDetailOf(currentLedgerName());
    return Outcome::success();
}

// ------------------------------------------------------------------- the ledger picker

Dataset* LedgerArchive::pickerList() const { return ADOQ_wyfdacx(dm()); }

Outcome LedgerArchive::preparePicker() {
    if (batch_.item().isEmpty()) return Outcome::warning(kNoItem);
    // Copies, so the picker's title, filter and choice of table stay with this item for as long as
    // it is open. They must be set before pickerQuery, which filters by them.
    pickerItem_ = batch_.item();
    pickerWord_ = categoryWord(batch_.category());
    pickerMethod_ = batch_.method();
    pickerQuery(today(), today());
    return Outcome::success();
}

QString LedgerArchive::pickerCaption() const { return pickerItem_ + wyfdacx_text::kPickerSuffix; }

QString LedgerArchive::pickerGroupCaption() const {
    return pickerWord_ == scwyf_text::kCategoryShared ? wyfdacx_text::kMeterLedgers : wyfdacx_text::kFeeLedgers;
}

void LedgerArchive::pickerQuery(const QDate& from, const QDate& to) {
    openLedgerList(pickerList(), from, to, pickerWord_, pickerItem_);
}

bool LedgerArchive::openPicked() {
    Dataset* list = pickerList();
    if (!list->isOpen() || list->recordCount() == 0) return false;
    const QString name = list->field(QStringLiteral("档案名称")).toString();
    {
        // Emptying and refilling the working tables is one unit: if an insert fails, the commit is
        // not reached.
        Transaction tx(dm().mainADOC);
        if (pickerWord_ == scwyf_text::kCategoryShared)
            openSharedLedger(name);
        else
            openFeeLedger(name);
        tx.commit();
    }
    // Runs after the commit and touches only datasets that are open already, so none goes on
    // showing rows from before the refill. The one the batch needs is opened below if it was
    // closed.
    for (Dataset* ds : {ADODS_tmpwyfwb(dm()), ADODS_tmpwyfyb(dm()), ADODS_tmpgtf(dm()), ADODS_tmpgtfmx(dm())})
        if (ds->isOpen()) ds->reopen();
    Dataset* working = batch_.workingDataset();
    if (!working->isOpen()) working->open();
    if (pickerWord_ == scwyf_text::kCategoryShared) {
        // A shared ledger fills two working tables, the meters and the shares of the houses, so
        // the second dataset must be open as well.
        if (!ADODS_tmpgtfmx(dm())->isOpen()) ADODS_tmpgtfmx(dm())->open();
        // Forgetting the name keeps saving by single row off, also when a fee ledger had been
        // reopened earlier.
        reopened_.clear();
    } else {
        reopened_ = name;
    }
    batch_.setEditLedger(name);
    return true;
}

void LedgerArchive::openSharedLedger(const QString& name) {
    Connection& conn = dm().mainADOC;
    // Both tables are emptied first, so no meter or share of an earlier batch mixes with the
    // reopened ledger.
    runSql(conn, QStringLiteral("delete from [临时公摊费]"));
    runSql(conn, QStringLiteral("delete from [临时公摊费明细]"));
    // Readings, usage and amount are rounded as money on the way in; the dates and the number of
    // sharing houses are passed on as they are.
    forEachLedgerRow(ADOQ_wygtfdamc1(dm()), name, [&](const RowValue& v) {
        runSql(conn,
               QStringLiteral("insert into [临时公摊费] ([公表名称],[分摊户数],[上次读数],[本次读数],[本次用量],[应交费用],"
                              "[上次日期],[本次日期],[交费限期]) values(:gbmc,:fths,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq)"),
               {{"gbmc", v("公表名称")}, {"fths", v("分摊户数")}, {"scds", roundMoney(number(v("上次读数")))},
                {"bcds", roundMoney(number(v("本次读数")))}, {"bcyl", roundMoney(number(v("本次用量")))},
                {"yjfy", roundMoney(number(v("应交费用")))}, {"scrq", v("上次日期")}, {"bcrq", v("本次日期")},
                {"jfxq", v("交费限期")}});
    });
    // The house shares come from the ledger's fee rows: their 应交费用 becomes 分摊金额 and their 本次用量
    // becomes 本次分摊量. The fee row's 编号 is not taken along, as shared rows are not corrected one by
    // one.
    forEachLedgerRow(ADOQ_wyfmxdamc1(dm()), name, [&](const RowValue& v) {
        runSql(conn,
               QStringLiteral("insert into [临时公摊费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[表编号],[分摊金额],"
                              "[本次分摊量],[本次日期],[交费限期]) values(:ssxq,:ssly,:mph,:yzxm,:bbh,:ftje,:bcftl,:bcrq,:jfxq)"),
               {{"ssxq", v("所属小区")}, {"ssly", v("所属楼宇")}, {"mph", v("门牌号")}, {"yzxm", v("业主姓名")},
                {"bbh", v("表编号")}, {"ftje", roundMoney(number(v("应交费用")))},
                {"bcftl", roundMoney(number(v("本次用量")))}, {"bcrq", v("本次日期")}, {"jfxq", v("交费限期")}});
    });
}

void LedgerArchive::openFeeLedger(const QString& name) {
    Connection& conn = dm().mainADOC;
    // The method copied when the picker was prepared decides the table: usage-based items go to
    // the metered one, the other methods to the fixed one. Only that table is emptied.
    const bool metered = pickerMethod_ == fee_items::kByUsage;
    runSql(conn, metered ? QStringLiteral("delete from [临时物业费有表]") : QStringLiteral("delete from [临时物业费无表]"));
    forEachLedgerRow(ADOQ_wyfmxdamc1(dm()), name, [&](const RowValue& v) {
        if (metered) {
            // 编号 carries the number of the stored fee row; saveCurrentRow uses it to find the row
            // to correct.
            runSql(conn,
                   QStringLiteral("insert into [临时物业费有表] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[表编号],[上次读数],"
                                  "[本次读数],[本次用量],[单价],[应交费用],[上次日期],[本次日期],[交费限期],[编号])"
                                  " values(:ssxq,:ssly,:mph,:yzxm,:bbh,:scds,:bcds,:bcyl,:dj,:yjfy,:scrq,:bcrq,:jfxq,:bh)"),
                   {{"ssxq", v("所属小区")}, {"ssly", v("所属楼宇")}, {"mph", v("门牌号")}, {"yzxm", v("业主姓名")},
                    {"bbh", v("表编号")}, {"scds", roundMoney(number(v("上次读数")))},
                    {"bcds", roundMoney(number(v("本次读数")))}, {"bcyl", roundMoney(number(v("本次用量")))},
                    {"dj", roundPrice(number(v("单位价格")))}, {"yjfy", roundMoney(number(v("应交费用")))},
                    {"scrq", v("上次日期")}, {"bcrq", v("本次日期")}, {"jfxq", v("交费限期")}, {"bh", v("编号")}});
        } else {
            // The fee row's 上次日期 and 本次日期 become the start and end of the period here. Months are
            // rounded before the cast, so 2.9999 becomes 3 and is not cut to 2, and the column
            // gets the whole number that the later check asks for.
            runSql(conn,
                   QStringLiteral("insert into [临时物业费无表] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[计费单位],[费项周期],"
                                  "[单价],[应交费用],[起收日期],[到期日期],[交费限期],[编号])"
                                  " values(:ssxq,:ssly,:mph,:yzxm,:jfdw,:fxzq,:dj,:yjfy,:qsrq,:dqrq,:jfxq,:bh)"),
                   {{"ssxq", v("所属小区")}, {"ssly", v("所属楼宇")}, {"mph", v("门牌号")}, {"yzxm", v("业主姓名")},
                    {"jfdw", roundMoney(number(v("计费单位")))}, {"fxzq", qlonglong(roundTo(number(v("费项周期")), 0))},
                    {"dj", roundPrice(number(v("单位价格")))}, {"yjfy", roundMoney(number(v("应交费用")))},
                    {"qsrq", v("上次日期")}, {"dqrq", v("本次日期")}, {"jfxq", v("交费限期")}, {"bh", v("编号")}});
        }
    });
}

bool LedgerArchive::rowSaveEnabled() const {
    // reopened_ keeps its name when the batch moves on to something else, so it counts only while
    // the batch is still editing that same ledger and has not started a new one.
    return !reopened_.isEmpty() && !batch_.newLedger() && batch_.ledgerName() == reopened_ &&
           batch_.kind() != BatchKind::Shared;
}

namespace {

// The fee row's amount as stored, against the corrected one.
void recordRowCorrection(Connection& conn, qlonglong id, Money amount) {
    // Must run before the correction, since it reads the old amount from the stored row. If the
    // row is not found, no audit entry is made.
    const std::optional<fee_rows::StoredRow> row = fee_rows::find(conn, id);
    if (!row) return;
    recordAudit(conn, {audit_op::kRowCorrection, row->house, row->ledger, row->amount, amount, row->item});
}

}  // namespace

Outcome LedgerArchive::saveCurrentRow() {
    if (!rowSaveEnabled()) return Outcome::stop();
    Dataset* ds = batch_.workingDataset();
    if (!ds || !ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    // Values still being typed are posted first; otherwise the row would be read without them.
    if (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert) ds->post();
    Connection& conn = dm().mainADOC;
    const int at = ds->currentIndex();
    // The row is read exactly as "保存" reads it, so both saves store the same values.
    Outcome refusal;
    if (batch_.kind() == BatchKind::Fixed) {
        const std::optional<FixedWorkingRow> r = batch_.fixedWorkingRow(at, &refusal);
        if (!r) return refusal;
        Transaction tx(conn);
        recordRowCorrection(conn, r->id, r->amount);
        // The number of the fee row comes from the working row, and the result of the update goes
        // through requireUnchanged before the grid is touched.
        requireUnchanged(fee_rows::correctFixedRow(conn, r->id,
                                                   {r->units, r->months, r->price, r->amount, r->dates.start,
                                                    r->dates.end, r->dates.deadline}),
                         stale_what::kFeeRow);
        // The amount was worked out anew from units, months and price, so the grid is brought in
        // line with it. This happens before the commit, so an error in posting also keeps the
        // correction from being committed.
        ds->edit();
        ds->setField(QStringLiteral("应交费用"), r->amount.toString());
        ds->post();
        tx.commit();
        EstateChanges::of(conn).feeRows(r->house);
    } else {
        const std::optional<MeteredWorkingRow> r = batch_.meteredWorkingRow(at, &refusal);
        if (!r) return refusal;
        Transaction tx(conn);
        recordRowCorrection(conn, r->id, r->amount);
        requireUnchanged(fee_rows::correctMeteredRow(conn, r->id,
                                                     {r->current, r->usage, r->price, r->amount, r->dates.start,
                                                      r->dates.end, r->dates.deadline}),
                         stale_what::kFeeRow);
        // A correction to an older ledger must not set the meter back: if March is corrected while
        // the house has a later reading from April, the current reading stays as it is.
        if (!batch_ledger::laterHouseReading(conn, batch_.ledgerName(), batch_.item(), r->house))
            current_readings::writeHouseReading(conn, r->house, batch_.itemCode(), r->current);
        ds->edit();
        // Usage is written back along with the amount, so the grid shows both as they were just
        // stored.
        ds->setField(QStringLiteral("本次用量"), formatFixed(r->usage, 2));
        ds->setField(QStringLiteral("应交费用"), r->amount.toString());
        ds->post();
        tx.commit();
        EstateChanges::of(conn).feeRows(r->house);
    }
    return Outcome::success(wyfdacx_text::kRowSaved);
}
