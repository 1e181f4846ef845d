/*
 * Carries a fixed-fee batch from proposal to stored ledger. generate works the rows out in memory,
 * refills the working table and reopens the grid's dataset; from then on the dataset is the
 * source, since the operator may edit it there. workingRow, recompute and save all read it back
 * through readWorkingRow, so they share the same checks, rounding and amounts. save then either
 * lets the database copy the rows or writes them one by one, depending on whether the dataset
 * already holds exactly what was read.
 */
#include "billing/fixed_batch.h"

#include "billing/batch_ledger.h"
#include "billing/billing_datasets.h"
#include "billing/working_values.h"
#include "common/current_operator.h"
#include "books/fee_rows.h"
#include "estate/estate_lookups.h"
#include "estate/fee_items.h"
#include "estate/house_facts.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

const QString kInsertWorkingRow = QStringLiteral(
    "insert into [临时物业费无表] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[计费单位],[费项周期],[单价],"
    "[应交费用],[起收日期],[到期日期],[交费限期],[编号]) values(:ssxq,:ssly,:mph,:yzxm,:jfdw,:fxzq,:dj,"
    ":yjfy,:qsrq,:dqrq,:jfxq,:bh)");

using working_values::numberOrZero;
using working_values::workingNumber;

// Takes a number only when it has no fraction: 3.0 gives 3, 2.5 gives nullopt. The size is checked
// before the cast, because converting a double outside the range of int is undefined. Zero and
// negative whole numbers pass.
std::optional<int> workingWhole(const QVariant& v) {
    const std::optional<double> d = workingNumber(v);
    if (!d || std::floor(*d) != *d || std::fabs(*d) > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*d);
}

// A name looked up by its code once per batch: an estate or building has many houses.
class NameByCode {
public:
    using Lookup = QString (*)(Connection&, const QString&);
    // Keeps a reference to the connection, so an instance must not outlive it; rows() makes fresh
    // ones for each batch.
    NameByCode(Connection& conn, Lookup lookup) : conn_(conn), lookup_(lookup) {}
    QString operator()(const QString& code) {
        const auto it = names_.constFind(code);
        if (it != names_.constEnd()) return *it;
        // The answer is stored whatever it is, so a code whose lookup gives an empty name is not
        // looked up again either.
        return *names_.insert(code, lookup_(conn_, code));
    }

private:
    Connection& conn_;
    Lookup lookup_;
    QHash<QString, QString> names_;
};

}  // namespace

// A method other than the two area methods leaves units at 1, and both areas are then ignored.
FixedCharge fixedCharge(const QString& method, double floorArea, double usableArea, UnitPrice price, int months) {
    double units = 1;
    if (method == fee_items::kByFloorArea)
        units = floorArea;
    else if (method == fee_items::kByUsableArea)
        units = usableArea;
    // The two results are rounded separately. With an area of 85.456, 3 months and a price of 2,
    // units become 85.46 while the amount comes from 256.368 × 2 = 512.736, that is 512.74.
    return {roundTo(units, 2), price.times(units * months)};
}

// Works from units that are already rounded, so it can differ by some fen from fixedCharge for the
// same house: 85.46 × 3 × 2 = 512.76 against 512.74 from the unrounded area 85.456.
Money fixedAmount(double units, int months, UnitPrice price) { return price.times(units * months); }

Connection& FixedBatch::conn() const { return dm_.mainADOC; }

std::vector<FixedWorkingRow> FixedBatch::rows(const FeePeriod& period, bool copyLast) const {
    std::vector<FixedWorkingRow> rows;
    NameByCode buildingName(conn(), &estate_lookups::buildingName);
    NameByCode estateName(conn(), &estate_lookups::estateName);
    fee_rows::LastRows last(conn(), item_.item);
    // An item assigned to a building and to one of its houses as well bills that house once.
    QSet<QString> listed;
    auto add = [&](const QString& estate, const QString& building, const QString& house, const QString& owner,
                   double floorArea, double usableArea) {
        // The first call for a house number wins. The building pass runs first, so a house found
        // by both passes keeps the estate and building of the building assignment.
        if (listed.contains(house)) return;
        listed.insert(house);
        const FixedCharge charge = fixedCharge(item_.method, floorArea, usableArea, item_.price, item_.months);
        FixedWorkingRow row{estate, building, house, owner, charge.units, item_.months, item_.price,
                            charge.amount, period, 0};
        // Only months, price, units and amount are copied; the dates are those of the new period.
        // A house without an earlier row of the item keeps the charge worked out above.
        if (copyLast) {
            if (const std::optional<fee_rows::LastRows::Terms> terms = last.ofHouse(house)) {
                row.months = terms->months;
                row.price = terms->price;
                row.units = roundTo(terms->units, 2);
                // The old amount is taken over as it was stored, not worked out from the copied
                // terms. It lasts only until the row is read back, because readWorkingRow computes
                // the amount anew.
                row.amount = terms->amount;
            }
        }
        rows.push_back(row);
    };

    // Building pass: every house with an owner in the buildings the item is assigned to.
    for (const fee_items::BuildingAssignment& paying : fee_items::buildingsPaying(conn(), item_.code)) {
        const QString buildingCode = paying.buildingCode;
        const QString building = buildingName(buildingCode);
        const QString estate = estateName(paying.estateCode);
        for (const HouseFacts& h : house_facts::ofBuilding(conn(), buildingCode))
            if (!h.owner.isEmpty()) add(estate, building, h.number, h.owner, h.floorArea, h.usableArea);
    }

    // House pass: the houses the item is assigned to one by one.
    HouseFactsReader read(conn());
    for (const fee_items::HouseAssignment& assigned : fee_items::housesPaying(conn(), item_.code)) {
        const std::optional<HouseFacts> h = read.read(assigned.houseNumber);
        // A house that has no facts on record or no owner is passed over without a message.
        if (!h || h->owner.isEmpty()) continue;
        add(estateName(assigned.estateCode), buildingName(assigned.buildingCode), h->number, h->owner, h->floorArea,
            h->usableArea);
    }
    return rows;
}

void FixedBatch::generate(const FeePeriod& period, bool copyLast) {
    // All rows are worked out before the working table is touched, so an error here leaves the
    // previous working rows in place.
    const std::vector<FixedWorkingRow> rows = this->rows(period, copyLast);
    Statement insert(conn(), kInsertWorkingRow);
    // Bound once, outside the callback, because it is the same for each row: a generated row has
    // no stored fee row behind it yet. Rows of a reopened ledger carry the number of their fee row
    // in this column instead.
    insert.bind(QStringLiteral("bh"), 0);
    batch_ledger::refillWorkingRows(conn(), QStringLiteral("delete from [临时物业费无表]"), insert, rows.size(),
                                    [&](std::size_t i) {
        const FixedWorkingRow& r = rows[i];
        batch_ledger::bindHouse(insert, r.estate, r.building, r.house, r.owner);
        // The numbers as the columns store them, so a save of unedited rows finds them as it
        // would write them.
        insert.bind(QStringLiteral("jfdw"), r.units);
        insert.bind(QStringLiteral("fxzq"), r.months);
        insert.bind(QStringLiteral("dj"), r.price.toDouble());
        insert.bind(QStringLiteral("yjfy"), r.amount.toDouble());
        insert.bind(QStringLiteral("qsrq"), r.dates.start);
        insert.bind(QStringLiteral("dqrq"), r.dates.end);
        insert.bind(QStringLiteral("jfxq"), r.dates.deadline);
    });
    // The dataset still holds the rows from before the refill; closing and opening it loads the
    // new ones. New mode is entered last, so a failed refill does not change the mode.
    ADODS_tmpwyfwb(dm_)->close();
    ADODS_tmpwyfwb(dm_)->open();
    item_.enterNewMode();
}

namespace {

// The columns of the fixed-fee working table, looked up once for all its rows.
struct WorkingColumns {
    // Turns the column names into positions for this dataset. The positions belong to its present
    // field list, so build the struct from the dataset that is then read.
    explicit WorkingColumns(const Dataset& ds)
        : estate(ds.fieldIndex(QStringLiteral("所属小区"))), building(ds.fieldIndex(QStringLiteral("所属楼宇"))),
          house(ds.fieldIndex(QStringLiteral("门牌号"))), owner(ds.fieldIndex(QStringLiteral("业主姓名"))),
          units(ds.fieldIndex(QStringLiteral("计费单位"))), months(ds.fieldIndex(QStringLiteral("费项周期"))),
          price(ds.fieldIndex(QStringLiteral("单价"))), amount(ds.fieldIndex(QStringLiteral("应交费用"))),
          start(ds.fieldIndex(QStringLiteral("起收日期"))),
          end(ds.fieldIndex(QStringLiteral("到期日期"))), deadline(ds.fieldIndex(QStringLiteral("交费限期"))),
          id(ds.fieldIndex(QStringLiteral("编号"))) {}
    int estate, building, house, owner, units, months, price, amount, start, end, deadline, id;
};

// The period of a row, checked: the rows of a batch mostly share one, so the last one found
// real is remembered.
class PeriodCheck {
public:
    bool real(const FeePeriod& p) {
        if (known_ && p.start == last_.start && p.end == last_.end && p.deadline == last_.deadline) return true;
        // A period that fails is not remembered, so the last real one stays available for the rows
        // after it.
        if (!isRealPeriod(p)) return false;
        last_ = p;
        known_ = true;
        return true;
    }

private:
    FeePeriod last_;
    // Without this flag, a first row with three empty dates would equal the empty last_ and pass
    // as real.
    bool known_ = false;
};

// The row's numbers are held as the save stores them (not as typed text, nor unrounded).
bool heldAsStored(const Dataset& ds, const WorkingColumns& c, int i, const FixedWorkingRow& r) {
    // Both type and value must match exactly. The typed text "85.46" fails on its type, and a
    // double 85.456 fails because the row was read as 85.46; either one sends the save down the
    // row-by-row path.
    auto isNumber = [&](int col, double expected) {
        const QVariant v = ds.value(i, col);
        return v.typeId() == QMetaType::Double && v.toDouble() == expected;
    };
    const QVariant months = ds.value(i, c.months);
    return isNumber(c.units, r.units) && isNumber(c.price, r.price.toDouble()) &&
           isNumber(c.amount, r.amount.toDouble()) && months.typeId() == QMetaType::LongLong &&
           months.toLongLong() == r.months;
}

std::optional<FixedWorkingRow> readWorkingRow(Dataset& ds, const WorkingColumns& c, PeriodCheck& periods, int i,
                                              Outcome* refusal) {
    auto text = [&](int col) { return ds.value(i, col).toString(); };
    const std::optional<double> units = workingNumber(ds.value(i, c.units));
    const std::optional<int> months = workingWhole(ds.value(i, c.months));
    const std::optional<double> price = workingNumber(ds.value(i, c.price));
    const FeePeriod dates{text(c.start), text(c.end), text(c.deadline)};
    // The first failing check decides the message, in the order units, months, price, dates. The
    // dates are therefore looked at only when the three numbers are good.
    const QString bad = !units                ? scwyf_text::kUnitsNotNumber
                        : !months             ? scwyf_text::kMonthsNotWhole
                        : !price              ? scwyf_text::kPriceNotNumber
                        : !periods.real(dates) ? scwyf_text::kDateNotValid
                                              : QString();
    if (!bad.isEmpty()) {
        // Moves the dataset to the refused row, so the operator lands on the one the message is
        // about.
        ds.moveTo(i);
        *refusal = Outcome::error(bad, BatchField::WorkGrid);
        return std::nullopt;
    }
    FixedWorkingRow r{text(c.estate), text(c.building), text(c.house), text(c.owner),
                      roundTo(*units, 2), *months, UnitPrice::fromDouble(*price), Money(), dates,
                      ds.value(i, c.id).toLongLong()};
    // The amount held in the dataset is never read here. It always follows from the rounded units,
    // the months and the price, so an amount typed by hand or copied from an earlier row gives way
    // to the computed one.
    r.amount = fixedAmount(r.units, r.months, r.price);
    *refusal = Outcome::success();
    return r;
}

}  // namespace

std::optional<FixedWorkingRow> FixedBatch::workingRow(int i, Outcome* refusal) const {
    Dataset& ds = *ADODS_tmpwyfwb(dm_);
    PeriodCheck periods;
    return readWorkingRow(ds, WorkingColumns(ds), periods, i, refusal);
}

// Stops at the first refused row and returns no rows. An empty working table also gives an empty
// vector, so callers must look at refusal to tell the two apart; on a refusal asStored is left as
// it was.
std::vector<FixedWorkingRow> FixedBatch::readWorkingRows(Outcome* refusal, bool* asStored) const {
    Dataset& ds = *ADODS_tmpwyfwb(dm_);
    const WorkingColumns columns(ds);
    PeriodCheck periods;
    std::vector<FixedWorkingRow> rows;
    rows.reserve(size_t(ds.recordCount()));
    // The engine can copy the rows itself when they are all held as stored and the dataset shows
    // them in its statement's order, one row per house.
    bool stored = ds.sortField().isEmpty() && !ds.isFiltered();
    for (int i = 0; i < ds.recordCount(); ++i) {
        std::optional<FixedWorkingRow> r = readWorkingRow(ds, columns, periods, i, refusal);
        if (!r) return {};
        // Once one row differs, the flag stays off and the comparison is skipped, but the
        // remaining rows are still read and checked. The house comparison looks at the row just
        // before.
        stored = stored && heldAsStored(ds, columns, i, *r) &&
                 (rows.empty() || rows.back().house != r->house || rows.back().building != r->building);
        rows.push_back(std::move(*r));
    }
    if (asStored) *asStored = stored;
    *refusal = Outcome::success();
    return rows;
}

Outcome FixedBatch::recompute() {
    Outcome refusal;
    // Every row is read and checked before the first write, so one bad row leaves all amounts as
    // they were.
    const std::vector<FixedWorkingRow> rows = readWorkingRows(&refusal);
    if (!refusal.ok) return refusal;
    Dataset* ds = ADODS_tmpwyfwb(dm_);
    const int amountCol = ds->fieldIndex(QStringLiteral("应交费用"));
    try {
        // The current row stays where the operator types.
        Transaction t(conn());
        for (int i = 0; i < int(rows.size()); ++i) {
            const QString amount = rows[size_t(i)].amount.toString();
            // Writes only the amounts that differ as money text, so unchanged rows cost no update.
            if (formatMoney(numberOrZero(ds->value(i, amountCol))) != amount) ds->writeValue(i, amountCol, amount);
        }
        t.commit();
    } catch (...) {
        // The transaction object is already gone when this runs; reopening replaces amounts set in
        // the dataset whose write was not committed.
        ds->reopen();
        throw;
    }
    return Outcome::success();
}

Outcome FixedBatch::save(const QString& ledgerName, const QString& remarks) {
    Outcome refusal;
    bool asStored = false;
    const std::vector<FixedWorkingRow> rows = readWorkingRows(&refusal, &asStored);
    if (!refusal.ok) return refusal;
    // Rows and name are settled before the transaction begins, so these refusals happen with
    // nothing to undo.
    const std::optional<QString> name = batch_ledger::nameToSave(conn(), item_, ledgerName, &refusal);
    if (!name) return refusal;
    {
        Transaction t(conn(), Transaction::Lock::Rows);
        // A refusal here leaves the block without reaching the commit.
        if (refusal = batch_ledger::claimLedger(conn(), item_, *name); !refusal.ok) return refusal;
        if (asStored) {
            Money total;
            // The copy is made inside the database, so the ledger total is summed from the rows as
            // read. It agrees with the copied amounts because asStored means each held amount
            // equals the computed one.
            for (const FixedWorkingRow& r : rows) total += r.amount;
            batch_ledger::writeLedger(conn(), item_, *name, remarks, qsizetype(rows.size()), total);
            fee_rows::addFixedWorkingRows(conn(), item_.item, *name, currentOperator());
            batch_ledger::rowsWritten(conn());
        } else {
            std::vector<BatchFeeRow> feeRows;
            feeRows.reserve(rows.size());
            // At least one row differs from what is to be stored, or the order does not suit the
            // copy, so the values as read are written instead of those in the table.
            for (const FixedWorkingRow& r : rows)
                feeRows.push_back({r.estate, r.building, r.house, r.owner, QString(""), r.units, r.months, r.price,
                                   1.0, 1.0, r.units, r.amount, r.dates});
            batch_ledger::writeLedgerAndRows(conn(), item_, *name, remarks, feeRows);
        }
        // Must come after addFixedWorkingRows, which takes its rows from this table.
        runSql(conn(), QStringLiteral("delete from [临时物业费无表]"));
        t.commit();
    }
    // Set only after the commit, so a failed save does not leave the batch carrying the name of a
    // ledger that was not written.
    item_.ledgerName = *name;
    ADODS_tmpwyfwb(dm_)->close();
    ADODS_tmpwyfwb(dm_)->open();
    return Outcome::success();
}
