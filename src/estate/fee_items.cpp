/*
 * Keeps the fee items and the lists of which buildings and houses pay them. Items are read through
 * itemsWhere, which turns rows into FeeItem values, and the lookups by id, code or name take the
 * first of them. The assignments live in two separate tables, one for buildings and one for
 * houses, and refer to an item by its code rather than its id. Replacing a list means deleting the
 * old rows and inserting the new ones in one transaction. BulkAdder uses the same insert texts as
 * the single calls.
 */
#include "estate/fee_items.h"

#include "storage/bulk_write.h"
#include "storage/sql_helpers.h"
#include "storage/transaction.h"

namespace fee_items {

namespace {

// itemOf reads these columns by position, so a change of order here must be made there too.
const QString kColumns = QStringLiteral("[编号],[费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)]");
// 编号 is not among the inserted columns, so the id in a FeeItem plays no part when it is added.
const QString kInsertItem = QStringLiteral(
    "insert into [费项信息] ([费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)]) "
    "values(:fxbh,:fxmc,:sffs,:dwjg,:sfzq)");
const QString kInsertBuildingItem =
    QStringLiteral("insert into [楼宇物业费] ([小区编号],[楼宇编号],[费项编号]) values(:xqbh,:lybh,:fxbh)");

// Treats a missing or null number as zero.
double number(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

// A row of kColumns.
FeeItem itemOf(Statement& st) {
    FeeItem f;
    f.id = st.value(0).toLongLong();
    f.code = st.value(1).toString();
    f.name = st.value(2).toString();
    f.method = st.value(3).toString();
    f.price = UnitPrice::fromDouble(number(st.value(4)));
    const QVariant m = st.value(5);
    // A null period counts as one month, but a stored 0 stays 0.
    f.months = m.isValid() && !m.isNull() ? int(m.toLongLong()) : 1;
    return f;
}

// The tail is joined into the SQL as it stands, so it should be fixed text; values belong in
// params, whose names must match the :names in the tail.
std::vector<FeeItem> itemsWhere(Connection& conn, const QString& tail, std::initializer_list<SqlParam> params) {
    Statement st(conn, QStringLiteral("select ") + kColumns + QStringLiteral(" from [费项信息] ") + tail);
    for (const SqlParam& p : params) st.bind(QString::fromLatin1(p.first), p.second);
    std::vector<FeeItem> out;
    while (st.step()) out.push_back(itemOf(st));
    return out;
}

// Gives nothing for an empty list; otherwise the order set by the caller's SQL decides which item
// wins.
std::optional<FeeItem> first(std::vector<FeeItem> items) {
    if (items.empty()) return std::nullopt;
    return items.front();
}

// Leaves out the id, since the insert has no parameter for it; update binds it separately.
void bindItem(Statement& st, const FeeItem& item) {
    st.bind(QStringLiteral("fxbh"), item.code);
    st.bind(QStringLiteral("fxmc"), item.name);
    st.bind(QStringLiteral("sffs"), item.method);
    st.bind(QStringLiteral("dwjg"), item.price.toDouble());
    st.bind(QStringLiteral("sfzq"), item.months);
}

}  // namespace

// ---- Items ---------------------------------------------------------------------------------

std::vector<FeeItem> all(Connection& conn) { return itemsWhere(conn, QStringLiteral("order by [编号]"), {}); }

QStringList names(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [费项名称] from [费项信息] order by [编号]"));
}

// Sorted by item code, whereas names and all follow 编号.
QStringList namesChargedBy(Connection& conn, const QString& method) {
    return readTexts(conn, QStringLiteral("select [费项名称] from [费项信息] where [收费方式]=:sffs order by [费项编号]"),
                     {{"sffs", method}});
}

std::optional<FeeItem> byId(Connection& conn, qint64 id) {
    return first(itemsWhere(conn, QStringLiteral("where [编号]=:bh"), {{"bh", id}}));
}

// Should two items share a code, the one with the lowest 编号 is returned; byName settles a shared
// name the same way.
std::optional<FeeItem> byCode(Connection& conn, const QString& code) {
    return first(itemsWhere(conn, QStringLiteral("where [费项编号]=:fxbh order by [编号]"), {{"fxbh", code}}));
}

std::optional<FeeItem> byName(Connection& conn, const QString& name) {
    return first(itemsWhere(conn, QStringLiteral("where [费项名称]=:fxmc order by [编号]"), {{"fxmc", name}}));
}

// Pass the item's own id as self when editing, and nothing when adding. If only item 3 has the
// name, self = 3 gives false and no self gives true. If items 3 and 5 both have it, self = 3 still
// gives true because of 5.
bool nameTaken(Connection& conn, const QString& name, std::optional<qint64> self) {
    const QStringList ids =
        readTexts(conn, QStringLiteral("select [编号] from [费项信息] where [费项名称]=:fxmc"), {{"fxmc", name}});
    for (const QString& id : ids)
        if (!self || id.toLongLong() != *self) return true;
    return false;
}

void add(Connection& conn, const FeeItem& item) {
    Statement st(conn, kInsertItem);
    bindItem(st, item);
    st.exec();
}

// The row is found by id, so the code itself may change. Assignments refer to the code and are not
// rewritten here.
void update(Connection& conn, const FeeItem& item) {
    Statement st(conn, QStringLiteral("update [费项信息] set [费项编号]=:fxbh,[费项名称]=:fxmc,[收费方式]=:sffs,"
                                      "[单位价格]=:dwjg,[收费周期(月)]=:sfzq where [编号]=:bh"));
    bindItem(st, item);
    st.bind(QStringLiteral("bh"), item.id);
    st.exec();
}

// Goes by code, so the new price lands on every item row with that code.
void setPrice(Connection& conn, const QString& code, UnitPrice price) {
    runSql(conn, QStringLiteral("update [费项信息] set [单位价格]=:dwjg where [费项编号]=:fxbh"),
           {{"dwjg", price.toDouble()}, {"fxbh", code}});
}

// The id and the code must belong to the same item: the assignments are deleted by code, the item
// itself by id. One transaction keeps assignments from outliving their item.
void remove(Connection& conn, qint64 id, const QString& code) {
    Transaction t(conn);
    runSql(conn, QStringLiteral("delete from [楼宇物业费] where [费项编号]=:fxbh"), {{"fxbh", code}});
    runSql(conn, QStringLiteral("delete from [房屋物业费] where [费项编号]=:fxbh"), {{"fxbh", code}});
    runSql(conn, QStringLiteral("delete from [费项信息] where [编号]=:bh"), {{"bh", id}});
    t.commit();
}

// ---- Assignments ---------------------------------------------------------------------------

QStringList buildingItemCodes(Connection& conn, const QString& buildingCode) {
    // Gives bare codes, without checking that an item with such a code still exists.
    return readTexts(conn, QStringLiteral("select [费项编号] from [楼宇物业费] where [楼宇编号]=:lybh"),
                     {{"lybh", buildingCode}});
}

QStringList houseItemCodes(Connection& conn, const QString& houseNumber) {
    return readTexts(conn, QStringLiteral("select [费项编号] from [房屋物业费] where [门牌号]=:mph"), {{"mph", houseNumber}});
}

// Each row gives one entry, so a building assigned twice is listed twice.
std::vector<BuildingAssignment> buildingsPaying(Connection& conn, const QString& itemCode) {
    Statement st(conn, QStringLiteral("select [小区编号],[楼宇编号] from [楼宇物业费] where [费项编号]=:fxbh"));
    st.bind(QStringLiteral("fxbh"), itemCode);
    std::vector<BuildingAssignment> out;
    while (st.step()) out.push_back({st.value(0).toString(), st.value(1).toString()});
    return out;
}

std::vector<HouseAssignment> housesPaying(Connection& conn, const QString& itemCode) {
    Statement st(conn, QStringLiteral("select [门牌号],[楼宇编号],[小区编号] from [房屋物业费] where [费项编号]=:fxbh"));
    st.bind(QStringLiteral("fxbh"), itemCode);
    std::vector<HouseAssignment> out;
    while (st.step()) out.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString()});
    return out;
}

// Looks only at the building's own assignment; what its houses pay is in the other table, read by
// housesOfBuildingPaying.
bool buildingPays(Connection& conn, const QString& buildingCode, const QString& itemCode) {
    return hasRow(conn, QStringLiteral("select * from [楼宇物业费] where [楼宇编号]=:lybh and [费项编号]=:fxbh"),
                  {{"lybh", buildingCode}, {"fxbh", itemCode}});
}

QStringList housesOfBuildingPaying(Connection& conn, const QString& buildingCode, const QString& itemCode) {
    return readTexts(conn, QStringLiteral("select [门牌号] from [房屋物业费] where [楼宇编号]=:lybh and [费项编号]=:fxbh"),
                     {{"lybh", buildingCode}, {"fxbh", itemCode}});
}

// Replaces the building's whole list, so codes left out are dropped and an empty list leaves the
// building with no items. The houses' own assignments stay as they are.
void setBuildingItems(Connection& conn, const QString& estateCode, const QString& buildingCode,
                      const QStringList& codes) {
    Transaction t(conn);
    // The old rows must go first; after the inserts this delete would take the new ones as well.
    removeBuildingItems(conn, buildingCode);
    for (const QString& code : codes) assignToBuilding(conn, estateCode, buildingCode, code);
    t.commit();
}

// Takes the building before the estate, the other way round from setBuildingItems and houseMoved.
// All are QString, so swapped arguments compile without a warning.
void setHouseItems(Connection& conn, const QString& houseNumber, const QString& buildingCode,
                   const QString& estateCode, const QStringList& codes) {
    Transaction t(conn);
    removeHouseItems(conn, houseNumber);
    // Each code becomes a row without a check for repeats, so the caller passes each code once.
    for (const QString& code : codes)
        runSql(conn,
               QStringLiteral("insert into [房屋物业费] ([门牌号],[楼宇编号],[小区编号],[费项编号]) "
                              "values(:mph,:lybh,:xqbh,:fxbh)"),
               {{"mph", houseNumber}, {"lybh", buildingCode}, {"xqbh", estateCode}, {"fxbh", code}});
    t.commit();
}

// Adds to the list without looking for an existing row; buildingPays can tell beforehand.
void assignToBuilding(Connection& conn, const QString& estateCode, const QString& buildingCode,
                      const QString& itemCode) {
    runSql(conn, kInsertBuildingItem, {{"xqbh", estateCode}, {"lybh", buildingCode}, {"fxbh", itemCode}});
}

void removeBuildingItems(Connection& conn, const QString& buildingCode) {
    runSql(conn, QStringLiteral("delete from [楼宇物业费] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
}

// Clears the items of all houses in the building but leaves the building's own list, which
// removeBuildingItems clears.
void removeHouseItemsOfBuilding(Connection& conn, const QString& buildingCode) {
    runSql(conn, QStringLiteral("delete from [房屋物业费] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
}

void removeHouseItems(Connection& conn, const QString& houseNumber) {
    runSql(conn, QStringLiteral("delete from [房屋物业费] where [门牌号]=:mph"), {{"mph", houseNumber}});
}

// Both assignment tables store the estate code beside the building code, so a move has to update
// both. When building B1 goes to estate 02, its own rows and those of its houses all get 02.
// estate_rows::updateBuilding does the same for the house table but not for these two.
void buildingMoved(Connection& conn, const QString& buildingCode, const QString& estateCode) {
    Transaction t(conn);
    runSql(conn, QStringLiteral("update [楼宇物业费] set [小区编号]=:xqbh where [楼宇编号]=:lybh"),
           {{"xqbh", estateCode}, {"lybh", buildingCode}});
    runSql(conn, QStringLiteral("update [房屋物业费] set [小区编号]=:xqbh where [楼宇编号]=:lybh"),
           {{"xqbh", estateCode}, {"lybh", buildingCode}});
    t.commit();
}

// Only the place stored with the house's assignments changes; which items it pays stays the same,
// even if the new building has a different list.
void houseMoved(Connection& conn, const QString& houseNumber, const QString& estateCode,
                const QString& buildingCode) {
    runSql(conn, QStringLiteral("update [房屋物业费] set [小区编号]=:xqbh,[楼宇编号]=:lybh where [门牌号]=:mph"),
           {{"xqbh", estateCode}, {"lybh", buildingCode}, {"mph", houseNumber}});
}

// ---- Bulk ----------------------------------------------------------------------------------

BulkAdder::BulkAdder(Connection& conn) : item_(conn, kInsertItem), building_(conn, kInsertBuildingItem) {}

// Binds every parameter of the insert on each call, so nothing is carried over from the item
// before.
void BulkAdder::addItem(BulkWrite& bulk, const FeeItem& item) {
    bindItem(item_, item);
    bulk.add(item_);
}

// Joins the caller's bulk write and leaves finishing it to the caller.
void BulkAdder::addBuildingItem(BulkWrite& bulk, const QString& estateCode, const QString& buildingCode,
                                const QString& itemCode) {
    building_.bind(QStringLiteral("xqbh"), estateCode);
    building_.bind(QStringLiteral("lybh"), buildingCode);
    building_.bind(QStringLiteral("fxbh"), itemCode);
    bulk.add(building_);
}

}  // namespace fee_items
