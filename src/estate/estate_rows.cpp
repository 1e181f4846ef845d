/*
 * Writes the estate and building tables from plain row structs. One bind function for each struct
 * serves the single insert, the update and the bulk insert, so the parameter names in all those
 * texts have to agree. Changes that reach into the house table as well run in a transaction of
 * their own. Fee assignments are not touched here; fee_items keeps those.
 */
#include "estate/estate_rows.h"

#include "storage/bulk_write.h"
#include "storage/sql_helpers.h"
#include "storage/transaction.h"

namespace estate_rows {

namespace {

const QString kInsertEstate = QStringLiteral(
    "insert into [小区信息] ([小区编号],[小区名称],[楼宇数量],[房屋数量],[地址],[备注信息]) "
    "values(:xqbh,:xqmc,:lysl,:fwsl,:dz,:bzxx)");
const QString kInsertBuilding = QStringLiteral(
    "insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号],[房屋结构],[单元数],[楼层数],[房屋数],[备注信息]) "
    "values(:lybh,:lymc,:xqbh,:fwjg,:dys,:lcs,:fws,:bzxx)");

// A new column needs a line here and a place in both the insert and the update text.
void bindEstate(Statement& st, const EstateRow& r) {
    st.bind(QStringLiteral("xqbh"), r.code);
    st.bind(QStringLiteral("xqmc"), r.name);
    st.bind(QStringLiteral("lysl"), r.buildings);
    st.bind(QStringLiteral("fwsl"), r.houses);
    st.bind(QStringLiteral("dz"), r.address);
    st.bind(QStringLiteral("bzxx"), r.remarks);
}

void bindBuilding(Statement& st, const BuildingRow& r) {
    st.bind(QStringLiteral("lybh"), r.code);
    st.bind(QStringLiteral("lymc"), r.name);
    st.bind(QStringLiteral("xqbh"), r.estateCode);
    st.bind(QStringLiteral("fwjg"), r.structure);
    st.bind(QStringLiteral("dys"), r.units);
    st.bind(QStringLiteral("lcs"), r.floors);
    st.bind(QStringLiteral("fws"), r.houses);
    st.bind(QStringLiteral("bzxx"), r.remarks);
}

}  // namespace

void addEstate(Connection& conn, const EstateRow& row) {
    Statement st(conn, kInsertEstate);
    bindEstate(st, row);
    st.exec();
}

void updateEstate(Connection& conn, const EstateRow& row) {
    Statement st(conn, QStringLiteral("update [小区信息] set [小区名称]=:xqmc,[楼宇数量]=:lysl,[房屋数量]=:fwsl,"
                                      "[地址]=:dz,[备注信息]=:bzxx where [小区编号]=:xqbh"));
    // The code is bound as the search key, not as a new value. A row with an unknown code changes
    // nothing, and an estate can't be given another code this way.
    bindEstate(st, row);
    st.exec();
}

bool estateHasBuildings(Connection& conn, const QString& estateCode) {
    return hasRow(conn, QStringLiteral("select * from [楼宇信息] where [小区编号]=:xqbh"), {{"xqbh", estateCode}});
}

// Deletes without looking for buildings; the caller asks estateHasBuildings first, or buildings
// would be left pointing to an estate that is gone.
void removeEstate(Connection& conn, const QString& estateCode) {
    runSql(conn, QStringLiteral("delete from [小区信息] where [小区编号]=:xqbh"), {{"xqbh", estateCode}});
}

void addBuilding(Connection& conn, const BuildingRow& row) {
    Statement st(conn, kInsertBuilding);
    bindBuilding(st, row);
    st.exec();
}

void updateBuilding(Connection& conn, const BuildingRow& row) {
    // The building's row and its houses' estate code must change together. If building B1 goes
    // from estate 01 to 02, the first update sets 02 on B1 and the second sets 02 on every house
    // with 楼宇编号 B1.
    Transaction t(conn);
    Statement st(conn, QStringLiteral("update [楼宇信息] set [楼宇名称]=:lymc,[小区编号]=:xqbh,[房屋结构]=:fwjg,"
                                      "[单元数]=:dys,[楼层数]=:lcs,[房屋数]=:fws,[备注信息]=:bzxx where [楼宇编号]=:lybh"));
    bindBuilding(st, row);
    st.exec();
    runSql(conn, QStringLiteral("update [房屋信息] set [小区编号]=:xqbh where [楼宇编号]=:lybh"),
           {{"xqbh", row.estateCode}, {"lybh", row.code}});
    t.commit();
}

void removeBuildingAndHouses(Connection& conn, const QString& buildingCode) {
    Transaction t(conn);
    // The houses are found by the building code they carry, and both deletes are committed as one
    // change.
    runSql(conn, QStringLiteral("delete from [房屋信息] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
    runSql(conn, QStringLiteral("delete from [楼宇信息] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
    t.commit();
}

// Both inserts are prepared once here and bound anew for each row, so one adder serves a whole
// register.
BulkAdder::BulkAdder(Connection& conn) : estate_(conn, kInsertEstate), building_(conn, kInsertBuilding) {}

void BulkAdder::addEstate(BulkWrite& bulk, const EstateRow& row) {
    bindEstate(estate_, row);
    bulk.add(estate_);
}

void BulkAdder::addBuilding(BulkWrite& bulk, const BuildingRow& row) {
    bindBuilding(building_, row);
    bulk.add(building_);
}

}  // namespace estate_rows
