/*
 * Carries a batch of common meters from generation to saved ledger through two working tables, one
 * row per meter and one row per named household of each meter. Generating fills both with zero
 * usage; the operator types readings, recomputing turns them into usage and cost, and apportioning
 * spreads each cost over the share rows. Saving reads the meter rows afresh, splits again the
 * shares that no longer fit them, writes the ledger with its costs and readings, and empties the
 * tables. The apportioned keys link the last two steps: they tell saving which shares were split
 * from the present readings and may hold hand corrections.
 */
#include "billing/shared_batch.h"

#include "billing/batch_ledger.h"
#include "billing/billing_datasets.h"
#include "billing/metered_batch.h"
#include "billing/working_values.h"
#include "books/shared_costs.h"
#include "estate/common_meter_rows.h"
#include "estate/current_readings.h"
#include "estate/estate_lookups.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QSet>

#include <cstdlib>

namespace {

const QString kInsertShareRow = QStringLiteral(
    "insert into [临时公摊费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[表编号],[分摊金额],[本次分摊量],[本次日期],"
    "[交费限期]) values(:ssxq,:ssly,:mph,:yzxm,:bbh,:ftje,:ftl,:bcrq,:jfxq)");

const QString kInsertMeterRow = QStringLiteral(
    "insert into [临时公摊费] ([公表名称],[分摊户数],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],"
    "[交费限期]) values(:gbmc,:fths,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq)");

using working_values::numberOrZero;
using working_values::workingNumber;

// Two decimals is the one text form of readings and quantities here, so recomputeMeters and
// meterKey can compare numbers as strings.
QString reading(double v) { return formatFixed(v, 2); }

using MeterRow = SharedMeterRow;

// All or nothing: the first row with a bad number or date sets the refusal and returns an empty
// list. A table without rows also gives an empty list, so callers tell the two apart by the
// refusal. On success entry i belongs to record i, which recomputeMeters relies on when it writes
// back.
std::vector<MeterRow> readMeterRows(Connection& conn, const Dataset& ds, UnitPrice price, const QString& ledger,
                                    Outcome* refusal) {
    std::vector<MeterRow> rows;
    for (int i = 0; i < ds.recordCount(); ++i) {
        const std::optional<double> previous = workingNumber(ds.value(i, QStringLiteral("上次读数")));
        const std::optional<double> current = workingNumber(ds.value(i, QStringLiteral("本次读数")));
        if (!previous || !current) {
            *refusal = Outcome::error(!previous ? scwyf_text::kPreviousNotNumber : scwyf_text::kReadingNotNumber,
                                      BatchField::WorkGrid);
            return {};
        }
        auto text = [&](const char* f) { return ds.value(i, QString::fromUtf8(f)).toString(); };
        const FeePeriod dates{text("上次日期"), text("本次日期"), text("交费限期")};
        if (!isRealPeriod(dates)) {
            *refusal = Outcome::error(scwyf_text::kDateNotValid, BatchField::WorkGrid);
            return {};
        }
        // Rounding comes before the charge and before any comparison, so all later steps see the
        // same values. A typed 10.004 against a last reading of 10.00 becomes 10.00 and counts as
        // not read.
        const double from = roundTo(*previous, 2), to = roundTo(*current, 2);
        MeterRow row{text("公表名称"), ds.value(i, QStringLiteral("分摊户数")).toLongLong(), from, to,
                     meteredCharge(from, to, price), dates, meter_changes::pending(conn, text("公表名称"), ledger)};
        if (row.change) {
            // A common meter replaced or wrapped since its last reading: usage over the change.
            row.charge.usage = meter_changes::usageOver(*row.change, from, to);
            // The charge was first made from the two readings alone, so the amount has to be
            // priced again, after the usage it depends on has been replaced.
            row.charge.amount = price.times(row.charge.usage);
        }
        rows.push_back(std::move(row));
    }
    *refusal = Outcome::success();
    return rows;
}

}  // namespace

// Works in whole fen so that no rounding is lost. 10.00 over 3 households is 1000 fen: base 333,
// left 1, giving 3.34, 3.33 and 3.33; -10.00 gives -3.34, -3.33 and -3.33. The result has one
// amount per position in the order given, but is empty when households is zero or less, so a
// caller that indexes it needs a positive count.
std::vector<Money> splitEvenly(Money cost, int households, const std::vector<int>& positions) {
    std::vector<Money> out;
    if (households <= 0) return out;
    const qint64 base = cost.fen() / households;        // truncated toward zero
    const qint64 left = cost.fen() - base * households;  // same sign as the cost, |left| < households
    const qint64 step = left < 0 ? -1 : 1;
    for (int at : positions) {
        // The extra fen belongs to a place, not to whoever is asked for. For 10.00 over 3 with
        // only positions 1 and 2 wanted, both get 3.33 and the fen of position 0 goes to nobody.
        const bool takesAFen = at >= 0 && at < households && at < std::abs(left);
        out.push_back(Money::fromFen(base + (takesAFen ? step : 0)));
    }
    return out;
}

Connection& SharedMeterBatch::conn() const { return dm_.mainADOC; }

QString SharedMeterBatch::editLedger() const { return item_.newLedger ? QString() : item_.ledgerName; }

// Applies to the current row of the meter table, so that row must be the meter the operator means.
// Nothing is recorded unless the check for the chosen kind of change passes.
Outcome SharedMeterBatch::recordChange(bool wrapped, const QString& oldFinal, const QString& newFirst, int range,
                                       const QString& date) {
    const Dataset* ds = ADODS_tmpgtf(dm_);
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    const double previous = workingNumber(ds->field(QStringLiteral("上次读数"))).value_or(0);
    const Outcome checked = wrapped ? meter_changes::checkWrap(previous, range)
                                    : meter_changes::checkReplacement(previous, oldFinal, newFirst);
    if (!checked.ok) return checked;
    // A wrap is stored like a replacement: with a range of 9999 the old count ends at 10000 and
    // the new one starts at 0. For a real replacement the dereferences depend on checkReplacement
    // having refused texts that do not parse.
    const double last = wrapped ? double(range) + 1 : *parseDecimalText(oldFinal.trimmed());
    const double first = wrapped ? 0 : *parseDecimalText(newFirst.trimmed());
    const Outcome recorded = meter_changes::record(
        conn(), {0, ds->field(QStringLiteral("公表名称")).toString(), {}, item_.code, last, first, date,
                 wrapped ? meter_changes::kWrapped : meter_changes::kReplaced, {}});
    // The change is already recorded at this point, so the caller gets the outcome of the
    // recording, whatever recomputing returns.
    if (recorded.ok) recomputeMeters();
    return recorded;
}

// Reads and checks every row before the first write, so a refused row leaves the table as it was.
// Only cells whose text differs are written, which makes a repeated call without new readings
// write nothing.
Outcome SharedMeterBatch::recomputeMeters() {
    Dataset* ds = ADODS_tmpgtf(dm_);
    Outcome refusal;
    const std::vector<MeterRow> rows = readMeterRows(conn(), *ds, item_.price, editLedger(), &refusal);
    if (!refusal.ok) return refusal;
    const int usageCol = ds->fieldIndex(QStringLiteral("本次用量"));
    const int costCol = ds->fieldIndex(QStringLiteral("应交费用"));
    try {
        // The current row stays where the operator types.
        Transaction t(conn());
        for (int i = 0; i < int(rows.size()); ++i) {
            const QString usage = reading(rows[size_t(i)].charge.usage);
            const QString cost = rows[size_t(i)].charge.amount.toString();
            if (ds->value(i, usageCol).toString() != usage) ds->writeValue(i, usageCol, usage);
            if (ds->value(i, costCol).toString() != cost) ds->writeValue(i, costCol, cost);
        }
        t.commit();
    } catch (...) {
        // The transaction object is gone when this handler runs. Reopening loads the table's
        // contents again, so the dataset does not keep values whose writes were not committed.
        ds->reopen();
        throw;
    }
    return Outcome::success();
}

void SharedMeterBatch::generate(const FeePeriod& period) {
    {
        // Emptying and refilling both tables is one transaction, so a failure midway does not
        // leave half a batch. The enclosing block ends it before the datasets are opened again on
        // the new rows.
        Transaction t(conn());
        runSql(conn(), QStringLiteral("delete from [临时公摊费]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        const QStringList numbers = common_meter_rows::metersOfItem(conn(), item_.item);
        Statement share(conn(), kInsertShareRow);
        Statement meterRow(conn(), kInsertMeterRow);
        for (const QString& meter : numbers) {
            for (const common_meter_rows::MeterUser& user : common_meter_rows::usersOf(conn(), meter)) {
                const QString& owner = user.owner;
                // A user without an owner gets no share row, but the household count stored below
                // comes from userCount and not from the rows written here. The number of share
                // rows can therefore be smaller than the number the cost is divided by.
                if (owner.isEmpty()) continue;
                const QString& house = user.house;
                // These texts stay in the row when the house has no known place or its estate or
                // building has no name, so the household is still billed.
                QString estate = QStringLiteral("abc"), building = QStringLiteral("abc");
                if (const auto place = estate_lookups::placeOfHouse(conn(), house)) {
                    estate = estate_lookups::findEstateName(conn(), place->estateCode).value_or(estate);
                    building = estate_lookups::findBuildingName(conn(), place->buildingCode).value_or(building);
                }
                share.reset();
                batch_ledger::bindHouse(share, estate, building, house, owner);
                share.bind(QStringLiteral("bbh"), meter);
                share.bind(QStringLiteral("ftje"), Money().toString());
                share.bind(QStringLiteral("ftl"), reading(0));
                share.bind(QStringLiteral("bcrq"), period.end);
                share.bind(QStringLiteral("jfxq"), period.deadline);
                share.exec();
            }
            const qlonglong households = common_meter_rows::userCount(conn(), meter);
            const double previous = current_readings::meterReading(conn(), meter);
            meterRow.reset();
            meterRow.bind(QStringLiteral("gbmc"), meter);
            meterRow.bind(QStringLiteral("fths"), households);
            meterRow.bind(QStringLiteral("scds"), reading(previous));
            // The current reading starts equal to the last one. Usage is therefore zero, and
            // unreadMeters reports the meter until a different reading is typed or a change is
            // recorded.
            meterRow.bind(QStringLiteral("bcds"), reading(previous));
            meterRow.bind(QStringLiteral("bcyl"), reading(0));
            meterRow.bind(QStringLiteral("yjfy"), Money().toString());
            meterRow.bind(QStringLiteral("scrq"), period.start);
            meterRow.bind(QStringLiteral("bcrq"), period.end);
            meterRow.bind(QStringLiteral("jfxq"), period.deadline);
            meterRow.exec();
        }
        t.commit();
    }
    ADODS_tmpgtf(dm_)->close();
    ADODS_tmpgtf(dm_)->open();
    // A filter left from looking at one meter of the earlier batch would hide the new share rows
    // of the others.
    ADODS_tmpgtfmx(dm_)->clearFilter();
    ADODS_tmpgtfmx(dm_)->close();
    ADODS_tmpgtfmx(dm_)->open();
    // An old key could match a meter of the new batch with the same readings and cost. Saving
    // would then take its fresh zero shares for the operator's own and leave them.
    apportionedAt_.clear();
    item_.enterNewMode();
}

// Identifies what a split was made from. Readings 100 and 150.5 of meter M1 give M1|100.00|150.50|
// followed by the cost, so a new price that alters the cost also makes the key differ.
QString SharedMeterBatch::meterKey(const QString& meter, double previous, double current, Money cost) {
    return meter + QLatin1Char('|') + reading(previous) + QLatin1Char('|') + reading(current) + QLatin1Char('|') +
           cost.toString();
}

// The result holds row indexes of the dataset as now filtered. They go stale when the filter or
// the rows change, and a filter on another meter gives an empty list, so apportion and save clear
// the filter first.
std::vector<int> SharedMeterBatch::sharesOf(const QString& meter) const {
    const Dataset* shares = ADODS_tmpgtfmx(dm_);
    const int meterCol = shares->fieldIndex(QStringLiteral("表编号"));
    std::vector<int> mine;
    for (int i = 0; i < shares->recordCount(); ++i)
        if (shares->value(i, meterCol).toString() == meter) mine.push_back(i);
    return mine;
}

// Returns one amount for each entry of mine, in the same order, so splitMeter can pair them by
// index. With users A, B, A the two share rows of A take places 0 and 2. A house no longer among
// the users keeps position -1 and gets the truncated share.
std::vector<Money> SharedMeterBatch::evenShares(const QString& meter, int households, Money cost,
                                                const std::vector<int>& mine) const {
    const Dataset* shares = ADODS_tmpgtfmx(dm_);
    const int houseCol = shares->fieldIndex(QStringLiteral("门牌号"));
    // Each share row is the household at its place among all the meter's users.
    QStringList users;
    // Users without an owner stay in this list although they have no share row. Dropping them
    // would move later households up and hand them leftover fen that are not theirs.
    for (const common_meter_rows::MeterUser& user : common_meter_rows::usersOf(conn(), meter)) users << user.house;
    std::vector<bool> placed(size_t(users.size()), false);
    std::vector<int> positions;
    for (int i : mine) {
        const QString house = shares->value(i, houseCol).toString();
        int at = -1;  // a house listed twice takes its next place
        for (int u = 0; u < int(users.size()) && at < 0; ++u)
            if (!placed[size_t(u)] && users[u] == house) at = u;
        if (at >= 0) placed[size_t(at)] = true;
        positions.push_back(at);
    }
    return splitEvenly(cost, households, positions);
}

// Overwrites both columns of every share row of the meter, hand corrections included, so callers
// decide beforehand whether a new split is due. The household count must be positive, as it
// divides the usage. The quantity is rounded alike for all: 10 over 3 shows 3.33 three times,
// while the amounts are exact to the fen.
void SharedMeterBatch::splitMeter(const QString& meter, int households, double usage, Money cost) {
    Dataset* shares = ADODS_tmpgtfmx(dm_);
    const std::vector<int> mine = sharesOf(meter);
    const std::vector<Money> amounts = evenShares(meter, households, cost, mine);
    const int amountCol = shares->fieldIndex(QStringLiteral("分摊金额"));
    const int quantityCol = shares->fieldIndex(QStringLiteral("本次分摊量"));
    const QString quantity = reading(usage / households);
    for (size_t j = 0; j < mine.size(); ++j) {
        shares->writeValue(mine[j], amountCol, amounts[j].toString());
        shares->writeValue(mine[j], quantityCol, quantity);
    }
}

Outcome SharedMeterBatch::apportion() {
    Dataset* meters = ADODS_tmpgtf(dm_);
    if (item_.category != scwyf_text::kSharedRoot || !meters->isOpen() || meters->recordCount() == 0)
        return Outcome::stop();
    // The costs must come from the readings as typed now, so recomputing precedes the split. It
    // commits on its own, and its results stay even if the share table turns out empty below.
    const Outcome recomputed = recomputeMeters();
    if (!recomputed.ok) return recomputed;
    meters->first();
    Dataset* shares = ADODS_tmpgtfmx(dm_);
    if (!shares->isOpen() || shares->recordCount() == 0) return Outcome::stop();
    // sharesOf finds visible rows only; with a filter on one meter the others would go unsplit.
    // The filter is not put back afterwards.
    shares->clearFilter();
    try {
        Transaction t(conn());
        for (int m = 0; m < meters->recordCount(); ++m) {
            const QString meter = meters->value(m, QStringLiteral("公表名称")).toString();
            // The first meter row of a number is the one its shares follow.
            bool seen = false;
            for (int k = 0; k < m && !seen; ++k) seen = meters->value(k, QStringLiteral("公表名称")).toString() == meter;
            if (seen) continue;
            const int households = int(meters->value(m, QStringLiteral("分摊户数")).toLongLong());
            // Without households there is nobody to charge and the usage could not be divided.
            if (households == 0) continue;
            const double usage = numberOrZero(meters->value(m, QStringLiteral("本次用量")));
            const Money cost = Money::fromDouble(numberOrZero(meters->value(m, QStringLiteral("应交费用"))));
            splitMeter(meter, households, usage, cost);
            // Remembers the split, so that a share corrected by hand afterwards survives the save.
            // refreshStaleShares builds the same key from freshly parsed rows, and the fixed two
            // decimals make both texts agree.
            apportionedAt_.insert(meterKey(meter, numberOrZero(meters->value(m, QStringLiteral("上次读数"))),
                                           numberOrZero(meters->value(m, QStringLiteral("本次读数"))), cost));
        }
        t.commit();
    } catch (...) {
        shares->reopen();
        throw;
    }
    shares->first();
    return Outcome::success();
}

// Needs the share filter cleared and a transaction open, both of which save provides. It either
// leaves all shares of a meter alone or splits them all again.
void SharedMeterBatch::refreshStaleShares(const std::vector<MeterRow>& meters) {
    Dataset* shares = ADODS_tmpgtfmx(dm_);
    const int amountCol = shares->fieldIndex(QStringLiteral("分摊金额"));
    QSet<QString> done;
    for (const MeterRow& m : meters) {
        // A meter listed more than once is judged by its first row that has households; its shares
        // are not split a second time for a later row.
        if (done.contains(m.meter) || m.households == 0) continue;
        done.insert(m.meter);
        // Apportioned at exactly these readings in this window: what the shares hold now is the
        // operator's (a share corrected by hand stays as corrected).
        if (apportionedAt_.contains(meterKey(m.meter, m.previous, m.current, m.charge.amount))) continue;
        // Otherwise the shares stand only when they bill what an even split of this cost bills
        // (a reopened ledger saved again as it was).
        const std::vector<int> mine = sharesOf(m.meter);
        // The even side is summed over the share rows present and not taken as the full cost,
        // because unnamed households are not billed. Only totals are compared: shares of 5.00,
        // 5.00 and 0.00 stand against 3.34, 3.33 and 3.33, since both make 10.00.
        Money held, even;
        for (int i : mine) held += Money::fromDouble(numberOrZero(shares->value(i, amountCol)));
        for (Money share : evenShares(m.meter, int(m.households), m.charge.amount, mine)) even += share;
        if (held != even) splitMeter(m.meter, int(m.households), m.charge.usage, m.charge.amount);
    }
}

bool SharedMeterBatch::hasShareRows() const {
    const Dataset* ds = ADODS_tmpgtfmx(dm_);
    return ds->isOpen() && ds->recordCount() > 0;
}

// Changes this one row and does not balance the others. The new amount survives a save if the
// meter was apportioned at its present readings and cost, or if the meter's shares still add up to
// the even split; otherwise refreshStaleShares replaces it.
void SharedMeterBatch::setCurrentShare(double quantity, Money amount) {
    if (!hasShareRows()) return;
    Dataset* ds = ADODS_tmpgtfmx(dm_);
    ds->edit();
    ds->setField(QStringLiteral("本次分摊量"), reading(quantity));
    ds->setField(QStringLiteral("分摊金额"), amount.toString());
    ds->post();
}

std::optional<SharedMeterBatch::ShareView> SharedMeterBatch::currentShare() const {
    if (!hasShareRows()) return std::nullopt;
    const Dataset* ds = ADODS_tmpgtfmx(dm_);
    return ShareView{ds->field(QStringLiteral("所属楼宇")).toString(), ds->field(QStringLiteral("门牌号")).toString(),
                     ds->field(QStringLiteral("业主姓名")).toString(),
                     numberOrZero(ds->field(QStringLiteral("本次分摊量"))),
                     Money::fromDouble(numberOrZero(ds->field(QStringLiteral("分摊金额"))))};
}

// A null string shows all shares. An empty but not null string is a real filter and shows only
// rows whose 表编号 is empty.
void SharedMeterBatch::filterShares(const QString& meter) {
    Dataset* ds = ADODS_tmpgtfmx(dm_);
    if (!ds->isOpen()) return;
    if (meter.isNull()) {
        ds->clearFilter();
        return;
    }
    ds->setFilter([meter](const Dataset& d, const Dataset::Row& row) {
        return row.value(d.fieldIndex(QStringLiteral("表编号"))).toString() == meter;
    });
}

// A refused row makes the list empty; save reads the same rows and reports the refusal. The test
// for a meter not read must stay the same as in save, or the operator would be asked about other
// meters than those left out.
QStringList SharedMeterBatch::unreadMeters() const {
    Outcome refusal;
    QStringList meters;
    for (const MeterRow& m : readMeterRows(conn(), *ADODS_tmpgtf(dm_), item_.price, editLedger(), &refusal))
        if (!m.change && m.current == m.previous && !meters.contains(m.meter)) meters << m.meter;
    return meters;
}

// Runs all checks of the meter rows before touching anything. The refreshed shares are committed
// first, on their own, so a later refusal over a date or the ledger name leaves them split by the
// present readings in the working table, with no ledger written.
Outcome SharedMeterBatch::save(const QString& ledgerName, const QString& remarks, UnreadMeters unread) {
    Outcome refusal;
    std::vector<MeterRow> meterRows = readMeterRows(conn(), *ADODS_tmpgtf(dm_), item_.price, editLedger(), &refusal);
    if (!refusal.ok) return refusal;
    // Meters not read, left out: no meter row, no shares, the meter keeps its last reading.
    QSet<QString> leftOut;
    if (unread == UnreadMeters::LeaveOut) {
        for (const MeterRow& m : meterRows)
            if (!m.change && m.current == m.previous) leftOut.insert(m.meter);
        std::erase_if(meterRows, [&](const MeterRow& m) { return leftOut.contains(m.meter); });
        if (meterRows.empty()) return Outcome::warning(scwyf_text::kNothingRead);
    }
    // A common meter read lower than its last reading bills nobody a negative share: the reading
    // is corrected, or the meter's change recorded first.
    for (int i = 0; i < int(meterRows.size()); ++i) {
        const MeterRow& m = meterRows[size_t(i)];
        // After a change the reading is measured from the new meter's first reading. With a last
        // reading of 980 and a new meter starting at 0, a reading of 12 passes; without the
        // recorded change it is refused.
        if (m.change ? m.current < m.change->newFirst : m.current < m.previous) {
            ADODS_tmpgtf(dm_)->moveTo(i);
            return Outcome::error(QStringLiteral("公表 %1 的本次读数 %2 小于上次读数 %3，请更正读数；换了新表或表走满的请先登记换表！")
                                      .arg(m.meter, reading(m.current), reading(m.change ? m.change->newFirst : m.previous)),
                                  BatchField::WorkGrid);
        }
    }
    std::vector<BatchFeeRow> feeRows;
    Dataset* shares = ADODS_tmpgtfmx(dm_);
    shares->clearFilter();
    // The shares bill the readings being saved, never a split of earlier ones.
    try {
        Transaction t(conn());
        refreshStaleShares(meterRows);
        t.commit();
    } catch (...) {
        shares->reopen();
        throw;
    }
    for (int i = 0; i < shares->recordCount(); ++i) {
        auto text = [&](const char* f) { return shares->value(i, QString::fromUtf8(f)).toString(); };
        if (leftOut.contains(text("表编号"))) continue;
        const std::optional<double> quantity = workingNumber(shares->value(i, QStringLiteral("本次分摊量")));
        const std::optional<double> amount = workingNumber(shares->value(i, QStringLiteral("分摊金额")));
        const double q = quantity.value_or(0);
        // Share rows carry no 上次日期, so the reading date stands for both the start and the end of
        // the period.
        const FeePeriod dates{text("本次日期"), text("本次日期"), text("交费限期")};
        if (!isRealPeriod(dates)) {
            shares->moveTo(i);
            return Outcome::error(scwyf_text::kDateNotValid, BatchField::ShareGrid);
        }
        // The amount is taken from the share row and not worked out as quantity times price,
        // because the quantity is rounded and the product would lose the split to the fen and any
        // hand correction.
        feeRows.push_back({text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), text("表编号"), 1, 1,
                           item_.price, q, q, q, Money::fromDouble(amount.value_or(0)), dates});
    }
    const std::optional<QString> name = batch_ledger::nameToSave(conn(), item_, ledgerName, &refusal);
    if (!name) return refusal;
    {
        Transaction t(conn(), Transaction::Lock::Rows);
        // Claiming the ledger comes before any other write of this transaction. A refusal returns
        // without a commit, so the working tables keep their rows for another attempt.
        if (refusal = batch_ledger::claimLedger(conn(), item_, *name); !refusal.ok) return refusal;
        // The meter costs of a reopened ledger are removed before the loop below adds the present
        // ones; otherwise old and new costs of a meter would stand side by side.
        if (!item_.newLedger)
            shared_costs::removeLedger(conn(), *name);
        batch_ledger::writeLedgerAndRows(conn(), item_, *name, remarks, feeRows);
        for (const MeterRow& m : meterRows) {
            shared_costs::add(conn(),
                              {m.meter, m.households, m.previous, m.current, m.charge.usage, m.charge.amount,
                               m.dates.start, m.dates.end, m.dates.deadline},
                              *name);
            if (m.change) meter_changes::markBilled(conn(), m.change->id, *name);
            // Correcting an older ledger must not set a meter back. If a later ledger already took
            // it to 180, saving the earlier one with 150 changes that ledger's cost but leaves the
            // meter at 180.
            if (item_.newLedger || !shared_costs::laterMeterCost(conn(), *name, m.meter))
                current_readings::writeMeterReadingOfItem(conn(), m.meter, item_.item, m.current);
        }
        runSql(conn(), QStringLiteral("delete from [临时公摊费]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        t.commit();
    }
    // Set only after the commit, so a failed save leaves the item with the ledger name it had.
    item_.ledgerName = *name;
    for (Dataset* ds : {ADODS_tmpgtf(dm_), ADODS_tmpgtfmx(dm_)}) {
        ds->close();
        ds->open();
    }
    return Outcome::success();
}
