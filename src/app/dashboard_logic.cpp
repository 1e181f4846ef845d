/*
 * Keeps the state behind the owner dashboard: the chosen house as a card, and whether a lookup is
 * under way. Typed text filters the lookup list, confirm copies the list's current row into card_,
 * and the tab queries are then reopened with the card's house number or owner name. Lookups load
 * the list through ensureLookupList before filtering it, because a reload clears the filter. The
 * list and the queries belong to the data module, so their filters and parameters are shared with
 * whatever else uses them.
 */
#include "app/dashboard_logic.h"

#include "collection/collection_datasets.h"
#include "common/money.h"
#include "estate/estate_changes.h"
#include "estate/estate_datasets.h"
#include "estate/house_rows.h"
#include "services/services_datasets.h"
#include "storage/zavuriDM.h"

namespace {

QString text(const Dataset& ds, const char* field) {
    return ds.field(QString::fromUtf8(field)).toString();
}

}  // namespace

HouseCard houseCardFrom(const Dataset& list) {
    HouseCard c;
    c.houseNumber = text(list, "门牌号");
    c.ownerName = text(list, "业主名称");
    c.useState = text(list, "使用状态");
    // The space is added whichever number is empty, so this text is never empty itself.
    c.phone = text(list, "电话") + QLatin1Char(' ') + text(list, "手机");
    // Keeps the date and cuts a time after it: "2024-03-15 08:00:00" becomes "2024-03-15". An
    // empty value stays empty, which moveInButtonFor relies on.
    c.moveInDate = text(list, "进户日期").left(10);
    c.idNumber = maskIdNumber(text(list, "身份证号"));
    c.title = text(list, "产权状况");
    // A null balance is shown as zero, while a null area below leaves the number out and keeps the
    // unit.
    const QVariant balance = list.field(QStringLiteral("帐户余额"));
    c.balance = formatMoney(balance.isNull() ? 0.0 : balance.toDouble());
    // Unit 2, floor 3 and number 301 end the text with "2单元 3楼 301号"; the fixed words stay even
    // when a value is empty.
    c.houseInfo = text(list, "小区名称") + QLatin1Char(' ') + text(list, "楼宇名称") + QLatin1Char(' ') +
                  text(list, "单元号") + QStringLiteral("单元 ") + text(list, "楼层") + QStringLiteral("楼 ") +
                  c.houseNumber + QStringLiteral("号");
    c.layout = text(list, "户型");
    const QVariant area = list.field(QStringLiteral("房屋面积"));
    c.area = (area.isNull() ? QString() : formatNumber(area.toDouble())) + QStringLiteral("平方米");
    c.houseState = text(list, "当前状态");
    c.orientation = text(list, "朝向");
    c.remarks = text(list, "备注");
    return c;
}


// A blank card stays blank. The text is shown as given, so it must already be formatted.
void DashboardLogic::applyBalance(const QString& balanceText) {
    if (!card_.houseNumber.isEmpty()) card_.balance = balanceText;
}

// The order of the tests matters: a house in state 空闲 that also has no move-in date gets the
// disabled button, not the enabled one. With no house selected the defaults apply, caption 修改信息
// and enabled.
MoveInButton moveInButtonFor(const HouseCard& card) {
    if (card.houseNumber.isEmpty()) return {};
    if (card.houseState == QStringLiteral("空闲")) return {QStringLiteral("业主入住"), false};
    if (card.moveInDate.isEmpty()) return {QStringLiteral("业主入住"), true};
    return {QStringLiteral("修改信息"), true};
}

// Widths count visible columns only: in Parking the first 80 belongs to the first column other
// than 编号. A column added to a query or hidden here shifts the widths after it.
GridLayout gridLayout(DashboardGrid grid) {
    switch (grid) {
    case DashboardGrid::Unpaid: return {{}, {85, 85, 114, 85, 85, 85, 85, 85, 85}};
    case DashboardGrid::Paid: return {{}, {99, 104, 74, 74, 102, 74, 74, 74, 74, 74, 74}};  // with its receipt number
    case DashboardGrid::Repairs:
        return {{QStringLiteral("编号"), QStringLiteral("业主门牌"), QStringLiteral("联系方式")},
                {80, 60, 90, 80, 80, 80, 80, 80, 168}};
    case DashboardGrid::Parking: return {{QStringLiteral("编号")}, {80, 80, 80, 80, 80, 90, 90, 219}};
    case DashboardGrid::Suggestions:
        return {{QStringLiteral("编号")}, {70, 80, 70, 70, 70, 70, 70, 70, 120, 150}};
    case DashboardGrid::Reminders: return {{QStringLiteral("编号")}, {120, 120, 120, 150, 292}};
    }
    return {};
}

GridLayout lookupListLayout() {
    return {{QStringLiteral("身份证号"), QStringLiteral("使用状态"), QStringLiteral("帐户余额")},
            {60, 60, 60, 80, 50, 60, 40, 70, 60, 60, 70, 70, 70, 70, 150}};
}

const QStringList& lookupColumns() {
    static const QStringList cols = {QStringLiteral("门牌号"), QStringLiteral("业主名称"), QStringLiteral("电话"),
                                     QStringLiteral("手机")};
    return cols;
}

DashboardLogic::DashboardLogic(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* DashboardLogic::lookupList() const { return ADODS_yzcxxx(dm_); }

// openGrid uses the result without a null test, so a new grid needs its case here as well as a
// parameter name there.
Dataset* DashboardLogic::gridDataset(DashboardGrid grid) const {
    switch (grid) {
    case DashboardGrid::Unpaid: return ADOQ_wjfymx(dm_);
    case DashboardGrid::Paid: return ADOQ_lsfymx(dm_);
    case DashboardGrid::Repairs: return ADOQ_bxglyzmp(dm_);
    case DashboardGrid::Parking: return ADOQ_cwglsyr(dm_);
    case DashboardGrid::Suggestions: return ADOQ_jyyjyzmp(dm_);
    case DashboardGrid::Reminders: return ADOQ_sjtxtxdx(dm_);
    }
    return nullptr;
}

// The lookup list is loaded once and kept between lookups; it is read again only when this
// connection has changed the houses, buildings or estates it shows, or was reopened. (Emptying
// a whole table skips the engine's row counting; the clearing runs the dashboard reset, which
// closes the list.)
DashboardLogic::ListVersion DashboardLogic::registerVersion() const {
    const Connection& c = dm_.mainADOC;
    // One sum stands for the three tables: counts of 4, 1 and 0 give 5, and a second building
    // change gives 6, which no longer equals the stored version.
    return {c.generation(), c.changeCount(QStringLiteral("房屋信息")) + c.changeCount(QStringLiteral("楼宇信息"))
                                + c.changeCount(QStringLiteral("小区信息"))};
}

void DashboardLogic::ensureLookupList() {
    Dataset& list = *lookupList();
    // Taken before the reading and stored only after it succeeded, so if open throws, the old
    // version remains and the next lookup tries again.
    const ListVersion now = registerVersion();
    if (list.isOpen() && now == listVersion_) return;
    list.clearFilter();
    list.close();
    list.open();
    listVersion_ = now;
}

bool DashboardLogic::typeLookup(const QString& typed) {
    Dataset& list = *lookupList();
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        list.clearFilter();
        looking_ = false;
        return false;
    }
    ensureLookupList();
    // Comes after ensureLookupList, which drops the filter when it reloads.
    list.setFilter(t, lookupColumns());
    looking_ = true;
    return true;
}

void DashboardLogic::showWholeList() {
    Dataset& list = *lookupList();
    // Needed even before ensureLookupList, which returns early for a current list and would leave
    // an old filter in place.
    list.clearFilter();
    ensureLookupList();
    looking_ = true;
}

// Unlike typeLookup, an empty text here does not end the lookup, and a closed list is not opened.
void DashboardLogic::typeSecondSearch(const QString& typed) {
    Dataset& list = *lookupList();
    list.clearFilter();
    const QString t = typed.trimmed();
    if (!t.isEmpty() && list.isOpen()) list.setFilter(t, lookupColumns());
}

void DashboardLogic::cancelLookup() {
    lookupList()->clearFilter();
    looking_ = false;
}

bool DashboardLogic::confirm() {
    Dataset& list = *lookupList();
    if (!looking_ || !list.isOpen() || list.recordCount() == 0) return false;
    // Copied while the filter still stands, so the card comes from the row picked in the narrowed
    // list. The grids are reopened after this because their keys come from the card.
    card_ = houseCardFrom(list);
    EstateChanges::of(dm_.mainADOC).setShownHouse(card_.houseNumber);
    reopenGrids();
    list.clearFilter();
    looking_ = false;
    return true;
}

bool DashboardLogic::readCardAgain() {
    // During a lookup the current row is the operator's choice, and moveTo below would change it.
    if (card_.houseNumber.isEmpty() || looking_) return false;
    ensureLookupList();  // read again: the register changed
    Dataset& list = *lookupList();
    for (int r = 0; r < list.recordCount(); ++r) {
        if (list.value(r, QStringLiteral("门牌号")).toString() != card_.houseNumber) continue;
        list.moveTo(r);
        card_ = houseCardFrom(list);
        reopenGrids();
        return true;
    }
    // The house is no longer in the list; the card and the grids keep their old contents.
    return false;
}

void DashboardLogic::openGrid(DashboardGrid grid, const QString& key) {
    Dataset& ds = *gridDataset(grid);
    // Indexed by the enum's value, so the order must match DashboardGrid: Parking is 3 and takes
    // "syr".
    static const QString params[] = {QStringLiteral("mph"), QStringLiteral("mph"), QStringLiteral("yzmp"),
                                     QStringLiteral("syr"), QStringLiteral("yzmp"), QStringLiteral("txdx")};
    ds.close();
    ds.setParam(params[int(grid)], key);
    ds.open();
}

void DashboardLogic::reopenGrid(DashboardGrid grid) {
    // The reminders belong to the owner, every other tab to the house.
    const QString key = grid == DashboardGrid::Reminders ? card_.ownerName : card_.houseNumber;
    // A house without an owner name opens the reminders with kEmptyKey, while the other tabs still
    // use its number.
    openGrid(grid, key.isEmpty() ? kEmptyKey : key);
}

void DashboardLogic::reopenGrids() {
    for (DashboardGrid g : kDashboardGrids) reopenGrid(g);
}

void DashboardLogic::reset() {
    card_ = HouseCard{};
    EstateChanges::of(dm_.mainADOC).setShownHouse({});
    Dataset& list = *lookupList();
    list.clearFilter();
    // Closing makes the next lookup read the list again even when its version has not changed.
    list.close();
    looking_ = false;
    for (DashboardGrid g : kDashboardGrids) openGrid(g, kEmptyKey);
}

// Stricter than requireHouse in one case: a selected house without an owner name passes there and
// is refused here.
Outcome DashboardLogic::requireOwner() const {
    if (hasOwner()) return Outcome::success();
    return Outcome::warning(QStringLiteral("请首先选择业主！"));
}

Outcome DashboardLogic::requireHouse() const {
    if (hasHouse()) return Outcome::success();
    return Outcome::warning(QStringLiteral("请首先选择房间！"));
}

Outcome DashboardLogic::saveRemarks(const QString& remarks) {
    if (Outcome o = requireHouse(); !o.ok) return o;
    // Written to the database first: if that throws, the card keeps the old remarks.
    house_rows::saveOwnerRemarks(dm_.mainADOC, card_.houseNumber, remarks.trimmed());
    card_.remarks = remarks.trimmed();
    return Outcome::success(QStringLiteral("备注信息保存成功！"));
}
