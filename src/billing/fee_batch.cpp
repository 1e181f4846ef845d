/*
 * Serves the generation window as one batch, while the fixed-fee, metered and shared-meter parts
 * do the work of their kind. Selecting a node fills item_, to which all three parts hold a
 * reference, and empties the working tables of the kind that results; generating then fills them,
 * edits change them in place, and recompute and save go to the same part. The abnormal-reading
 * check needs its order kept: listing fills both findings_ and the dataset shown to the operator,
 * and confirming hands those findings to the metered part ahead of the save.
 */
#include "billing/fee_batch.h"

#include "billing/abnormal_readings.h"
#include "billing/batch_ledger.h"
#include "billing/billing_datasets.h"
#include "billing/billing_reports.h"
#include "billing/meter_changes.h"
#include "billing/working_values.h"
#include "common/charge_methods.h"
#include "common/dates.h"
#include "common/money.h"
#include "estate/estate_lookups.h"
#include "estate/fee_items.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <algorithm>

// The parts are built by member initialisers that use dm_ and item_. Both are declared before the
// parts in the class, so they exist by then; moving them below would break this.
FeeBatch::FeeBatch(TzavuriDMForm& dm) : dm_(dm) {}

// Defined here because abnormal_ is a unique_ptr to a class the header only forward declares, and
// deleting it needs the complete type from dataset.h.
FeeBatch::~FeeBatch() = default;

// Created on first use and kept for the life of the batch, so the pointer handed out stays valid
// and later calls give the same dataset.
Dataset* FeeBatch::abnormalList() {
    if (!abnormal_) abnormal_ = std::make_unique<Dataset>(conn(), QStringLiteral("ADODS_ycds"), abnormal_readings::selectSql());
    return abnormal_.get();
}

int FeeBatch::listAbnormalReadings(Outcome* refusal) {
    *refusal = Outcome::success();
    // Cleared ahead of the early returns, so that findings of an earlier listing cannot be
    // confirmed for another batch or after a refused row.
    findings_.clear();
    if (kind() != BatchKind::Metered || !hasWorkingRows()) return 0;
    findings_ = metered_.abnormalReadings(refusal);
    // The count is 0 here too, so a caller has to look at refusal before taking 0 to mean that
    // nothing is abnormal.
    if (!refusal->ok) return 0;
    abnormal_readings::fill(conn(), *abnormalList(), findings_);
    return int(findings_.size());
}

// Checks the listed dataset but passes on findings_, the copy kept by listAbnormalReadings. The
// two match only while that listing was the last one made over the same working rows. On a refusal
// nothing reaches the metered part.
Outcome FeeBatch::confirmAbnormalReadings() {
    const Outcome checked = abnormal_readings::checkConfirmed(*abnormalList());
    if (checked.ok) metered_.setConfirmed(findings_);
    return checked;
}

Connection& FeeBatch::conn() const { return dm_.mainADOC; }

QStringList FeeBatch::feeItemNames() const {
    return fee_items::names(conn());
}

QStringList FeeBatch::sharedItemNames() const {
    return fee_items::namesChargedBy(conn(), fee_items::kByUsage);
}

// The prompt takes index 0, which is why checkBuildingChosen treats an index of 0 or below as no
// choice.
QStringList FeeBatch::estateNames() const {
    return QStringList{scwyf_text::kChooseEstate} + estate_lookups::estateNames(conn());
}

void FeeBatch::prepare() {
    {
        // Both deletes commit together, and the block ends the transaction before the datasets are
        // opened again on the emptied tables.
        Transaction t(conn());
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        t.commit();
    }
    ADODS_tmpwyfwb(dm_)->close();
    ADODS_tmpwyfwb(dm_)->open();
    ADODS_tmpgtfmx(dm_)->close();
    ADODS_tmpgtfmx(dm_)->open();
    // With category and item empty the batch is back to no selection: captionText gives the root
    // text and checkItemChosen refuses.
    item_.category.clear();
    item_.resetItem();
    item_.ledgerName.clear();
    item_.newLedger = false;
}

// The deletes follow the argument but the reopening follows workingDataset(), which goes by the
// current item. Callers therefore change item_ first and pass kind(), so that both mean the same
// tables.
void FeeBatch::emptyWorkTables(BatchKind kind) {
    Transaction t(conn());
    switch (kind) {
    case BatchKind::Fixed:
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        break;
    case BatchKind::Metered:
        runSql(conn(), QStringLiteral("delete from [临时物业费有表]"));
        break;
    // A shared-meter batch has two tables, the meters and their shares; emptying both in one
    // transaction leaves no shares without their meters.
    case BatchKind::Shared:
        runSql(conn(), QStringLiteral("delete from [临时公摊费]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        break;
    }
    t.commit();
    if (kind == BatchKind::Shared) {
        ADODS_tmpgtf(dm_)->close();
        ADODS_tmpgtf(dm_)->open();
        // A filter left by filterShares for one meter would hide the shares of the next batch, so
        // it goes before the dataset is read again.
        ADODS_tmpgtfmx(dm_)->clearFilter();
        ADODS_tmpgtfmx(dm_)->close();
        ADODS_tmpgtfmx(dm_)->open();
    } else {
        workingDataset()->close();
        workingDataset()->open();
    }
}

void FeeBatch::selectRoot(const QString& category) {
    item_.category = category;
    item_.resetItem();
    emptyWorkTables(kind());
}

void FeeBatch::selectItem(const QString& category, const QString& item) {
    item_.category = category;
    item_.resetItem();
    item_.item = item;
    // The reset above matters when the name is not found: the item then carries its new name and
    // the reset values, not the price and method of the item chosen before.
    if (const std::optional<fee_items::FeeItem> found = fee_items::byName(conn(), item)) {
        item_.method = found->method;
        item_.price = found->price;
        item_.code = found->code;
        item_.months = found->months;
    }
    emptyWorkTables(kind());
}

// The category is compared too, because an item charged by usage can stand under both roots. A
// root alone is never the current item, since item_.item is then empty.
bool FeeBatch::isCurrentItem(const QString& category, const QString& item) const {
    return !item_.item.isEmpty() && category == item_.category && item == item_.item;
}

// Clearing newLedger makes the window save without asking for a name, and makes
// checkImportedReadings pass this ledger name to the abnormal-reading check.
void FeeBatch::setEditLedger(const QString& ledgerName) {
    item_.ledgerName = ledgerName;
    item_.newLedger = false;
}

BatchKind FeeBatch::kind() const { return item_.kind(); }

QString FeeBatch::captionText() const {
    if (item_.item.isEmpty()) return item_.category.isEmpty() ? scwyf_text::kFeeRoot : item_.category;
    return item_.category + QStringLiteral("——>") + item_.item + QStringLiteral("[单价:") + item_.price.toString() +
           QStringLiteral("]");
}

// False for metered and shared-meter batches as well, although the window lets their readings be
// typed; it asks this only for fixed fees.
bool FeeBatch::rowsEditable() const {
    const QString& m = item_.method;
    return kind() == BatchKind::Fixed &&
           (m == fee_items::kCustom || m == fee_items::kByFloorArea || m == fee_items::kByUsableArea);
}

// Picked from kind() at each call, so a pointer kept from before a selection may belong to the
// kind just left.
Dataset* FeeBatch::workingDataset() const {
    switch (kind()) {
    case BatchKind::Metered: return ADODS_tmpwyfyb(dm_);
    case BatchKind::Shared: return ADODS_tmpgtf(dm_);
    case BatchKind::Fixed: break;
    }
    return ADODS_tmpwyfwb(dm_);
}

// A closed dataset counts as having no rows, so recompute, save and the import stop before
// touching it.
bool FeeBatch::hasWorkingRows() const {
    const Dataset* ds = workingDataset();
    return ds->isOpen() && ds->recordCount() > 0;
}

Outcome FeeBatch::checkItemChosen() const {
    if (item_.item.isEmpty()) return Outcome::warning(scwyf_text::kChooseItem);
    return Outcome::success();
}

FeePeriod FeeBatch::defaultPeriod(const QString& buildingName) const {
    return proposePeriod(lastPeriodEnd(conn(), kind(), item_.item, buildingName), item_.months, today());
}

void FeeBatch::generateFixed(const FeePeriod& period) { fixed_.generate(period, false); }

void FeeBatch::copyLastFixed(const FeePeriod& period) { fixed_.generate(period, true); }

std::vector<FixedWorkingRow> FeeBatch::fixedRows(const FeePeriod& period, bool copyLast) const {
    return fixed_.rows(period, copyLast);
}

QStringList FeeBatch::buildingNames(const QString& estateName) const { return metered_.buildingNames(estateName); }

// The order decides what the operator is told first: item, estate, building. The last two warnings
// name the box concerned, which the window has registered with ui::mapField.
Outcome FeeBatch::checkBuildingChosen(int estateIndex, int buildingIndex) const {
    const Outcome item = checkItemChosen();
    if (!item.ok) return item;
    if (estateIndex <= 0) return Outcome::warning(scwyf_text::kChooseEstateName, BatchField::EstateBox);
    if (buildingIndex <= 0) return Outcome::warning(scwyf_text::kChooseBuildingName, BatchField::BuildingBox);
    return Outcome::success();
}

std::vector<MeteredWorkingRow> FeeBatch::meteredRows(const FeePeriod& period, const QString& estate,
                                                     const QString& building, bool copyLast) const {
    return metered_.rows(period, estate, building, copyLast);
}

void FeeBatch::generateMetered(const FeePeriod& period, const QString& estate, const QString& building, bool copyLast) {
    metered_.generate(period, estate, building, copyLast);
}

void FeeBatch::generateShared(const FeePeriod& period) { shared_.generate(period); }

Outcome FeeBatch::apportion() { return shared_.apportion(); }

bool FeeBatch::hasShareRows() const { return shared_.hasShareRows(); }

std::optional<FeeBatch::ShareView> FeeBatch::currentShare() const { return shared_.currentShare(); }

void FeeBatch::setCurrentShare(double quantity, Money amount) { shared_.setCurrentShare(quantity, amount); }

std::optional<FeeBatch::ReadingView> FeeBatch::currentReading() const { return metered_.currentReading(); }

void FeeBatch::writeReading(const QString& thisDate, const QString& deadline, const QString& previous,
                            const QString& current, int step) {
    metered_.writeReading(thisDate, deadline, previous, current, step);
}

void FeeBatch::filterShares(const QString& meter) { shared_.filterShares(meter); }

// The shared part records both events through recordChange: false as first argument means a
// replacement, true a wrap, and the range unused here is 0.
Outcome FeeBatch::recordMeterReplacement(const QString& oldFinal, const QString& newFirst, const QString& date) {
    if (kind() == BatchKind::Shared) return shared_.recordChange(false, oldFinal, newFirst, 0, date);
    if (kind() != BatchKind::Metered) return Outcome::stop();
    const Outcome recorded = metered_.recordReplacement(oldFinal, newFirst, date);
    // Usage and amounts in the working rows were worked out without this change, so they are
    // recomputed once it is recorded, and left alone if it was refused.
    if (recorded.ok) metered_.recompute();
    return recorded;
}

// A wrap has no final or first reading, so the shared part gets empty strings for them and the
// range in their place.
Outcome FeeBatch::recordMeterWrap(int range, const QString& date) {
    if (kind() == BatchKind::Shared) return shared_.recordChange(true, {}, {}, range, date);
    if (kind() != BatchKind::Metered) return Outcome::stop();
    const Outcome recorded = metered_.recordWrap(range, date);
    if (recorded.ok) metered_.recompute();
    return recorded;
}

// Judges each row as it would stand after the import without writing anything: the sheet's reading
// goes into a copy of the working row, and the abnormal-reading check runs over the copies.
// Readings that must be corrected are dropped and listed; other findings are listed, but their
// readings stay.
reading_import::Found FeeBatch::checkImportedReadings(const reading_import::SheetRows& rows) const {
    if (kind() != BatchKind::Metered || !hasWorkingRows()) return {};
    reading_import::Found found = reading_import::match(rows, *ADODS_tmpwyfyb(dm_));
    std::vector<MeteredWorkingRow> typed;
    // from[j] is the index in found.readings of typed[j]. They differ once a row is skipped: if
    // reading 1 of 0, 1, 2 cannot be read as a working row, from is {0, 2}.
    std::vector<size_t> from;
    for (size_t k = 0; k < found.readings.size(); ++k) {
        const reading_import::Reading& reading = found.readings[k];
        Outcome refusal;
        std::optional<MeteredWorkingRow> r = metered_.workingRow(reading.workingRow, &refusal);
        if (!r) continue;  // the row's other values are refused at the save
        // Rounded to 2 decimals as the save does, so the check sees the value that would be
        // billed: 135.754 counts as 135.75.
        r->current = roundTo(reading.text.toDouble(), 2);
        // Without a meter change usage is the plain difference, so 120.50 to 135.75 gives 15.25.
        // After a replacement or wrap the two readings are not on one continuous count, so
        // usageOver works from the recorded change.
        r->usage = r->change ? meter_changes::usageOver(*r->change, r->previous, r->current)
                             : roundTo(r->current - r->previous, 2);
        typed.push_back(std::move(*r));
        from.push_back(k);
    }
    const std::vector<abnormal_readings::Finding> findings =
        abnormal_readings::check(conn(), item_.item, typed, item_.newLedger ? QString() : item_.ledgerName);
    // Starts false for every reading, so one whose row was skipped above, and thus not checked, is
    // kept.
    std::vector<bool> dropped(found.readings.size(), false);
    for (const abnormal_readings::Finding& f : findings)
        for (size_t j = 0; j < typed.size(); ++j)
            if (typed[j].house == f.house && typed[j].meter == f.meter) {
                const reading_import::Reading& reading = found.readings[from[j]];
                found.problems.push_back({reading.sheetRow, reading.house,
                                          f.mustCorrect ? f.reason + QStringLiteral("，不填入") : f.reason});
                if (f.mustCorrect) dropped[from[j]] = true;
                break;
            }
    // Filtered into a new list after the loop, because erasing inside it would shift the positions
    // that from refers to.
    std::vector<reading_import::Reading> kept;
    for (size_t k = 0; k < found.readings.size(); ++k)
        if (!dropped[k]) kept.push_back(found.readings[k]);
    found.readings = std::move(kept);
    // Problems from the matching and from the check end up in sheet order; the stable sort keeps
    // several problems of one row in the order they were added.
    std::stable_sort(found.problems.begin(), found.problems.end(),
                     [](const reading_import::Problem& a, const reading_import::Problem& b) { return a.sheetRow < b.sheetRow; });
    return found;
}

// The readings carry row positions found by checkImportedReadings, so the working table must not
// be refilled or reordered between the two calls.
void FeeBatch::takeImportedReadings(const reading_import::Found& found) {
    if (kind() != BatchKind::Metered || found.readings.empty()) return;
    Dataset* ds = ADODS_tmpwyfyb(dm_);
    const int col = ds->fieldIndex(QStringLiteral("本次读数"));
    try {
        Transaction t(conn());
        for (const reading_import::Reading& r : found.readings) ds->writeValue(r.workingRow, col, r.text);
        t.commit();
    } catch (...) {
        // The transaction object is gone without a commit by the time this runs. Reading the table
        // again drops values already written into the dataset before the failure, and the error
        // still reaches the caller.
        ds->reopen();
        throw;
    }
    metered_.recompute();
}

std::optional<FeeBatch::MeterToChange> FeeBatch::meterToChange() const {
    if (kind() == BatchKind::Metered) {
        const std::optional<ReadingView> r = metered_.currentReading();
        if (!r) return std::nullopt;
        return MeterToChange{r->meter, r->house, r->previous};
    }
    const Dataset* ds = ADODS_tmpgtf(dm_);
    if (kind() != BatchKind::Shared || !ds->isOpen() || ds->recordCount() == 0) return std::nullopt;
    // A previous reading that is a number is shown with 2 decimals, 120.5 as 120.50; anything else
    // is shown as it stands in the table.
    const std::optional<double> previous = working_values::workingNumber(ds->field(QStringLiteral("上次读数")));
    return MeterToChange{ds->field(QStringLiteral("公表名称")).toString(), {},
                         previous ? formatFixed(*previous, 2) : ds->field(QStringLiteral("上次读数")).toString()};
}

std::optional<FixedWorkingRow> FeeBatch::fixedWorkingRow(int row, Outcome* refusal) const {
    return fixed_.workingRow(row, refusal);
}

std::optional<MeteredWorkingRow> FeeBatch::meteredWorkingRow(int row, Outcome* refusal) const {
    return metered_.workingRow(row, refusal);
}

Outcome FeeBatch::recompute() {
    if (!hasWorkingRows()) return Outcome::stop();
    switch (kind()) {
    case BatchKind::Metered: return metered_.recompute();
    case BatchKind::Shared: return shared_.recomputeMeters();
    case BatchKind::Fixed: break;
    }
    return fixed_.recompute();
}

// Only a metered name starts with the building, because only that kind is generated for one
// building. The window passes the text of its building box for every kind, and it is dropped here
// for the others.
QString FeeBatch::defaultLedgerName(const QString& buildingName) const {
    const QString suffix = kind() == BatchKind::Shared ? QStringLiteral("gb")
                           : kind() == BatchKind::Metered ? QStringLiteral("yb")
                                                          : QStringLiteral("wb");
    return (kind() == BatchKind::Metered ? buildingName : QString()) + item_.item + suffix + yymmdd(today());
}

QString FeeBatch::ledgerCategoryWord() const { return batch_ledger::categoryWord(item_); }

Outcome FeeBatch::checkLedgerName(const QString& name) const { return batch_ledger::checkName(conn(), name); }

QStringList FeeBatch::unreadMeters() const {
    switch (kind()) {
    case BatchKind::Metered: return metered_.unreadHouses();
    case BatchKind::Shared: return shared_.unreadMeters();
    case BatchKind::Fixed: break;
    }
    return {};
}

// The search field has to be the one unreadMeters names its entries by. If several rows carry the
// same name, the first is returned.
int FeeBatch::workingRowOf(const QString& unread) const {
    const Dataset* ds = workingDataset();
    const QString field = kind() == BatchKind::Shared ? QStringLiteral("公表名称") : QStringLiteral("门牌号");
    for (int i = 0; ds->isOpen() && i < ds->recordCount(); ++i)
        if (ds->value(i, field).toString() == unread) return i;
    return -1;
}

QString FeeBatch::unreadQuestion(const QStringList& unread, int rows) const {
    if (unread.isEmpty()) return {};
    constexpr int kNamed = 10;
    QString named = unread.mid(0, kNamed).join(QStringLiteral("、"));
    // With 12 unread, ten names are joined and the closing word is added; with exactly 10 the list
    // is complete and stays without it.
    if (unread.size() > kNamed) named += QStringLiteral(" 等");
    // The names and captions go in through one arg call after the numbers, so a percent sign with
    // a digit inside a name is not taken for a place marker.
    if (kind() == BatchKind::Shared)
        return QStringLiteral("本批 %1 个公表中有 %2 个的本次读数等于上次读数（未抄表）：\n%3\n\n"
                              "“%4”：这些公表本次不分摊，下次抄表从上次读数算起；\n"
                              "“%5”：为这些公表的住户生成 0.00 元的分摊费用；\n"
                              "“%6”：不保存，回到抄表。")
            .arg(rows)
            .arg(unread.size())
            .arg(named, scwyf_text::kLeaveOutUnread, scwyf_text::kBillUnreadAsZero, scwyf_text::kBackToReadings);
    return QStringLiteral("本批 %1 户中有 %2 户的本次读数等于上次读数（未抄表）：\n%3\n\n"
                          "“%4”：这些住户不生成费用，下次抄表从上次读数算起；\n"
                          "“%5”：为这些住户生成 0.00 元的费用；\n"
                          "“%6”：不保存，回到抄表。")
        .arg(rows)
        .arg(unread.size())
        .arg(named, scwyf_text::kLeaveOutUnread, scwyf_text::kBillUnreadAsZero, scwyf_text::kBackToReadings);
}

// Fixed fees have no readings, so the unread choice is not passed to them. In edit mode the window
// leaves name and remarks empty.
Outcome FeeBatch::save(const QString& ledgerName, const QString& remarks, UnreadMeters unread) {
    if (!hasWorkingRows()) return Outcome::stop();
    switch (kind()) {
    case BatchKind::Metered: return metered_.save(ledgerName, remarks, unread);
    case BatchKind::Shared: return shared_.save(ledgerName, remarks, unread);
    case BatchKind::Fixed: break;
    }
    return fixed_.save(ledgerName, remarks);
}

namespace {

// first and second must name the columns that :d1 and :d2 set in updateAll, because applyDates
// uses the names for one row and the statement for all rows. The deadline column is called the
// same in each table and needs no member.
struct DateColumns {
    const char* first;
    const char* second;
    const char* updateAll;
};

DateColumns dateColumns(BatchKind kind) {
    switch (kind) {
    case BatchKind::Metered:
        return {"上次日期", "本次日期",
                "update [临时物业费有表] set [上次日期]=:d1,[本次日期]=:d2,[交费限期]=:d3"};
    case BatchKind::Shared:
        return {"上次日期", "本次日期", "update [临时公摊费] set [上次日期]=:d1,[本次日期]=:d2,[交费限期]=:d3"};
    case BatchKind::Fixed: break;
    }
    return {"起收日期", "到期日期", "update [临时物业费无表] set [起收日期]=:d1,[到期日期]=:d2,[交费限期]=:d3"};
}

}  // namespace

std::optional<FeePeriod> FeeBatch::currentRowDates() const {
    const Dataset* ds = workingDataset();
    if (!ds->isOpen() || ds->recordCount() == 0) return std::nullopt;
    const DateColumns c = dateColumns(kind());
    // Ten characters are the length of a yyyy-mm-dd date, so a time of day behind it is cut off.
    auto text = [&](const char* f) { return ds->field(QString::fromUtf8(f)).toString().left(10); };
    return FeePeriod{text(c.first), text(c.second), text("交费限期")};
}

void FeeBatch::applyDates(const FeePeriod& dates, bool allRows) {
    Dataset* ds = workingDataset();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    const DateColumns c = dateColumns(kind());
    if (allRows) {
        // One statement changes every row behind the dataset's back, so the dataset is read again
        // afterwards and put on its first row.
        runSql(conn(), QString::fromUtf8(c.updateAll), {{"d1", dates.start}, {"d2", dates.end}, {"d3", dates.deadline}});
        ds->reopen();
        ds->first();
        return;
    }
    ds->edit();
    ds->setField(QString::fromUtf8(c.first), dates.start);
    ds->setField(QString::fromUtf8(c.second), dates.end);
    ds->setField(QStringLiteral("交费限期"), dates.deadline);
    ds->post();
}

// The window passes this name to makeReportForm after registerBillingReports, so it has to match a
// registered report.
QString FeeBatch::reportClassName() const {
    switch (kind()) {
    case BatchKind::Metered: return QStringLiteral("TwyfybreportForm");
    case BatchKind::Shared: return QStringLiteral("TwyfgtfreportForm");
    case BatchKind::Fixed: break;
    }
    return QStringLiteral("TwyfwbreportForm");
}
