#include "register/common_meters.h"

#include "common/money.h"
#include "common/decimal_text.h"
#include "estate/common_meter_rows.h"
#include "estate/current_readings.h"
#include "register/register_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <algorithm>

namespace {

}  // namespace

CommonMeterSetup::CommonMeterSetup(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* CommonMeterSetup::meters() const { return ADOQ_gbxx(dm_); }
Dataset* CommonMeterSetup::users() const { return ADOQ_gbyh(dm_); }

void CommonMeterSetup::openWindow(const QString& itemName) {
    // itemName_ has to be set before this call, because reopenMeters binds it as the query
    // parameter.
    itemName_ = itemName;
    reopenMeters({});
    showUsersOfCurrentMeter();
}

void CommonMeterSetup::closeWindow() {
    meters()->close();
    users()->close();
}

QString CommonMeterSetup::windowCaption() const { return itemName_ + QStringLiteral("——公用表设置"); }

QString CommonMeterSetup::usersCaption() const {
    const QString code = currentMeterCode();
    if (code.isEmpty()) return QStringLiteral("分摊公表的用户");
    return QStringLiteral("分摊 ") + code + QStringLiteral(" 公表的用户");
}

// An empty result is the sign for "no current meter" that the other methods test, so a closed or
// empty list must end here before a field is read.
QString CommonMeterSetup::currentMeterCode() const {
    Dataset& ds = *meters();
    if (!ds.isOpen() || ds.recordCount() == 0) return {};
    return ds.field(QStringLiteral("公表编号")).toString();
}

void CommonMeterSetup::showUsersOfCurrentMeter() {
    const QString code = currentMeterCode();
    Dataset& ds = *users();
    ds.close();
    // With no current meter the query is still run, with kEmptyKey as its parameter, so the users
    // dataset is open in both cases.
    ds.setParam(QStringLiteral("bh"), code.isEmpty() ? kEmptyKey : code);
    ds.open();
}

// Runs the meter query again and restores a position: the row with currentCode if it is found,
// otherwise the former row number. The number has to be read before close.
void CommonMeterSetup::reopenMeters(const QString& currentCode) {
    Dataset& ds = *meters();
    const int at = ds.currentIndex();
    ds.close();
    ds.setParam(QStringLiteral("fymc"), itemName_);
    ds.open();
    if (!currentCode.isEmpty()) {
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, QStringLiteral("公表编号")).toString() == currentCode) {
                ds.moveTo(r);
                return;
            }
    }
    // Clamped because the list may have become shorter. Deleting the last of 5 rows gives at = 4
    // with 4 rows left, so the position becomes min(4, 3) = 3.
    if (at > 0 && ds.recordCount() > 0) ds.moveTo(std::min(at, ds.recordCount() - 1));
}

MeterValues CommonMeterSetup::startAdd() {
    // Makes saveMeter check for a duplicate code and insert instead of update.
    adding_ = true;
    return {QString(), QString(), gybsz_messages::kPerHousehold};
}

std::optional<MeterValues> CommonMeterSetup::startEdit() {
    const QString code = currentMeterCode();
    if (code.isEmpty()) return std::nullopt;
    Dataset& ds = *ADOQ_gbxxbh(dm_);
    ds.close();
    ds.setParam(QStringLiteral("gbbh"), code);
    ds.open();
    if (ds.recordCount() == 0) {
        ds.close();
        return std::nullopt;
    }
    adding_ = false;
    MeterValues v;
    v.code = code;
    v.reading = formatNumber(ds.field(QStringLiteral("公表读数")).toDouble());
    v.method = ds.field(QStringLiteral("分摊方法")).toString();
    ds.close();
    return v;
}

Outcome CommonMeterSetup::saveMeter(const MeterValues& values) {
    using namespace gybsz_messages;
    Connection& conn = dm_.mainADOC;
    const QString code = values.code.trimmed();
    if (code.isEmpty()) return Outcome::error(kCodeEmpty, MeterField::MeterCode);
    if (adding_ && hasRow(conn, ADOQ_gbxxbh(dm_)->sql(), {{"gbbh", code}}))
        return Outcome::error(kDuplicateCode, MeterField::MeterCode);
    const QString readingText = values.reading.trimmed().isEmpty() ? QStringLiteral("0") : values.reading;
    const std::optional<double> reading = parseDecimalText(readingText);
    if (!reading) return Outcome::error(kReadingInvalid, MeterField::MeterReading);
    const QString method = values.method == kByArea ? kByArea : kPerHousehold;
    {
        Transaction t(conn);
        if (adding_) {
            common_meter_rows::addMeter(conn, code, itemName_, method);
        } else {
            common_meter_rows::setMethod(conn, code, method);
        }
        current_readings::writeMeterReading(conn, code, *reading);
        t.commit();
    }
    reopenMeters(code);
    showUsersOfCurrentMeter();
    return Outcome::success();
}

Outcome CommonMeterSetup::deleteCurrentMeter(const AskOkCancel& ask) {
    const QString code = currentMeterCode();
    if (code.isEmpty()) return Outcome::stop();
    if (!ask(gybsz_messages::kDeleteMeterQuestion)) return Outcome::stop();
    Connection& conn = dm_.mainADOC;
    {
        Transaction t(conn);
        common_meter_rows::removeMeter(conn, code);
        t.commit();
    }
    reopenMeters({});
    showUsersOfCurrentMeter();
    return Outcome::success();
}

Outcome CommonMeterSetup::deleteCurrentUser(const AskOkCancel& ask) {
    Dataset& ds = *users();
    if (!ds.isOpen() || ds.recordCount() == 0) return Outcome::stop();
    if (!ask(gybsz_messages::kDeleteUserQuestion)) return Outcome::stop();
    ds.remove();
    return Outcome::success();
}

// ---- Adding users --------------------------------------------------------------------------

MeterUserPicker::MeterUserPicker(CommonMeterSetup& setup) : setup_(setup) {}

Dataset* MeterUserPicker::candidates() const { return ADODS_gbyhhz(setup_.dm()); }

bool MeterUserPicker::start() {
    // Kept as a copy, so confirm adds to this meter even if the current row of the meter list
    // changes meanwhile.
    meterCode_ = setup_.currentMeterCode();
    if (meterCode_.isEmpty()) return false;
    Dataset& ds = *candidates();
    ds.close();
    ds.open();
    onlyOccupied_ = true;
    return true;
}

std::vector<TreeEstate> MeterUserPicker::loadTree() const { return loadEstateBuildingTree(setup_.dm()); }

// Replaces the previous filter, a search included. Level 0 compares the estate, level 1 and deeper
// the estate and the building, and level -1 sets no filter.
void MeterUserPicker::filterByNode(const HouseTreeNode& node) {
    Dataset& ds = *candidates();
    ds.clearFilter();
    if (node.level == 0) {
        // The names are copied into the filter, which stays in use after this call, when node may
        // no longer exist.
        const QString estate = node.estateName;
        ds.setFilter([estate](const Dataset& d, const Dataset::Row& row) {
            return row.at(d.fieldIndex(QStringLiteral("小区名称"))).toString() == estate;
        });
    } else if (node.level >= 1) {
        const QString estate = node.estateName;
        const QString building = node.buildingName;
        ds.setFilter([estate, building](const Dataset& d, const Dataset::Row& row) {
            // The estate is compared as well, so equal building names in two estates do not mix.
            return row.at(d.fieldIndex(QStringLiteral("小区名称"))).toString() == estate &&
                   row.at(d.fieldIndex(QStringLiteral("楼宇名称"))).toString() == building;
        });
    }
}

// Drops a tree filter first, so the search covers the whole candidate list and not just the
// selected node.
void MeterUserPicker::search(const QString& text) {
    Dataset& ds = *candidates();
    ds.clearFilter();
    const QString t = text.trimmed();
    if (!t.isEmpty()) ds.setFilter(t, {QStringLiteral("门牌号"), QStringLiteral("业主姓名")});
}

int MeterUserPicker::confirm() {
    Dataset& ds = *candidates();
    Connection& conn = setup_.dm().mainADOC;
    int added = 0;
    if (!meterCode_.isEmpty() && ds.isOpen()) {
        Transaction t(conn);
        Statement exists(conn, ADOQ_gbyhsf(setup_.dm())->sql());
        common_meter_rows::NewMeterUsers insert(conn);
        const int houseCol = ds.fieldIndex(QStringLiteral("门牌号"));
        const int ownerCol = ds.fieldIndex(QStringLiteral("业主姓名"));
        for (int r = 0; r < ds.recordCount(); ++r) {
            const QString house = ds.value(r, houseCol).toString();
            const QString owner = ds.value(r, ownerCol).toString();
            if (onlyOccupied_ && owner.isEmpty()) continue;
            exists.reset();
            exists.bind(QStringLiteral("bh"), meterCode_);
            exists.bind(QStringLiteral("mph"), house);
            const bool known = exists.step();
            exists.reset();
            if (known) continue;
            insert.add(meterCode_, house, owner);
            ++added;
        }
        t.commit();
    }
    setup_.showUsersOfCurrentMeter();
    cancel();
    return added;
}

void MeterUserPicker::cancel() {
    Dataset& ds = *candidates();
    ds.clearFilter();
    ds.close();
}
