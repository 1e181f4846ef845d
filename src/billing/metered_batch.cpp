#include "billing/metered_batch.h"

#include "billing/abnormal_readings.h"
#include "billing/batch_ledger.h"
#include "billing/billing_datasets.h"
#include "books/fee_rows.h"
#include "estate/current_readings.h"
#include "common/audit_log.h"
#include "billing/working_values.h"
#include "estate/estate_lookups.h"
#include "estate/fee_items.h"
#include "estate/house_facts.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QSet>

namespace {

// Columns and placeholders pair up by position, so a new column needs its placeholder at the same
// place. generate binds the placeholders itself except :ssxq, :ssly, :mph and :yzxm, which it
// leaves to bindHouse.
const QString kInsertMeteredRow = QStringLiteral(
    "insert into [临时物业费有表] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[表编号],[上次读数],[本次读数],[本次用量],"
    "[单价],[应交费用],[上次日期],[本次日期],[交费限期],[编号]) values(:ssxq,:ssly,:mph,:yzxm,:bbh,:scds,:bcds,:bcyl,"
    ":dj,:yjfy,:scrq,:bcrq,:jfxq,:bh)");

using working_values::workingNumber;

QString reading(double v) { return formatFixed(v, 2); }

}  // namespace

// The difference of two doubles can carry a binary tail, so it is rounded before pricing: 112.35 −
// 100.10 becomes 12.25, and at a price of 3.2 the amount is 39.20. Pricing the raw difference
// could give an amount that does not match the usage stored beside it.
MeteredCharge meteredCharge(double previous, double current, UnitPrice price) {
    const double usage = roundTo(current - previous, 2);
    return {usage, price.times(usage)};
}

Connection& MeteredBatch::conn() const { return dm_.mainADOC; }

QStringList MeteredBatch::buildingNames(const QString& estateName) const {
    // An estate name without a code still goes through the building lookup, with "abc" as its
    // code. The prompt is put in front of whatever comes back, so index 0 is never a building.
    const QString code = estate_lookups::estateCode(conn(), estateName).value_or(QStringLiteral("abc"));
    return QStringList{scwyf_text::kChooseBuilding} + estate_lookups::buildingNamesOf(conn(), code);
}

std::vector<MeteredWorkingRow> MeteredBatch::rows(const FeePeriod& period, const QString& estate,
                                                  const QString& building, bool copyLast) const {
    std::vector<MeteredWorkingRow> rows;
    const QString buildingCode = estate_lookups::buildingCode(conn(), building).value_or(QString());
    fee_rows::LastRows last(conn(), item_.item);
    // An item assigned to the building and to one of its houses as well lists that house once.
    QSet<QString> listed;
    auto add = [&](const QString& house, const QString& owner) {
        if (listed.contains(house)) return;
        listed.insert(house);
        const double previous = current_readings::houseReading(conn(), house, item_.code);
        UnitPrice price = item_.price;
        if (copyLast) {
            if (const std::optional<fee_rows::LastRows::Terms> terms = last.ofHouse(house)) price = terms->price;
        }
        rows.push_back({estate, building, house, owner, house + QStringLiteral("_") + item_.code, previous, previous, 0,
                        price, Money(), period, 0, std::nullopt});
    };
    if (fee_items::buildingPays(conn(), buildingCode, item_.code)) {
        for (const HouseFacts& h : house_facts::ofBuilding(conn(), buildingCode))
            if (!h.owner.isEmpty()) add(h.number, h.owner);
    }
    for (const QString& house : fee_items::housesOfBuildingPaying(conn(), buildingCode, item_.code)) {
        const QString owner = estate_lookups::ownerName(conn(), house).value_or(QString());
        if (!owner.isEmpty()) add(house, owner);
    }
    return rows;
}

void MeteredBatch::generate(const FeePeriod& period, const QString& estate, const QString& building, bool copyLast) {
    const std::vector<MeteredWorkingRow> rows = this->rows(period, estate.trimmed(), building.trimmed(), copyLast);
    Statement insert(conn(), kInsertMeteredRow);
    insert.bind(QStringLiteral("bcyl"), reading(0));
    insert.bind(QStringLiteral("yjfy"), Money().toString());
    insert.bind(QStringLiteral("bh"), 0);
    batch_ledger::refillWorkingRows(conn(), QStringLiteral("delete from [临时物业费有表]"), insert, rows.size(),
                                    [&](std::size_t i) {
        const MeteredWorkingRow& r = rows[i];
        batch_ledger::bindHouse(insert, r.estate, r.building, r.house, r.owner);
        insert.bind(QStringLiteral("bbh"), r.meter);
        insert.bind(QStringLiteral("scds"), reading(r.previous));
        insert.bind(QStringLiteral("bcds"), reading(r.current));
        insert.bind(QStringLiteral("dj"), r.price.toString());
        insert.bind(QStringLiteral("scrq"), r.dates.start);
        insert.bind(QStringLiteral("bcrq"), r.dates.end);
        insert.bind(QStringLiteral("jfxq"), r.dates.deadline);
    });
    ADODS_tmpwyfyb(dm_)->close();
    ADODS_tmpwyfyb(dm_)->open();
    confirmed_.clear();
    item_.enterNewMode();
}

Outcome MeteredBatch::recordReplacement(const QString& oldFinal, const QString& newFirst, const QString& date) {
    const Dataset* ds = ADODS_tmpwyfyb(dm_);
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    const double previous = workingNumber(ds->field(QStringLiteral("上次读数"))).value_or(0);
    const Outcome checked = meter_changes::checkReplacement(previous, oldFinal, newFirst);
    if (!checked.ok) return checked;
    return meter_changes::record(conn(), {0, ds->field(QStringLiteral("表编号")).toString(),
                                          ds->field(QStringLiteral("门牌号")).toString(), item_.code,
                                          *parseDecimalText(oldFinal.trimmed()), *parseDecimalText(newFirst.trimmed()), date,
                                          meter_changes::kReplaced, {}});
}

Outcome MeteredBatch::recordWrap(int range, const QString& date) {
    const Dataset* ds = ADODS_tmpwyfyb(dm_);
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    const double previous = workingNumber(ds->field(QStringLiteral("上次读数"))).value_or(0);
    const Outcome checked = meter_changes::checkWrap(previous, range);
    if (!checked.ok) return checked;
    // A meter that shows 9999 at most reads 0 again at the next unit.
    return meter_changes::record(conn(), {0, ds->field(QStringLiteral("表编号")).toString(),
                                          ds->field(QStringLiteral("门牌号")).toString(), item_.code, double(range) + 1, 0,
                                          date, meter_changes::kWrapped, {}});
}

std::vector<abnormal_readings::Finding> MeteredBatch::abnormalReadings(Outcome* refusal) const {
    const std::vector<MeteredWorkingRow> rows = readWorkingRows(refusal);
    if (!refusal->ok) return {};
    return abnormal_readings::check(conn(), item_.item, rows, item_.newLedger ? QString() : item_.ledgerName);
}

std::optional<MeteredWorkingRow> MeteredBatch::workingRow(int i, Outcome* refusal) const {
    const Dataset* ds = ADODS_tmpwyfyb(dm_);
    auto text = [&](const char* f) { return ds->value(i, QString::fromUtf8(f)).toString(); };
    const std::optional<double> previous = workingNumber(ds->value(i, QStringLiteral("上次读数")));
    const std::optional<double> current = workingNumber(ds->value(i, QStringLiteral("本次读数")));
    const std::optional<double> price = workingNumber(ds->value(i, QStringLiteral("单价")));
    const FeePeriod dates{text("上次日期"), text("本次日期"), text("交费限期")};
    const QString bad = !previous              ? scwyf_text::kPreviousNotNumber
                        : !current             ? scwyf_text::kReadingNotNumber
                        : !price               ? scwyf_text::kPriceNotNumber
                        : !isRealPeriod(dates) ? scwyf_text::kDateNotValid
                                               : QString();
    if (!bad.isEmpty()) {
        ADODS_tmpwyfyb(dm_)->moveTo(i);
        *refusal = Outcome::error(bad, BatchField::WorkGrid);
        return std::nullopt;
    }
    MeteredWorkingRow r{text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), text("表编号"),
                        roundTo(*previous, 2), roundTo(*current, 2), 0, UnitPrice::fromDouble(*price), Money(), dates,
                        ds->value(i, QStringLiteral("编号")).toLongLong(), std::nullopt};
    r.change = meter_changes::pending(conn(), r.meter, item_.newLedger ? QString() : item_.ledgerName);
    if (r.change) {
        r.usage = meter_changes::usageOver(*r.change, r.previous, r.current);
        r.amount = r.price.times(r.usage);
    } else {
        const MeteredCharge charge = meteredCharge(r.previous, r.current, r.price);
        r.usage = charge.usage;
        r.amount = charge.amount;
    }
    *refusal = Outcome::success();
    return r;
}

std::vector<MeteredWorkingRow> MeteredBatch::readWorkingRows(Outcome* refusal) const {
    std::vector<MeteredWorkingRow> rows;
    for (int i = 0; i < ADODS_tmpwyfyb(dm_)->recordCount(); ++i) {
        std::optional<MeteredWorkingRow> r = workingRow(i, refusal);
        if (!r) return {};
        rows.push_back(std::move(*r));
    }
    *refusal = Outcome::success();
    return rows;
}

Outcome MeteredBatch::recompute() {
    Outcome refusal;
    const std::vector<MeteredWorkingRow> rows = readWorkingRows(&refusal);
    if (!refusal.ok) return refusal;
    Dataset* ds = ADODS_tmpwyfyb(dm_);
    const int usageCol = ds->fieldIndex(QStringLiteral("本次用量"));
    const int amountCol = ds->fieldIndex(QStringLiteral("应交费用"));
    try {
        // The current row stays where the operator types.
        Transaction t(conn());
        for (int i = 0; i < int(rows.size()); ++i) {
            const QString usage = reading(rows[size_t(i)].usage), amount = rows[size_t(i)].amount.toString();
            if (ds->value(i, usageCol).toString() != usage) ds->writeValue(i, usageCol, usage);
            if (ds->value(i, amountCol).toString() != amount) ds->writeValue(i, amountCol, amount);
        }
        t.commit();
    } catch (...) {
        ds->reopen();
        throw;
    }
    return Outcome::success();
}

std::optional<MeteredBatch::ReadingView> MeteredBatch::currentReading() const {
    const Dataset* ds = ADODS_tmpwyfyb(dm_);
    if (item_.kind() != BatchKind::Metered || !ds->isOpen() || ds->recordCount() == 0) return std::nullopt;
    auto text = [&](const char* f) { return ds->field(QString::fromUtf8(f)).toString(); };
    auto number = [&](const char* f) {
        const QVariant v = ds->field(QString::fromUtf8(f));
        const std::optional<double> d = workingNumber(v);
        return d ? reading(*d) : v.toString();
    };
    return ReadingView{text("表编号"), text("所属楼宇"), text("业主姓名"), text("门牌号"), text("上次日期").left(10),
                       text("本次日期").left(10), text("交费限期").left(10), number("上次读数"), number("本次读数")};
}

void MeteredBatch::writeReading(const QString& thisDate, const QString& deadline, const QString& previous,
                                const QString& current, int step) {
    Dataset* ds = ADODS_tmpwyfyb(dm_);
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    auto orZero = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t.trimmed(); };
    ds->edit();
    ds->setField(QStringLiteral("本次日期"), thisDate);
    ds->setField(QStringLiteral("交费限期"), deadline);
    ds->setField(QStringLiteral("上次读数"), orZero(previous));
    ds->setField(QStringLiteral("本次读数"), orZero(current));
    ds->post();
    ds->moveTo(ds->currentIndex() + step);
}

QStringList MeteredBatch::unreadHouses() const {
    QStringList houses;
    const Dataset* ds = ADODS_tmpwyfyb(dm_);
    if (!ds->isOpen()) return houses;
    for (int i = 0; i < ds->recordCount(); ++i) {
        const std::optional<double> previous = workingNumber(ds->value(i, QStringLiteral("上次读数")));
        const std::optional<double> current = workingNumber(ds->value(i, QStringLiteral("本次读数")));
        if (previous && current && roundTo(*previous, 2) == roundTo(*current, 2))
            houses << ds->value(i, QStringLiteral("门牌号")).toString();
    }
    return houses;
}

Outcome MeteredBatch::save(const QString& ledgerName, const QString& remarks, UnreadMeters unread) {
    Outcome refusal;
    std::vector<MeteredWorkingRow> metered = readWorkingRows(&refusal);
    if (!refusal.ok) return refusal;
    if (unread == UnreadMeters::LeaveOut) {
        std::erase_if(metered, [](const MeteredWorkingRow& r) { return r.current == r.previous; });
        if (metered.empty()) return Outcome::warning(scwyf_text::kNothingRead);
    }
    std::vector<BatchFeeRow> feeRows;
    for (const MeteredWorkingRow& r : metered)
        feeRows.push_back({r.estate, r.building, r.house, r.owner, r.meter, 1, 1, r.price, r.previous, r.current,
                           r.usage, r.amount, r.dates});
    const std::optional<QString> name = batch_ledger::nameToSave(conn(), item_, ledgerName, &refusal);
    if (!name) return refusal;
    {
        Transaction t(conn(), Transaction::Lock::Rows);
        if (refusal = batch_ledger::claimLedger(conn(), item_, *name); !refusal.ok) return refusal;
        batch_ledger::writeLedgerAndRows(conn(), item_, *name, remarks, feeRows);
        std::vector<std::pair<QString, double>> readings;
        for (const MeteredWorkingRow& r : metered)
            if (item_.newLedger || !batch_ledger::laterHouseReading(conn(), *name, item_.item, r.house))
                readings.emplace_back(r.house, r.current);
        current_readings::writeHouseReadings(conn(), item_.code, readings);
        for (const MeteredWorkingRow& r : metered)
            if (r.change) meter_changes::markBilled(conn(), r.change->id, *name);
        for (const abnormal_readings::Finding& f : confirmed_)
            for (const MeteredWorkingRow& r : metered)
                if (r.house == f.house && r.meter == f.meter && r.current == f.current && r.previous == f.previous) {
                    recordAudit(conn(), {audit_op::kReadingConfirmed, r.house, *name, Money(), r.amount,
                                         abnormal_readings::confirmedText(f)});
                    break;
                }
        runSql(conn(), QStringLiteral("delete from [临时物业费有表]"));
        t.commit();
    }
    confirmed_.clear();
    item_.ledgerName = *name;
    ADODS_tmpwyfyb(dm_)->close();
    ADODS_tmpwyfyb(dm_)->open();
    return Outcome::success();
}
