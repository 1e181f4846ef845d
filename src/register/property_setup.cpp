/*
 * Runs the estate, building, house and lookup-list operations of a setup window against datasets
 * held by the data module. The estate, building and house saves share one path: check the values
 * in order, return the first refusal with its field, write, then reopen the grids. Deleting one of
 * these takes two calls, a prepare step that refuses or returns a question, and the delete itself.
 * The current rows of the grids are shared state that the prepare steps read, so openWindow has to
 * come first.
 */
#include "register/property_setup.h"

#include "books/fee_rows.h"
#include "books/other_charges.h"
#include "books/receipt_records.h"
#include "common/money.h"
#include "common/decimal_text.h"
#include "estate/common_meter_rows.h"
#include "estate/estate_changes.h"
#include "estate/estate_datasets.h"
#include "estate/fee_items.h"
#include "estate/current_readings.h"
#include "estate/estate_lookups.h"
#include "estate/estate_rows.h"
#include "estate/house_rows.h"
#include "estate/lookup_lists.h"
#include "estate/vacant_house.h"
#include "register/register_datasets.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QRegularExpression>

#include <optional>


namespace {

const QString kNoEstateCode = kNoMatchName;  // "abc": a building saved without an estate

// A box that takes digits only holds a whole number that fits the column.
std::optional<int> parseCount(const QString& text) {
    // toInt alone would accept a sign, which the pattern refuses. The ok flag then catches digits
    // too large for an int: "12" gives 12, while "-1" and "3000000000" give nullopt.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// An area box holds a number that is not negative.
std::optional<double> parseArea(const QString& text) {
    const std::optional<double> v = parseDecimalText(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

// Blank input counts as zero: "  " gives "0" and " 12 " gives "12".
QString trimmedOrZero(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString textOf(const Dataset& ds, const QString& field) { return ds.field(field).toString(); }

// Reopens a grid and puts its current record on the row whose field holds key (the first row
// when no row does).
void reopenAt(Dataset* ds, const QString& field, const QString& key) {
    ds->reopen();
    // An empty key means there was no row to return to, so the dataset stays where reopen() left
    // it.
    if (key.isEmpty() || ds->fieldIndex(field) < 0) return;
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->value(r, field).toString() == key) {
            ds->moveTo(r);
            return;
        }
    }
}

// Gives the key to pass to reopenAt; empty when the dataset is closed, has no rows or lacks the
// field.
QString currentKey(const Dataset* ds, const QString& field) {
    if (!ds->isOpen() || ds->recordCount() == 0 || ds->fieldIndex(field) < 0) return {};
    return ds->field(field).toString();
}

// The code of the first estate of that name; empty when there is none.
QString estateCodeByName(TzavuriDMForm& dm, const QString& name) {
    return firstField(ADOQ_xqmcxx(dm), {{"xqmc", name}}, QStringLiteral("小区编号")).toString();
}

// The estate code of an existing building; empty when there is no such building.
QString estateCodeOfBuilding(TzavuriDMForm& dm, const QString& buildingCode) {
    return firstField(ADOQ_lyxxbh(dm), {{"lybh", buildingCode}}, QStringLiteral("小区编号")).toString();
}

QString estateNameByCode(TzavuriDMForm& dm, const QString& code) {
    return firstField(ADOQ_xqbhxx(dm), {{"xqbh", code}}, QStringLiteral("小区名称")).toString();
}

// Estate names are not unique. When the name chosen is the name of the estate the record
// belongs to already, it stays there; otherwise the first estate of that name is taken.
QString resolveEstateCode(TzavuriDMForm& dm, const QString& name, const QString& currentCode) {
    // Suppose estates 01 and 02 share a name. A record already in 02 keeps 02 when saved under
    // that name, while a new record, with an empty currentCode, gets whichever of the two the
    // query returns first.
    if (!currentCode.isEmpty() && estateNameByCode(dm, currentCode) == name) return currentCode;
    return estateCodeByName(dm, name);
}

}  // namespace

PropertySetup::PropertySetup(TzavuriDMForm& dm) : dm_(dm) {}

// ---------------------------------------------------------------- window

void PropertySetup::openWindow() {
    // The result is used without a null check, so the loop bound must match the kinds
    // lookupDataset knows. Adding a list means changing both loops, lookupDataset, lookupNames and
    // lookupTexts together.
    for (int kind = 0; kind < 4; ++kind) lookupDataset(kind)->reopen();
    lookupKind_ = 0;
    ADODS_lyxx(dm_)->clearFilter();
    ADODS_lyxx(dm_)->reopen();
    ADODS_fwxx(dm_)->clearFilter();
    ADODS_fwxx(dm_)->reopen();
    ADODS_xqxx(dm_)->reopen();
}

void PropertySetup::closeWindow() {
    for (int kind = 0; kind < 4; ++kind) lookupDataset(kind)->close();
    // The filters set by the two search methods sit on the data module's datasets, not on this
    // object, so they would outlast the window if they were not cleared.
    ADODS_lyxx(dm_)->clearFilter();
    ADODS_lyxx(dm_)->close();
    ADODS_fwxx(dm_)->clearFilter();
    ADODS_fwxx(dm_)->close();
    ADODS_xqxx(dm_)->close();
}

// ---------------------------------------------------------------- lookup lists

QStringList PropertySetup::lookupNames() {
    // The position of a name here is the kind number that lookupDataset and lookupTexts switch on,
    // so the order must stay the same in all three.
    return {QStringLiteral("房屋结构"), QStringLiteral("房屋户型"), QStringLiteral("房屋朝向"),
            QStringLiteral("收费方式")};
}

Dataset* PropertySetup::lookupDataset(int kind) const {
    switch (kind) {
    case 0: return ADODS_fwjg(dm_);
    case 1: return ADODS_fwhx(dm_);
    case 2: return ADODS_fwcx(dm_);
    case 3: return ADODS_sffs(dm_);
    default: return nullptr;
    }
}

void PropertySetup::selectLookup(int kind) {
    Dataset* ds = lookupDataset(kind);
    if (!ds) return;
    // Set only after the null check, which keeps lookupKind_ within 0 to 3 and currentLookup() on
    // a known list.
    lookupKind_ = kind;
    ds->open();
}

bool PropertySetup::hasLookupRow() const {
    const Dataset* ds = currentLookup();
    // Column 1 holds the item's text. currentLookupText and saveLookupItem address it by position,
    // hence the demand for at least two columns.
    return ds && ds->isOpen() && ds->recordCount() > 0 && ds->fieldCount() >= 2;
}

QString PropertySetup::currentLookupText() const {
    if (!hasLookupRow()) return {};
    const Dataset* ds = currentLookup();
    return ds->value(ds->currentIndex(), 1).toString();
}

Outcome PropertySetup::saveLookupItem(int kind, EditMode mode, const QString& text) {
    Dataset* ds = lookupDataset(kind);
    if (!ds) return Outcome::stop();
    const QString value = text.trimmed();
    if (value.isEmpty()) return Outcome::error(QStringLiteral("项目名称不能为空！"), PropertyField::LookupText);
    ds->open();
    if (ds->fieldCount() < 2) return Outcome::stop();
    // The text column has a different name in each list, so the name is taken from the dataset.
    const QString column = ds->column(1).name;
    if (mode == EditMode::Add) {
        ds->append();
    } else {
        // Edit changes whichever row the dataset is on; no key is passed, so the caller must not
        // move the dataset between opening the dialog and saving.
        if (ds->recordCount() == 0) return Outcome::stop();
        ds->edit();
    }
    try {
        ds->setField(column, value);
        ds->post();
    } catch (...) {
        // Ends the unfinished append or edit so that the dataset is not left in that state, then
        // lets the error go on to the caller.
        ds->cancel();
        throw;
    }
    return Outcome::success();
}

bool PropertySetup::deleteLookupItem() {
    if (!hasLookupRow()) return false;
    // hasLookupRow() has already ruled out a missing, closed or empty list.
    currentLookup()->remove();
    return true;
}

// Reads from the database connection instead of the grid datasets, so the dialogs can fill their
// lists without depending on a grid being open or moving its current row.
QStringList PropertySetup::lookupTexts(int kind) const {
    switch (kind) {
    case 0: return readTexts(dm_.mainADOC, QStringLiteral("select [房屋结构] from [房屋结构] order by [编号]"));
    case 1: return lookup_lists::houseLayouts(dm_.mainADOC);
    case 2: return readTexts(dm_.mainADOC, QStringLiteral("select [房屋朝向] from [房屋朝向] order by [编号]"));
    case 3: return lookup_lists::paymentMethods(dm_.mainADOC);
    default: return {};
    }
}

// ---------------------------------------------------------------- estates

Dataset* PropertySetup::estates() const { return ADODS_xqxx(dm_); }

bool PropertySetup::currentEstate(EstateValues* out) const {
    const Dataset* ds = estates();
    if (!ds->isOpen() || ds->recordCount() == 0) return false;
    // A NULL count is shown as "0" so that the box holds a number saveEstate can parse.
    auto count = [&](const QString& f) {
        const QVariant v = ds->field(f);
        return v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong());
    };
    out->code = textOf(*ds, QStringLiteral("小区编号"));
    out->name = textOf(*ds, QStringLiteral("小区名称"));
    out->buildingCount = count(QStringLiteral("楼宇数量"));
    out->houseCount = count(QStringLiteral("房屋数量"));
    out->address = textOf(*ds, QStringLiteral("地址"));
    out->remarks = textOf(*ds, QStringLiteral("备注信息"));
    return true;
}

Outcome PropertySetup::saveEstate(EditMode mode, EstateValues& v) {
    const QString code = v.code.trimmed();
    if (code.isEmpty()) return Outcome::error(QStringLiteral("小区编号不能为空！"), PropertyField::EstateCode);
    if (v.name.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("小区名称不能为空！"), PropertyField::EstateName);
    // Only Add looks for a clash; on Edit the code names the row being changed and is expected to
    // exist.
    if (mode == EditMode::Add &&
        hasRow(dm_.mainADOC, ADOQ_xqbhxx(dm_)->sql(), {{"xqbh", code}}))
        return Outcome::warning(QStringLiteral("重复的小区编号！"), PropertyField::EstateCode);

    // Both counts are normalised before either is parsed, so v holds "0" for an empty box even
    // when the other count is then refused. With "" and "12a", the first becomes 0 and the second
    // returns an error on the houses field.
    v.buildingCount = trimmedOrZero(v.buildingCount);
    v.houseCount = trimmedOrZero(v.houseCount);
    const auto buildings = parseCount(v.buildingCount);
    if (!buildings) return Outcome::error(QStringLiteral("楼宇数量不是有效的整数！"), PropertyField::EstateBuildings);
    const auto houses = parseCount(v.houseCount);
    if (!houses) return Outcome::error(QStringLiteral("房屋数量不是有效的整数！"), PropertyField::EstateHouses);

    const EstateRow row{code, v.name.trimmed(), *buildings, *houses, v.address.trimmed(), v.remarks.trimmed()};
    if (mode == EditMode::Add)
        estate_rows::addEstate(dm_.mainADOC, row);
    else
        estate_rows::updateEstate(dm_.mainADOC, row);
    reopenAt(estates(), QStringLiteral("小区编号"), code);
    // The building and house rows carry the estate's name (所属小区), so a changed name shows in those
    // grids only after they are reopened.
    if (mode == EditMode::Edit) {
        refreshBuildings();
        refreshHouses();
    }
    return Outcome::success();
}

Outcome PropertySetup::prepareDeleteEstate() const {
    const Dataset* ds = estates();
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    const QString code = textOf(*ds, QStringLiteral("小区编号"));
    if (estate_rows::estateHasBuildings(dm_.mainADOC, code))
        return Outcome::warning(QStringLiteral("此小区已在楼宇设置中使用无法删除！"));
    // ok is true here although nothing has been deleted: the outcome carries the question to ask,
    // and deleteEstate does the work once the operator agrees.
    return {true, MessageIcon::Question, fcsz_messages::kDeleteEstateQuestion, {}};
}

// The test for remaining buildings is made in prepareDeleteEstate, so that call has to come first.
void PropertySetup::deleteEstate(const QString& code) {
    estate_rows::removeEstate(dm_.mainADOC, code);
    // When the deleted estate was the current row, its code matches nothing after the reopen, and
    // the grid stays on the row reopen() chose.
    refreshEstates();
    refreshHouses();  // houses that carried the estate's code leave the list
}

// ---------------------------------------------------------------- buildings

Dataset* PropertySetup::buildings() const { return ADODS_lyxx(dm_); }

QStringList PropertySetup::estateNames() const {
    return estate_lookups::estateNames(dm_.mainADOC);
}

QStringList PropertySetup::structureNames() const { return lookupTexts(0); }

bool PropertySetup::currentBuilding(BuildingValues* out) const {
    const Dataset* ds = buildings();
    if (!ds->isOpen() || ds->recordCount() == 0) return false;
    // A NULL number has to become "0", because saveBuilding refuses an empty floors or houses box.
    auto integer = [&](const QString& f) {
        const QVariant v = ds->field(f);
        return v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong());
    };
    out->code = textOf(*ds, QStringLiteral("楼宇编号"));
    out->name = textOf(*ds, QStringLiteral("楼宇名称"));
    out->estateName = textOf(*ds, QStringLiteral("所属小区"));
    out->structure = textOf(*ds, QStringLiteral("房屋结构"));
    // The unit count is text throughout: saveBuilding requires it to be non-empty but does not
    // parse it as a number.
    out->units = textOf(*ds, QStringLiteral("单元数"));
    out->floors = integer(QStringLiteral("楼层数"));
    out->houses = integer(QStringLiteral("房屋数"));
    out->remarks = textOf(*ds, QStringLiteral("备注信息"));
    return true;
}

Outcome PropertySetup::saveBuilding(EditMode mode, const BuildingValues& v) {
    const QString code = v.code.trimmed();
    const QString name = v.name.trimmed();
    if (code.isEmpty()) return Outcome::error(QStringLiteral("楼宇编号不能为空！"), PropertyField::BuildingCode);
    if (name.isEmpty()) return Outcome::error(QStringLiteral("楼宇名称不能为空！"), PropertyField::BuildingName);
    if (v.units.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("单元数不能为空！"), PropertyField::BuildingUnits);
    if (v.floors.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("楼层数不能为空！"), PropertyField::BuildingFloors);
    if (v.houses.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("房屋数不能为空！"), PropertyField::BuildingHouses);

    // On Edit the code identifies the building being changed, so finding it is no clash.
    if (mode == EditMode::Add) {
        bool exists = false;
        firstField(ADOQ_lyxxbh(dm_), {{"lybh", code}}, QStringLiteral("楼宇编号"), &exists);
        if (exists) return Outcome::error(QStringLiteral("重复的楼宇编号！"), PropertyField::BuildingCode);
    }
    {
        // The query is closed before its parameter changes, and closed again before the result is
        // acted on, so neither path leaves it open. On Add, one row with the name is enough to
        // refuse. On Edit, the building's own row does not count: saving 03 when the query returns
        // 03 passes, but 03 and 05 is refused at 05.
        Dataset* q = ADOQ_lyxxmc(dm_);
        q->close();
        q->setParam(QStringLiteral("lymc"), name);
        q->open();
        bool taken = false;
        for (int r = 0; r < q->recordCount() && !taken; ++r)
            taken = mode == EditMode::Add || q->value(r, QStringLiteral("楼宇编号")).toString() != code;
        q->close();
        if (taken) return Outcome::error(QStringLiteral("重复的楼宇名称！"), PropertyField::BuildingName);
    }

    const auto floors = parseCount(v.floors.trimmed());
    if (!floors) return Outcome::error(QStringLiteral("楼层数不是有效的整数！"), PropertyField::BuildingFloors);
    const auto houses = parseCount(v.houses.trimmed());
    if (!houses) return Outcome::error(QStringLiteral("房屋数不是有效的整数！"), PropertyField::BuildingHouses);

    // BuildingValues carries only the estate's name, so on Edit the present code is read back
    // through the building code. resolveEstateCode needs it to keep the building in place among
    // estates of the same name.
    const QString currentEstate = mode == EditMode::Edit ? estateCodeOfBuilding(dm_, code) : QString();
    QString estateCode = resolveEstateCode(dm_, v.estateName, currentEstate);
    // An estate name that is empty or matches nothing does not stop the save; the building is
    // stored under the placeholder code.
    if (estateCode.isEmpty()) estateCode = kNoEstateCode;

    // The checks and lookups are done by now, so a refusal never opens a transaction. The building
    // row and, on Edit, the rows that follow it then change together or not at all.
    Transaction tx(dm_.mainADOC);
    const BuildingRow row{code, name, estateCode, v.structure, v.units.trimmed(), *floors, *houses, v.remarks.trimmed()};
    if (mode == EditMode::Add) {
        estate_rows::addBuilding(dm_.mainADOC, row);
    } else {
        // The building's houses and both fee-assignment tables follow it to its estate.
        estate_rows::updateBuilding(dm_.mainADOC, row);
        fee_items::buildingMoved(dm_.mainADOC, code, estateCode);
    }
    tx.commit();

    // House rows show the names of their building and estate, so they are read again after an
    // edit. Reopening the buildings by code leaves the saved one current, including one just
    // added.
    if (mode == EditMode::Edit) refreshHouses();
    reopenAt(buildings(), QStringLiteral("楼宇编号"), code);
    return Outcome::success();
}

Outcome PropertySetup::prepareDeleteBuilding() const {
    const Dataset* ds = buildings();
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    // Only the building code is passed, which makes the check cover every house of the building.
    const Outcome refusal = moneyRecordsRefusal({}, textOf(*ds, QStringLiteral("楼宇编号")));
    if (!refusal.ok) return refusal;
    return {true, MessageIcon::Question, fcsz_messages::kDeleteBuildingQuestion, {}};
}

Outcome PropertySetup::deleteBuilding(const QString& code, const QString& name) {
    Transaction tx(dm_.mainADOC);
    // Checked again although prepareDeleteBuilding did so, because money may have been recorded
    // while the question was on screen. Returning here leaves the transaction uncommitted, with
    // nothing written yet.
    const Outcome refusal = moneyRecordsRefusal({}, code);
    if (!refusal.ok) return refusal;
    // Fee rows carry names: the estate's name keeps a same-named building of another estate out.
    const QString estate = estateNameByCode(dm_, estateCodeOfBuilding(dm_, code));
    // The estate's name has to be read before this call: the lookup goes through the building row,
    // which is gone afterwards, and removeUnpaidOfBuilding still needs the name.
    estate_rows::removeBuildingAndHouses(dm_.mainADOC, code);
    fee_items::removeHouseItemsOfBuilding(dm_.mainADOC, code);
    fee_items::removeBuildingItems(dm_.mainADOC, code);
    fee_rows::removeUnpaidOfBuilding(dm_.mainADOC, estate, name);
    tx.commit();
    // A building can have many houses, so one general call is made, where saveHouse and
    // deleteHouse pass a single house number.
    EstateChanges::of(dm_.mainADOC).manyHouses();
    refreshBuildings();
    refreshHouses();
    return Outcome::success();
}

void PropertySetup::searchBuildings(const QString& text) {
    Dataset* ds = buildings();
    // Clearing first means a blank search restores the full list and a new search does not build
    // on the previous one.
    ds->clearFilter();
    const QString t = text.trimmed();
    if (t.isEmpty() || !ds->isOpen()) return;
    ds->setFilter(t, {QStringLiteral("楼宇编号"), QStringLiteral("楼宇名称")});
}

// ---------------------------------------------------------------- houses

Dataset* PropertySetup::houses() const { return ADODS_fwxx(dm_); }

QStringList PropertySetup::buildingNamesOf(const QString& estateName) const {
    return estate_lookups::buildingNamesOfEstateNamed(dm_.mainADOC, estateName);
}

// The arguments are kind numbers, that is, positions in lookupNames().
QStringList PropertySetup::layoutNames() const { return lookupTexts(1); }
QStringList PropertySetup::orientationNames() const { return lookupTexts(2); }

QStringList PropertySetup::houseStates() { return {QStringLiteral("空闲"), QStringLiteral("已售")}; }

bool PropertySetup::currentHouse(HouseValues* out) const {
    const Dataset* ds = houses();
    if (!ds->isOpen() || ds->recordCount() == 0) return false;
    // A NULL area reads as "0", which saveHouse accepts; an empty main area would be refused
    // there.
    auto area = [&](const QString& f) {
        const QVariant v = ds->field(f);
        return v.isNull() ? QStringLiteral("0") : formatNumber(v.toDouble());
    };
    out->houseNumber = textOf(*ds, QStringLiteral("门牌号"));
    out->buildingName = textOf(*ds, QStringLiteral("所属楼栋"));
    out->estateName = textOf(*ds, QStringLiteral("所属小区"));
    out->unit = textOf(*ds, QStringLiteral("所属单元"));
    out->floor = textOf(*ds, QStringLiteral("所属楼层"));
    out->layout = textOf(*ds, QStringLiteral("房屋户型"));
    out->orientation = textOf(*ds, QStringLiteral("房屋朝向"));
    out->area = area(QStringLiteral("房屋面积"));
    out->usableArea = area(QStringLiteral("使用面积"));
    out->state = textOf(*ds, QStringLiteral("当前状态"));
    out->remarks = textOf(*ds, QStringLiteral("备注信息"));
    return true;
}

Outcome PropertySetup::saveHouse(EditMode mode, HouseValues& v) {
    const QString mph = v.houseNumber.trimmed();
    if (mph.isEmpty()) return Outcome::error(QStringLiteral("门牌号不能为空！"), PropertyField::HouseNumber);
    if (v.estateName.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("小区名称不能为空！"), PropertyField::HouseEstate);
    if (v.buildingName.trimmed().isEmpty())
        return Outcome::error(QStringLiteral("楼宇名称不能为空！"), PropertyField::HouseBuilding);
    if (v.unit.trimmed().isEmpty()) return Outcome::error(QStringLiteral("单元编号不能为空！"), PropertyField::HouseUnit);
    if (v.floor.trimmed().isEmpty()) return Outcome::error(QStringLiteral("所属楼层不能为空！"), PropertyField::HouseFloor);
    if (v.area.trimmed().isEmpty()) return Outcome::error(QStringLiteral("房屋面积不能为空！"), PropertyField::HouseArea);

    // The house number is the key by which the house's fee items, readings and unpaid fees are
    // found, so a second house must not take one in use. On Edit the number is expected to exist.
    if (mode == EditMode::Add) {
        bool exists = false;
        firstField(ADOQ_fwxxmph(dm_), {{"mph", mph}}, QStringLiteral("门牌号"), &exists);
        if (exists) return Outcome::warning(QStringLiteral("此门牌号已存在，请重新编号！"), PropertyField::HouseNumber);
    }

    // An empty usable area becomes "0" here. An empty main area was refused above, so for that one
    // this only trims the text. parseArea then rejects negatives such as "-1".
    v.area = trimmedOrZero(v.area);
    v.usableArea = trimmedOrZero(v.usableArea);
    const auto area = parseArea(v.area);
    if (!area) return Outcome::error(QStringLiteral("房屋面积不是有效的数字！"), PropertyField::HouseArea);
    const auto usable = parseArea(v.usableArea);
    if (!usable) return Outcome::error(QStringLiteral("使用面积不是有效的数字！"), PropertyField::HouseUsableArea);

    // HouseValues has the estate's name but not its code, so the stored code is read back for
    // resolveEstateCode; an Add has none and goes by name alone.
    const QString currentEstate =
        mode == EditMode::Edit
            ? firstField(ADOQ_fwxxmph(dm_), {{"mph", mph}}, QStringLiteral("小区编号")).toString()
            : QString();
    const QString estateCode = resolveEstateCode(dm_, v.estateName, currentEstate);
    const QString buildingCode =
        firstField(ADOQ_lyxxmc(dm_), {{"lymc", v.buildingName}}, QStringLiteral("楼宇编号")).toString();

    Transaction tx(dm_.mainADOC);
    if (mode == EditMode::Add) {
        // v.state is not passed on in either branch: a new house is inserted as vacant, and an
        // edit hands over only the details listed here.
        insertVacantHouse(dm_.mainADOC, {mph, estateCode, buildingCode, v.layout.trimmed(), v.orientation.trimmed(),
                                         v.unit.trimmed(), v.floor.trimmed(), *area, *usable, v.remarks.trimmed()});
    } else {
        house_rows::updateDetails(dm_.mainADOC, {mph, estateCode, buildingCode, v.layout.trimmed(), v.orientation.trimmed(),
                                                 v.unit.trimmed(), v.floor.trimmed(), *area, *usable, v.remarks.trimmed()});
        // The house's own fee assignments follow it to its new building.
        fee_items::houseMoved(dm_.mainADOC, mph, estateCode, buildingCode);
        EstateChanges::of(dm_.mainADOC).houseRecord(mph);
    }
    tx.commit();

    // Searching by the saved number makes that house the current row, whether it was added or
    // edited.
    reopenAt(houses(), QStringLiteral("门牌号"), mph);
    return Outcome::success();
}

Outcome PropertySetup::prepareDeleteHouse() const {
    const Dataset* ds = houses();
    if (!ds->isOpen() || ds->recordCount() == 0) return Outcome::stop();
    // The current row decides which house is checked, so the caller should pass that same number
    // to deleteHouse.
    const Outcome refusal = moneyRecordsRefusal(textOf(*ds, QStringLiteral("门牌号")), {});
    if (!refusal.ok) return refusal;
    return {true, MessageIcon::Question, fcsz_messages::kDeleteHouseQuestion, {}};
}

Outcome PropertySetup::deleteHouse(const QString& houseNumber) {
    Transaction tx(dm_.mainADOC);
    // Repeats the check of prepareDeleteHouse for the same reason as in deleteBuilding: records
    // may have been added since the question was asked.
    const Outcome refusal = moneyRecordsRefusal(houseNumber, {});
    if (!refusal.ok) return refusal;
    // These five removals belong together. Rows left behind would stay under a number that
    // saveHouse allows a new house to take once the old one is gone.
    house_rows::remove(dm_.mainADOC, houseNumber);
    fee_items::removeHouseItems(dm_.mainADOC, houseNumber);
    current_readings::clearHouseReadings(dm_.mainADOC, houseNumber);
    common_meter_rows::forgetHouse(dm_.mainADOC, houseNumber);
    fee_rows::removeUnpaidOfHouse(dm_.mainADOC, houseNumber);
    tx.commit();
    EstateChanges::of(dm_.mainADOC).feeRows(houseNumber);
    refreshHouses();
    return Outcome::success();
}

// A non-empty building code takes precedence and the house number is then ignored; the callers
// fill in exactly one of the two. The method only reads, so it serves both the prepare steps and
// the deletes.
Outcome PropertySetup::moneyRecordsRefusal(const QString& houseNumber, const QString& buildingCode) const {
    // Paid fee rows, receipts and other-charge receipts of one house, or of every house of the
    // building.
    const bool building = !buildingCode.isEmpty();
    Connection& conn = dm_.mainADOC;
    // All three counts are taken even when the first already forces a refusal, because the message
    // reports each of them.
    const qlonglong counts[3] = {
        building ? fee_rows::paidCountOfBuilding(conn, buildingCode) : fee_rows::paidCountOfHouse(conn, houseNumber),
        building ? receipt_records::countOfBuilding(conn, buildingCode) : receipt_records::countOfHouse(conn, houseNumber),
        building ? other_charges::countOfBuilding(conn, buildingCode) : other_charges::countOfHouse(conn, houseNumber)};
    if (counts[0] == 0 && counts[1] == 0 && counts[2] == 0) return Outcome::success();
    // Each arg() call fills the lowest-numbered marker still left, so the order of counts must
    // match the message. Counts of 3, 0 and 1 read as 3 paid fees, 0 receipts and 1 other-charge
    // receipt.
    return Outcome::warning((building ? fcsz_messages::kBuildingHasMoneyRecords : fcsz_messages::kHouseHasMoneyRecords)
                                .arg(counts[0])
                                .arg(counts[1])
                                .arg(counts[2]));
}

void PropertySetup::searchHouses(const QString& text) {
    Dataset* ds = houses();
    // Cleared before the blank test, as in searchBuildings, so an empty text brings back all
    // houses.
    ds->clearFilter();
    const QString t = text.trimmed();
    if (t.isEmpty() || !ds->isOpen()) return;
    ds->setFilter(t, {QStringLiteral("门牌号")});
}

// ---------------------------------------------------------------- refreshes

void PropertySetup::refreshEstates() {
    // The current key is an argument, so it is read before reopenAt reopens the dataset; read
    // afterwards, it would give the row reopen() chose instead of the operator's.
    reopenAt(estates(), QStringLiteral("小区编号"), currentKey(estates(), QStringLiteral("小区编号")));
}

void PropertySetup::refreshBuildings() {
    // After deleteBuilding the old code may match no row, and the grid then stays where reopen()
    // put it.
    reopenAt(buildings(), QStringLiteral("楼宇编号"), currentKey(buildings(), QStringLiteral("楼宇编号")));
}

void PropertySetup::refreshHouses() {
    // Also runs after estate and building changes, since house rows display data from both.
    reopenAt(houses(), QStringLiteral("门牌号"), currentKey(houses(), QStringLiteral("门牌号")));
}
