// The metered and shared-meter batches of the generation window: working rows from the houses'
// current readings or the item's common meters, usage and amounts, the apportionment of a
// meter's cost among its households, and the saves that move the readings forward.
#include "billing/fee_batch.h"

#include "billing/current_readings.h"
#include "billing/working_values.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QSet>

#include <cmath>
#include <cstdlib>

namespace {

// Used as one prepared statement for a whole batch, with each named parameter bound again for
// every row.
const QString kInsertMeteredRow = QStringLiteral(
    "insert into [临时物业费有表] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[表编号],[上次读数],[本次读数],[本次用量],"
    "[单价],[应交费用],[上次日期],[本次日期],[交费限期],[编号]) values(:ssxq,:ssly,:mph,:yzxm,:bbh,:scds,:bcds,:bcyl,"
    ":dj,:yjfy,:scrq,:bcrq,:jfxq,:bh)");

// Share rows carry only 本次日期 and the deadline, with no start date, which is why saveMeteredKinds
// uses 本次日期 for both ends of the period.
const QString kInsertShareRow = QStringLiteral(
    "insert into [临时公摊费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[表编号],[分摊金额],[本次分摊量],[本次日期],"
    "[交费限期]) values(:ssxq,:ssly,:mph,:yzxm,:bbh,:ftje,:ftl,:bcrq,:jfxq)");

const QString kInsertMeterRow = QStringLiteral(
    "insert into [临时公摊费] ([公表名称],[分摊户数],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],"
    "[交费限期]) values(:gbmc,:fths,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq)");

// The same columns as the working meter row plus 档案名称, which ties the stored meter to its ledger
// and lets a later save or delete find it.
const QString kInsertSavedMeter = QStringLiteral(
    "insert into [物业公摊费] ([公表名称],[分摊户数],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],"
    "[交费限期],[档案名称]) values(:gbmc,:fths,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq,:damc)");

// Runs a query for a single value. Callers that must tell a missing row from a real value test
// isValid() on the result; the others convert it directly.
QVariant firstValue(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params) {
    Statement st(conn, sql);
    for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
    return st.scalar();
}

using working_values::numberOrZero;
using working_values::workingNumber;

// Gives readings and quantities the same two-decimal text everywhere they are written to a working
// table.
QString reading(double v) { return formatFixed(v, 2); }

// The meter rows of a shared-meter batch, as numbers.
struct MeterRow {
    // The number that links a meter to its shares: apportion compares it with 表编号 in the share
    // rows.
    QString meter;
    qlonglong households = 0;
    double previous = 0, current = 0;
    // Always computed from the readings and the price, never taken from the usage and cost columns
    // of the working table.
    MeteredCharge charge;
    FeePeriod dates;
};

// Reads all meter rows or none. The first bad reading or date puts its message into refusal and
// returns an empty list; since an empty table also gives an empty list, callers have to test
// refusal and not the size.
std::vector<MeterRow> readMeterRows(const Dataset& ds, double price, Outcome* refusal) {
    std::vector<MeterRow> rows;
    for (int i = 0; i < ds.recordCount(); ++i) {
        const std::optional<double> previous = workingNumber(ds.value(i, QStringLiteral("上次读数")));
        const std::optional<double> current = workingNumber(ds.value(i, QStringLiteral("本次读数")));
        if (!previous || !current) {
            *refusal = Outcome::error(!previous ? scwyf_text::kPreviousNotNumber : scwyf_text::kReadingNotNumber,
                                      scwyf_controls::kWorkGrid);
            return {};
        }
        auto text = [&](const char* f) { return ds.value(i, QString::fromUtf8(f)).toString(); };
        const FeePeriod dates{text("上次日期"), text("本次日期"), text("交费限期")};
        if (!isRealPeriod(dates)) {
            *refusal = Outcome::error(scwyf_text::kDateNotValid, scwyf_controls::kWorkGrid);
            return {};
        }
        // Both readings are rounded before the charge is computed, so the usage equals the
        // difference of the readings as they are saved and shown.
        const double from = roundTo(*previous, 2), to = roundTo(*current, 2);
        rows.push_back({text("公表名称"), ds.value(i, QStringLiteral("分摊户数")).toLongLong(), from, to,
                        meteredCharge(from, to, price), dates});
    }
    *refusal = Outcome::success();
    return rows;
}

}  // namespace

// The usage is rounded before it is multiplied, so the amount can be rechecked from the printed
// figures: 120.50 less 100.25 is 20.25, and at a price of 3.20 that makes 64.80. A current reading
// below the previous one is not refused here; it gives a negative usage and a negative amount.
MeteredCharge meteredCharge(double previous, double current, double price) {
    const double usage = roundTo(current - previous, 2);
    return {usage, roundMoney(usage * price)};
}

// Splits in whole fen so that the shares of all positions add up to the cost exactly. The first
// positions each take one fen of the remainder: 10.00 among 3 households gives a base of 333 fen
// with 1 left, so position 0 pays 3.34 and positions 1 and 2 pay 3.33. The result follows the
// order of positions, which may cover only some households; a position outside the range, such as
// -1, gets the plain base. No households gives an empty result.
std::vector<Money> splitEvenly(Money cost, int households, const std::vector<int>& positions) {
    std::vector<Money> out;
    if (households <= 0) return out;
    const qint64 base = cost.fen() / households;        // truncated toward zero
    const qint64 left = cost.fen() - base * households;  // same sign as the cost, |left| < households
    // For a negative cost the spare fen are negative as well: -10.00 among 3 gives -333 with -1
    // left, so position 0 takes -334.
    const qint64 step = left < 0 ? -1 : 1;
    for (int at : positions) {
        const bool takesAFen = at >= 0 && at < households && at < std::abs(left);
        out.push_back(Money::fromFen(base + (takesAFen ? step : 0)));
    }
    return out;
}

// The first entry is the prompt and real buildings start at index 1, which checkBuildingChosen
// relies on.
QStringList FeeBatch::buildingNames(const QString& estateName) const {
    // Remains in use when the estate is not found; the building query then runs with this
    // placeholder code and normally leaves only the prompt.
    QString code = QStringLiteral("abc");
    Statement st(conn(), QStringLiteral("select [小区编号] from [小区信息] where [小区名称]=:xqmc"));
    st.bind(QStringLiteral("xqmc"), estateName);
    if (st.step()) code = st.value(0).toString();
    return QStringList{scwyf_text::kChooseBuilding} +
           readTexts(conn(), QStringLiteral("select [楼宇名称] from [楼宇信息] where [小区编号]=:xqbh"), {{"xqbh", code}});
}

// Checks in the order in which the operator chooses, item, then estate, then building, and reports
// only the first gap. Index 0 is the prompt line and a negative index means no selection, so both
// count as not chosen.
Outcome FeeBatch::checkBuildingChosen(int estateIndex, int buildingIndex) const {
    const Outcome item = checkItemChosen();
    if (!item.ok) return item;
    if (estateIndex <= 0) return Outcome::warning(scwyf_text::kChooseEstateName, scwyf_controls::kEstateBox);
    if (buildingIndex <= 0) return Outcome::warning(scwyf_text::kChooseBuildingName, scwyf_controls::kBuildingBox);
    return Outcome::success();
}

// Builds the rows in memory without writing anything. Houses come from two sources, first every
// occupied house when the item is assigned to the whole building, then the houses assigned one by
// one. With copyLast the price comes from the house's most recent fee row for this item, and falls
// back to the item's price when there is none.
std::vector<MeteredWorkingRow> FeeBatch::meteredRows(const FeePeriod& period, const QString& estate,
                                                     const QString& building, bool copyLast) const {
    std::vector<MeteredWorkingRow> rows;
    const QString buildingCode =
        firstValue(conn(), QStringLiteral("select [楼宇编号] from [楼宇信息] where [楼宇名称]=:lymc"), {{"lymc", building}})
            .toString();
    // An item assigned to the building and to one of its houses as well lists that house once.
    QSet<QString> listed;
    auto add = [&](const QString& house, const QString& owner) {
        if (listed.contains(house)) return;
        listed.insert(house);
        // The reading left by the last save becomes the start of this period. A house without a
        // stored reading starts from 0.
        const double previous =
            numberOrZero(firstValue(conn(), QStringLiteral("select [当前表读数] from [费项当前读数]"
                                                           " where [门牌号]=:mph and [费项编号]=:fxbh"),
                                    {{"mph", house}, {"fxbh", code_}}));
        double price = roundPrice(price_);
        if (copyLast) {
            // The highest 编号 is taken as the latest row, so only the first result is read.
            Statement last(conn(), QStringLiteral("select [单位价格] from [物业费明细] where [门牌号]=:mph and [费项名称]=:fxmc"
                                                  " order by [编号] DESC"));
            last.bind(QStringLiteral("mph"), house);
            last.bind(QStringLiteral("fxmc"), item_);
            if (last.step()) price = roundPrice(numberOrZero(last.value(0)));
        }
        // The current reading starts equal to the previous one, so usage and amount are 0 until a
        // reading is entered. The closing 0 is the row id, as nothing has been stored in the fee
        // table yet.
        rows.push_back({estate, building, house, owner, house + QStringLiteral("_") + code_, previous, previous, 0, price,
                        0, period, 0});
    };
    if (hasRow(conn(), QStringLiteral("select * from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=:fxbh"),
               {{"lybh", buildingCode}, {"fxbh", code_}})) {
        Statement houses(conn(), QStringLiteral("select [门牌号],[业主名称] from [房屋信息] where [楼宇编号]=:lybh"));
        houses.bind(QStringLiteral("lybh"), buildingCode);
        // A house without an owner name has nobody to bill and is left out; the individually
        // assigned houses below follow the same rule.
        while (houses.step())
            if (!houses.value(1).toString().isEmpty()) add(houses.value(0).toString(), houses.value(1).toString());
    }
    Statement assigned(conn(), QStringLiteral("select [门牌号] from [房屋物业费] where [楼宇编号]=:lybh and [费项编号]=:fxbh"));
    assigned.bind(QStringLiteral("lybh"), buildingCode);
    assigned.bind(QStringLiteral("fxbh"), code_);
    while (assigned.step()) {
        const QString house = assigned.value(0).toString();
        Statement read(conn(), QStringLiteral("select [业主名称] from [房屋信息] where [门牌号]=:mph"));
        read.bind(QStringLiteral("mph"), house);
        if (read.step() && !read.value(0).toString().isEmpty()) add(house, read.value(0).toString());
    }
    return rows;
}

// Replaces the whole metered working table, so unsaved rows in it are lost. The rows are computed
// before the transaction opens, which then holds only the delete and the inserts.
void FeeBatch::generateMetered(const FeePeriod& period, const QString& estate, const QString& building, bool copyLast) {
    const std::vector<MeteredWorkingRow> rows = meteredRows(period, estate.trimmed(), building.trimmed(), copyLast);
    {
        Transaction t(conn());
        runSql(conn(), QStringLiteral("delete from [临时物业费有表]"));
        Statement insert(conn(), kInsertMeteredRow);
        for (const MeteredWorkingRow& r : rows) {
            // The statement is reused, so it has to be reset before the next set of values is
            // bound.
            insert.reset();
            insert.bind(QStringLiteral("ssxq"), r.estate);
            insert.bind(QStringLiteral("ssly"), r.building);
            insert.bind(QStringLiteral("mph"), r.house);
            insert.bind(QStringLiteral("yzxm"), r.owner);
            insert.bind(QStringLiteral("bbh"), r.meter);
            insert.bind(QStringLiteral("scds"), reading(r.previous));
            insert.bind(QStringLiteral("bcds"), reading(r.current));
            insert.bind(QStringLiteral("bcyl"), reading(0));
            insert.bind(QStringLiteral("dj"), formatPrice(r.price));
            insert.bind(QStringLiteral("yjfy"), formatMoney(0));
            insert.bind(QStringLiteral("scrq"), r.dates.start);
            insert.bind(QStringLiteral("bcrq"), r.dates.end);
            insert.bind(QStringLiteral("jfxq"), r.dates.deadline);
            insert.bind(QStringLiteral("bh"), 0);
            insert.exec();
        }
        t.commit();
    }
    // Reopened after the commit so that the grid loads the new rows.
    dm_.ADODS_tmpwyfyb->close();
    dm_.ADODS_tmpwyfyb->open();
    // Marks the rows as belonging to no ledger yet. The next save therefore takes and checks the
    // name the operator types, and saving a single row stays disabled.
    newLedger_ = true;
    ledgerName_.clear();
}

// Reads one working row and recomputes its usage and amount from the readings and price, so stale
// figures in the grid are never passed on. Generation, the full save and the single-row save thus
// agree on the arithmetic. On a bad value refusal holds the message and the result is empty.
std::optional<MeteredWorkingRow> FeeBatch::meteredWorkingRow(int i, Outcome* refusal) const {
    const Dataset* ds = dm_.ADODS_tmpwyfyb;
    auto text = [&](const char* f) { return ds->value(i, QString::fromUtf8(f)).toString(); };
    const std::optional<double> previous = workingNumber(ds->value(i, QStringLiteral("上次读数")));
    const std::optional<double> current = workingNumber(ds->value(i, QStringLiteral("本次读数")));
    const std::optional<double> price = workingNumber(ds->value(i, QStringLiteral("单价")));
    const FeePeriod dates{text("上次日期"), text("本次日期"), text("交费限期")};
    // Only the first problem is reported, in the order previous reading, current reading, price,
    // dates. An empty text means that the row is good.
    const QString bad = !previous              ? scwyf_text::kPreviousNotNumber
                        : !current             ? scwyf_text::kReadingNotNumber
                        : !price               ? scwyf_text::kPriceNotNumber
                        : !isRealPeriod(dates) ? scwyf_text::kDateNotValid
                                               : QString();
    if (!bad.isEmpty()) {
        // Makes the faulty row current, so the operator lands on the row the message is about.
        dm_.ADODS_tmpwyfyb->moveTo(i);
        *refusal = Outcome::error(bad, scwyf_controls::kWorkGrid);
        return std::nullopt;
    }
    MeteredWorkingRow r{text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), text("表编号"),
                        roundTo(*previous, 2), roundTo(*current, 2), 0, roundPrice(*price), 0, dates,
                        ds->value(i, QStringLiteral("编号")).toLongLong()};
    const MeteredCharge charge = meteredCharge(r.previous, r.current, r.price);
    r.usage = charge.usage;
    r.amount = charge.amount;
    *refusal = Outcome::success();
    return r;
}

// Stops at the first bad row and returns no rows at all. An empty working table also gives an
// empty list, but with refusal set to success, so callers check refusal.
std::vector<MeteredWorkingRow> FeeBatch::readMeteredWorkingRows(Outcome* refusal) const {
    std::vector<MeteredWorkingRow> rows;
    for (int i = 0; i < dm_.ADODS_tmpwyfyb->recordCount(); ++i) {
        std::optional<MeteredWorkingRow> r = meteredWorkingRow(i, refusal);
        if (!r) return {};
        rows.push_back(std::move(*r));
    }
    *refusal = Outcome::success();
    return rows;
}

// Reads and checks every row before writing any, so one bad reading leaves the table's usage and
// amount columns as they were.
Outcome FeeBatch::recomputeMetered() {
    Outcome refusal;
    const std::vector<MeteredWorkingRow> rows = readMeteredWorkingRows(&refusal);
    if (!refusal.ok) return refusal;
    Dataset* ds = dm_.ADODS_tmpwyfyb;
    const int usageCol = ds->fieldIndex(QStringLiteral("本次用量"));
    const int amountCol = ds->fieldIndex(QStringLiteral("应交费用"));
    const int current = ds->currentIndex();
    try {
        Transaction t(conn());
        for (int i = 0; i < int(rows.size()); ++i) {
            ds->setValue(i, usageCol, reading(rows[size_t(i)].usage));
            ds->setValue(i, amountCol, formatMoney(rows[size_t(i)].amount));
        }
        t.commit();
    } catch (...) {
        // The transaction was declared inside the try block and has already ended when this
        // handler runs. Reopening drops the values written to the dataset so far and loads the
        // table's own rows before the error travels on.
        ds->reopen();
        throw;
    }
    // Puts the operator back on the row that was current before the columns were rewritten.
    ds->moveTo(current);
    return Outcome::success();
}

// Does for the common meters what recomputeMetered does for houses, except that one item price
// applies to all meters instead of a price per row. apportion runs it first, because the shares
// are cut from the costs written here.
Outcome FeeBatch::recomputeMeters() {
    Dataset* ds = dm_.ADODS_tmpgtf;
    Outcome refusal;
    const std::vector<MeterRow> rows = readMeterRows(*ds, price_, &refusal);
    if (!refusal.ok) return refusal;
    const int usageCol = ds->fieldIndex(QStringLiteral("本次用量"));
    const int costCol = ds->fieldIndex(QStringLiteral("应交费用"));
    try {
        Transaction t(conn());
        for (int i = 0; i < int(rows.size()); ++i) {
            ds->setValue(i, usageCol, reading(rows[size_t(i)].charge.usage));
            ds->setValue(i, costCol, formatMoney(rows[size_t(i)].charge.amount));
        }
        t.commit();
    } catch (...) {
        ds->reopen();
        throw;
    }
    ds->first();
    return Outcome::success();
}

// Fills two linked working tables, one row per common meter of the item and one per household that
// has an owner. Amounts and quantities start at 0; they are filled by apportion once readings have
// been entered.
void FeeBatch::generateShared(const FeePeriod& period) {
    {
        Transaction t(conn());
        runSql(conn(), QStringLiteral("delete from [临时公摊费]"));
        runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        Statement meters(conn(), QStringLiteral("select [公表编号] from [公表信息] where [费用名称]=:fymc"));
        meters.bind(QStringLiteral("fymc"), item_);
        // The meter numbers are collected completely before the loop, so no query over the meters
        // is still being stepped while rows are inserted.
        QStringList numbers;
        while (meters.step()) numbers << meters.value(0).toString();
        Statement share(conn(), kInsertShareRow);
        Statement meterRow(conn(), kInsertMeterRow);
        for (const QString& meter : numbers) {
            Statement users(conn(), QStringLiteral("select [门牌号],[业主姓名],[表号] from [公表用户] where [表号]=:bh"
                                                   " order by [门牌号]"));
            users.bind(QStringLiteral("bh"), meter);
            while (users.step()) {
                const QString owner = users.value(1).toString();
                // A user without an owner name gets no share row, yet is still counted in the
                // meter's households below. Its part of the cost is therefore not shifted onto the
                // others.
                if (owner.isEmpty()) continue;
                const QString house = users.value(0).toString();
                // Placeholder names that stay in the row when the house, its estate or its
                // building cannot be found, so the share is still listed.
                QString estate = QStringLiteral("abc"), building = QStringLiteral("abc");
                Statement h(conn(), QStringLiteral("select [小区编号],[楼宇编号] from [房屋信息] where [门牌号]=:mph"));
                h.bind(QStringLiteral("mph"), house);
                if (h.step()) {
                    const QVariant e = firstValue(conn(), QStringLiteral("select [小区名称] from [小区信息] where [小区编号]=:xqbh"),
                                                  {{"xqbh", h.value(0).toString()}});
                    const QVariant b = firstValue(conn(), QStringLiteral("select [楼宇名称] from [楼宇信息] where [楼宇编号]=:lybh"),
                                                  {{"lybh", h.value(1).toString()}});
                    if (e.isValid()) estate = e.toString();
                    if (b.isValid()) building = b.toString();
                }
                share.reset();
                share.bind(QStringLiteral("ssxq"), estate);
                share.bind(QStringLiteral("ssly"), building);
                share.bind(QStringLiteral("mph"), house);
                share.bind(QStringLiteral("yzxm"), owner);
                share.bind(QStringLiteral("bbh"), users.value(2).toString());
                share.bind(QStringLiteral("ftje"), formatMoney(0));
                share.bind(QStringLiteral("ftl"), reading(0));
                share.bind(QStringLiteral("bcrq"), period.end);
                share.bind(QStringLiteral("jfxq"), period.deadline);
                share.exec();
            }
            // Counts the meter's users directly and not the share rows inserted above. The divisor
            // is thus the full number of households: with 3 users of whom 1 has no owner, there
            // are 2 share rows but each pays a third.
            const qlonglong households =
                firstValue(conn(), QStringLiteral("select count([门牌号]) from [公表用户] where [表号]=:bh"), {{"bh", meter}})
                    .toLongLong();
            const double previous = numberOrZero(firstValue(
                conn(), QStringLiteral("select [公表读数] from [公表信息] where [公表编号]=:gbbh"), {{"gbbh", meter}}));
            meterRow.reset();
            meterRow.bind(QStringLiteral("gbmc"), meter);
            meterRow.bind(QStringLiteral("fths"), households);
            // Both readings start from the meter's stored value, so an untouched meter shows no
            // usage.
            meterRow.bind(QStringLiteral("scds"), reading(previous));
            meterRow.bind(QStringLiteral("bcds"), reading(previous));
            meterRow.bind(QStringLiteral("bcyl"), reading(0));
            meterRow.bind(QStringLiteral("yjfy"), formatMoney(0));
            meterRow.bind(QStringLiteral("scrq"), period.start);
            meterRow.bind(QStringLiteral("bcrq"), period.end);
            meterRow.bind(QStringLiteral("jfxq"), period.deadline);
            meterRow.exec();
        }
        t.commit();
    }
    dm_.ADODS_tmpgtf->close();
    dm_.ADODS_tmpgtf->open();
    // A filter set for one meter would hide the new shares of the others.
    dm_.ADODS_tmpgtfmx->clearFilter();
    dm_.ADODS_tmpgtfmx->close();
    dm_.ADODS_tmpgtfmx->open();
    newLedger_ = true;
    ledgerName_.clear();
}

// Divides each meter's cost and usage among its share rows. The costs are recomputed from the
// readings first, so the split never works with figures older than the last reading. Running it
// again overwrites amounts the operator has set by hand.
Outcome FeeBatch::apportion() {
    Dataset* meters = dm_.ADODS_tmpgtf;
    if (category_ != scwyf_text::kSharedRoot || !meters->isOpen() || meters->recordCount() == 0) return Outcome::stop();
    const Outcome recomputed = recomputeMeters();
    if (!recomputed.ok) return recomputed;
    Dataset* shares = dm_.ADODS_tmpgtfmx;
    if (!shares->isOpen() || shares->recordCount() == 0) return Outcome::stop();
    // The loops below go through the visible rows, so shares hidden by a meter filter would keep
    // their old amounts.
    shares->clearFilter();

    const int meterCol = shares->fieldIndex(QStringLiteral("表编号"));
    const int houseCol = shares->fieldIndex(QStringLiteral("门牌号"));
    const int amountCol = shares->fieldIndex(QStringLiteral("分摊金额"));
    const int quantityCol = shares->fieldIndex(QStringLiteral("本次分摊量"));
    try {
        Transaction t(conn());
        for (int m = 0; m < meters->recordCount(); ++m) {
            const QString meter = meters->value(m, QStringLiteral("公表名称")).toString();
            // The first meter row of a number is the one its shares follow.
            bool seen = false;
            for (int k = 0; k < m && !seen; ++k) seen = meters->value(k, QStringLiteral("公表名称")).toString() == meter;
            // If a meter number appears twice, a second pass would overwrite the shares already
            // computed from the first row.
            if (seen) continue;
            const int households = int(meters->value(m, QStringLiteral("分摊户数")).toLongLong());
            // Without households there is nothing to divide by, so the shares of this meter stay
            // as they are.
            if (households == 0) continue;
            const double usage = numberOrZero(meters->value(m, QStringLiteral("本次用量")));
            const Money cost = Money::fromDouble(numberOrZero(meters->value(m, QStringLiteral("应交费用"))));
            // Each share row is the household at its place among all the meter's users.
            const QStringList users = readTexts(
                conn(), QStringLiteral("select [门牌号] from [公表用户] where [表号]=:bh order by [门牌号]"), {{"bh", meter}});
            // Marks the places already given out. A house that uses the meter twice then gets two
            // different places, for example 0 and 1, and cannot take the same spare fen twice.
            std::vector<bool> placed(size_t(users.size()), false);
            std::vector<int> mine, positions;
            for (int i = 0; i < shares->recordCount(); ++i) {
                if (shares->value(i, meterCol).toString() != meter) continue;
                mine.push_back(i);
                const QString house = shares->value(i, houseCol).toString();
                // Stays -1 when the house is no longer among the meter's users; splitEvenly then
                // gives it the base amount without a spare fen.
                int at = -1;  // a house listed twice takes its next place
                for (int u = 0; u < int(users.size()) && at < 0; ++u)
                    if (!placed[size_t(u)] && users[u] == house) at = u;
                if (at >= 0) placed[size_t(at)] = true;
                positions.push_back(at);
            }
            const std::vector<Money> amounts = splitEvenly(cost, households, positions);
            // Each row gets the same rounded quantity. Unlike the money it is not evened out: a
            // usage of 10 among 3 households shows 3.33 each, 9.99 in total.
            const QString quantity = reading(usage / households);
            for (size_t j = 0; j < mine.size(); ++j) {
                shares->setValue(mine[j], amountCol, amounts[j].toString());
                shares->setValue(mine[j], quantityCol, quantity);
            }
        }
        t.commit();
    } catch (...) {
        // Some share rows may have been changed before the failure, so the dataset is loaded again
        // from the table.
        shares->reopen();
        throw;
    }
    shares->first();
    return Outcome::success();
}

bool FeeBatch::hasShareRows() const {
    const Dataset* ds = dm_.ADODS_tmpgtfmx;
    return ds->isOpen() && ds->recordCount() > 0;
}

// Overrides the current share by hand. The other shares are not rebalanced, and saveMeteredKinds
// stores the values as they stand, so the shares may no longer add up to the meter's cost.
void FeeBatch::setCurrentShare(double quantity, Money amount) {
    if (!hasShareRows()) return;
    Dataset* ds = dm_.ADODS_tmpgtfmx;
    ds->edit();
    ds->setField(QStringLiteral("本次分摊量"), reading(quantity));
    ds->setField(QStringLiteral("分摊金额"), amount.toString());
    ds->post();
}

// Returns an empty result when there is no share to show, so the caller need not test hasShareRows
// first.
std::optional<FeeBatch::ShareView> FeeBatch::currentShare() const {
    if (!hasShareRows()) return std::nullopt;
    const Dataset* ds = dm_.ADODS_tmpgtfmx;
    return ShareView{ds->field(QStringLiteral("所属楼宇")).toString(), ds->field(QStringLiteral("门牌号")).toString(),
                     ds->field(QStringLiteral("业主姓名")).toString(),
                     numberOrZero(ds->field(QStringLiteral("本次分摊量"))),
                     Money::fromDouble(numberOrZero(ds->field(QStringLiteral("分摊金额"))))};
}

// Gives the reading dialog the current row as text, or nothing unless the batch is metered and has
// rows.
std::optional<FeeBatch::ReadingView> FeeBatch::currentReading() const {
    const Dataset* ds = dm_.ADODS_tmpwyfyb;
    if (kind() != BatchKind::Metered || !ds->isOpen() || ds->recordCount() == 0) return std::nullopt;
    auto text = [&](const char* f) { return ds->field(QString::fromUtf8(f)).toString(); };
    auto number = [&](const char* f) {
        const QVariant v = ds->field(QString::fromUtf8(f));
        const std::optional<double> d = workingNumber(v);
        // A value that is not a number is shown as it was typed, so the operator can see and
        // correct it.
        return d ? reading(*d) : v.toString();
    };
    // The dates are cut to ten characters, the length of a yyyy-mm-dd date, which drops any time
    // part.
    return ReadingView{text("表编号"), text("所属楼宇"), text("业主姓名"), text("门牌号"), text("上次日期").left(10),
                       text("本次日期").left(10), text("交费限期").left(10), number("上次读数"), number("本次读数")};
}

// Stores the dialog's values and then moves by step, so 1 goes on to the next row, -1 goes back
// and 0 stays. Usage and amount are not touched here; they follow when recomputeMetered or a save
// reads the row.
void FeeBatch::writeReading(const QString& thisDate, const QString& deadline, const QString& previous,
                            const QString& current, int step) {
    Dataset* ds = dm_.ADODS_tmpwyfyb;
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    // A blank reading is stored as 0. Other text is stored trimmed but unchecked, and
    // meteredWorkingRow refuses it later if it is not a number.
    auto orZero = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t.trimmed(); };
    ds->edit();
    ds->setField(QStringLiteral("本次日期"), thisDate);
    ds->setField(QStringLiteral("交费限期"), deadline);
    ds->setField(QStringLiteral("上次读数"), orZero(previous));
    ds->setField(QStringLiteral("本次读数"), orZero(current));
    ds->post();
    ds->moveTo(ds->currentIndex() + step);
}

// Shows the shares of one meter. A null string removes the filter, whereas an empty but non-null
// string is a real filter that matches only rows without a meter number.
void FeeBatch::filterShares(const QString& meter) {
    Dataset* ds = dm_.ADODS_tmpgtfmx;
    if (!ds->isOpen()) return;
    if (meter.isNull()) {
        ds->clearFilter();
        return;
    }
    ds->setFilter([meter](const Dataset& d, const Dataset::Row& row) {
        return row.value(d.fieldIndex(QStringLiteral("表编号"))).toString() == meter;
    });
}

// Saves either kind in three stages: read and check all working rows, settle the ledger name, then
// write everything in one transaction. Any refusal returns before the transaction starts. Shared
// batches store meter rows as well as household fee rows; metered batches store only fee rows.
Outcome FeeBatch::saveMeteredKinds(const QString& ledgerName, const QString& remarks) {
    const bool shared = kind() == BatchKind::Shared;
    Outcome refusal;
    std::vector<MeteredWorkingRow> metered;
    std::vector<MeterRow> meterRows;
    std::vector<FeeRowValues> feeRows;
    if (shared) {
        meterRows = readMeterRows(*dm_.ADODS_tmpgtf, price_, &refusal);
        if (!refusal.ok) return refusal;
        Dataset* shares = dm_.ADODS_tmpgtfmx;
        // Shares hidden by a meter filter would be missing from the saved ledger.
        shares->clearFilter();
        for (int i = 0; i < shares->recordCount(); ++i) {
            auto text = [&](const char* f) { return shares->value(i, QString::fromUtf8(f)).toString(); };
            const std::optional<double> quantity = workingNumber(shares->value(i, QStringLiteral("本次分摊量")));
            const std::optional<double> amount = workingNumber(shares->value(i, QStringLiteral("分摊金额")));
            // A quantity or amount that is not a number is saved as 0, while a bad date stops the
            // save.
            const double q = quantity.value_or(0);
            const FeePeriod dates{text("本次日期"), text("本次日期"), text("交费限期")};
            if (!isRealPeriod(dates)) {
                shares->moveTo(i);
                return Outcome::error(scwyf_text::kDateNotValid, scwyf_controls::kShareGrid);
            }
            // A household has no reading of its own on a common meter, so its quantity fills the
            // places where a metered row has the previous reading, the current reading and the
            // usage.
            feeRows.push_back({text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), text("表编号"), 1, 1,
                               roundPrice(price_), q, q, q, roundMoney(amount.value_or(0)), dates});
        }
    } else {
        metered = readMeteredWorkingRows(&refusal);
        if (!refusal.ok) return refusal;
        for (const MeteredWorkingRow& r : metered)
            feeRows.push_back({r.estate, r.building, r.house, r.owner, r.meter, 1, 1, r.price, r.previous, r.current,
                               r.usage, r.amount, r.dates});
    }

    // A new ledger takes the typed name. An edited one keeps the name it was opened under and
    // ignores the argument, so the name check applies to new ledgers only.
    const QString name = newLedger_ ? ledgerName.trimmed() : ledgerName_;
    if (newLedger_) {
        const Outcome check = checkLedgerName(name);
        if (!check.ok) return check;
    }
    {
        Transaction t(conn());
        // The meter rows of an edited ledger are written again in full below; without this delete
        // each save would add a second set.
        if (shared && !newLedger_)
            runSql(conn(), QStringLiteral("delete from [物业公摊费] where [档案名称]=:damc"), {{"damc", name}});
        writeLedgerAndRows(name, remarks, feeRows);
        if (shared) {
            for (const MeterRow& m : meterRows) {
                runSql(conn(), kInsertSavedMeter,
                       {{"gbmc", m.meter}, {"fths", m.households}, {"scds", m.previous}, {"bcds", m.current},
                        {"bcyl", m.charge.usage}, {"yjfy", m.charge.amount}, {"scrq", m.dates.start},
                        {"bcrq", m.dates.end}, {"jfxq", m.dates.deadline}, {"damc", name}});
                // A new ledger always moves the meter's stored reading forward. An edited one does
                // so only if laterMeterReading finds nothing later: if a later ledger has already
                // brought the meter to 150, correcting an older one to 120 must not set it back,
                // or the next batch would charge those 30 units again.
                if (newLedger_ || !current_readings::laterMeterReading(conn(), name, m.meter))
                    runSql(conn(),
                           QStringLiteral("update [公表信息] set [公表读数]=:gbds where [公表编号]=:gbbh and [费用名称]=:fymc"),
                           {{"gbds", m.current}, {"gbbh", m.meter}, {"fymc", item_}});
            }
            // The working rows are emptied in the same transaction as the save, so a failed save
            // leaves them for another try.
            runSql(conn(), QStringLiteral("delete from [临时公摊费]"));
            runSql(conn(), QStringLiteral("delete from [临时公摊费明细]"));
        } else {
            // The same rule as for common meters, applied to each house's own reading.
            for (const MeteredWorkingRow& r : metered)
                if (newLedger_ || !current_readings::laterHouseReading(conn(), name, item_, r.house))
                    current_readings::writeHouseReading(conn(), r.house, code_, r.current);
            runSql(conn(), QStringLiteral("delete from [临时物业费有表]"));
        }
        t.commit();
    }
    // Set only after the commit, so a failed save does not leave the batch carrying a ledger name
    // that was never stored.
    ledgerName_ = name;
    if (shared) {
        // The working tables are empty now, and reopening both levels clears the saved rows from
        // the grids.
        for (Dataset* ds : {dm_.ADODS_tmpgtf, dm_.ADODS_tmpgtfmx}) {
            ds->close();
            ds->open();
        }
    } else {
        dm_.ADODS_tmpwyfyb->close();
        dm_.ADODS_tmpwyfyb->open();
    }
    return Outcome::success();
}
