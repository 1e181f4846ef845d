/*
 * Reads and writes the rows of shared meters: [公表信息] holds a meter with its fee item and method,
 * [公表用户] the houses on it with their owners. The statements tie the two by value, [表号] in the
 * second repeating [公表编号] of the first. No function here begins a transaction, so changes that
 * belong together need one from the caller.
 */
#include "estate/common_meter_rows.h"

#include "storage/sql_helpers.h"

namespace common_meter_rows {

void addMeter(Connection& conn, const QString& code, const QString& itemName, const QString& method) {
    runSql(conn, QStringLiteral("insert into [公表信息] ([公表编号],[费用名称],[分摊方法]) values(:gbbh,:fymc,:ftff)"),
           {{"gbbh", code}, {"fymc", itemName}, {"ftff", method}});
}

void setMethod(Connection& conn, const QString& code, const QString& method) {
    runSql(conn, QStringLiteral("update [公表信息] set [分摊方法]=:ftff where [公表编号]=:gbbh"),
           {{"ftff", method}, {"gbbh", code}});
}

// Clears the meter's users first, so no user row is left pointing at a meter that is gone.
void removeMeter(Connection& conn, const QString& code) {
    runSql(conn, QStringLiteral("delete from [公表用户] where [表号]=:bh"), {{"bh", code}});
    runSql(conn, QStringLiteral("delete from [公表信息] where [公表编号]=:gbbh"), {{"gbbh", code}});
}

// Meters store the item by its name; without this update, metersOfItem() would not find them under
// the new one.
void renameItem(Connection& conn, const QString& oldName, const QString& newName) {
    runSql(conn, QStringLiteral("update [公表信息] set [费用名称]=:xmc where [费用名称]=:jmc"),
           {{"xmc", newName}, {"jmc", oldName}});
}

QStringList metersOfItem(Connection& conn, const QString& itemName) {
    return readTexts(conn, QStringLiteral("select [公表编号] from [公表信息] where [费用名称]=:fymc"), {{"fymc", itemName}});
}

std::vector<MeterUser> usersOf(Connection& conn, const QString& meter) {
    Statement st(conn, QStringLiteral("select [门牌号],[业主姓名] from [公表用户] where [表号]=:bh order by [门牌号]"));
    st.bind(QStringLiteral("bh"), meter);
    std::vector<MeterUser> out;
    while (st.step()) out.push_back({st.value(0).toString(), st.value(1).toString()});
    return out;
}

qlonglong userCount(Connection& conn, const QString& meter) {
    return firstValue(conn, QStringLiteral("select count([门牌号]) from [公表用户] where [表号]=:bh"), {{"bh", meter}})
        .toLongLong();
}

void forgetHouse(Connection& conn, const QString& house) {
    runSql(conn, QStringLiteral("delete from [公表用户] where [门牌号]=:mph"), {{"mph", house}});
}

// The owner's name is copied into each user row, so this changes the house under every meter it
// belongs to.
void nameOwner(Connection& conn, const QString& house, const QString& owner) {
    runSql(conn, QStringLiteral("update [公表用户] set [业主姓名]=:yzxm where [门牌号]=:mph"),
           {{"yzxm", owner}, {"mph", house}});
}

NewMeterUsers::NewMeterUsers(Connection& conn)
    : insert_(conn, QStringLiteral("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values(:bh,:mph,:yzxm)")) {}

void NewMeterUsers::add(const QString& meter, const QString& house, const QString& owner) {
    // The one prepared statement serves every add(), so it is reset before new values are bound.
    insert_.reset();
    insert_.bind(QStringLiteral("bh"), meter);
    insert_.bind(QStringLiteral("mph"), house);
    insert_.bind(QStringLiteral("yzxm"), owner);
    insert_.exec();
}

}  // namespace common_meter_rows
