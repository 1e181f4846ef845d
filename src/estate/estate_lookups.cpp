/*
 * Answers small questions about estates, buildings and houses, going from code to name, from name
 * to code, or from a house to its place. Most single lookups go through firstText, which keeps "no
 * row" apart from a found text. The functions that return a plain QString give up that difference,
 * while the optional ones keep it. No function here writes anything.
 */
#include "estate/estate_lookups.h"

#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace estate_lookups {

namespace {

// Reads all the matching texts and keeps the first, so where several rows match and the SQL has no
// order, the database decides which one wins.
std::optional<QString> firstText(Connection& conn, const QString& sql, std::initializer_list<SqlParam> params) {
    const QStringList texts = readTexts(conn, sql, params);
    if (texts.isEmpty()) return std::nullopt;
    return texts.first();
}

}  // namespace

QStringList estateNames(Connection& conn, Order order) {
    // Without an order by, SQL promises no particular sequence; ask for ByCode where the order
    // matters.
    return readTexts(conn, order == Order::ByCode ? QStringLiteral("select [小区名称] from [小区信息] order by [小区编号]")
                                                  : QStringLiteral("select [小区名称] from [小区信息]"));
}

QStringList buildingNames(Connection& conn, Order order) {
    return readTexts(conn, order == Order::ByCode ? QStringLiteral("select [楼宇名称] from [楼宇信息] order by [楼宇编号]")
                                                  : QStringLiteral("select [楼宇名称] from [楼宇信息]"));
}

// Joins on the estate code and filters by name, so if two estates carry the same name the
// buildings of both come back in one list.
QStringList buildingNamesOfEstateNamed(Connection& conn, const QString& estateName, Order order) {
    const QString sql = QStringLiteral("select l.[楼宇名称] from [楼宇信息] l,[小区信息] x where l.[小区编号]=x.[小区编号] "
                                       "and x.[小区名称]=:xq");
    // Both columns called 楼宇编号 or 小区编号 need the table alias, hence the l. in the added order.
    return readTexts(conn, order == Order::ByCode ? sql + QStringLiteral(" order by l.[楼宇编号]") : sql,
                     {{"xq", estateName}});
}

QStringList buildingNamesOf(Connection& conn, const QString& estateCode) {
    return readTexts(conn, QStringLiteral("select [楼宇名称] from [楼宇信息] where [小区编号]=:xqbh"),
                     {{"xqbh", estateCode}});
}

// An unknown code gives empty text here; use findEstateName where the caller must know that
// nothing was found.
QString estateName(Connection& conn, const QString& estateCode) {
    return firstText(conn, QStringLiteral("select [小区名称] from [小区信息] where [小区编号]=:xqbh"),
                     {{"xqbh", estateCode}})
        .value_or(QString());
}

QString buildingName(Connection& conn, const QString& buildingCode) {
    return firstText(conn, QStringLiteral("select [楼宇名称] from [楼宇信息] where [楼宇编号]=:lybh"),
                     {{"lybh", buildingCode}})
        .value_or(QString());
}

std::optional<QString> findEstateName(Connection& conn, const QString& estateCode) {
    const QVariant v =
        firstValue(conn, QStringLiteral("select [小区名称] from [小区信息] where [小区编号]=:xqbh"), {{"xqbh", estateCode}});
    // A null name counts as nothing, just like a value that is not there.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

std::optional<QString> findBuildingName(Connection& conn, const QString& buildingCode) {
    const QVariant v =
        firstValue(conn, QStringLiteral("select [楼宇名称] from [楼宇信息] where [楼宇编号]=:lybh"), {{"lybh", buildingCode}});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

std::optional<QString> estateOfBuilding(Connection& conn, const QString& buildingCode) {
    return firstText(conn, QStringLiteral("select [小区编号] from [楼宇信息] where [楼宇编号]=:lybh"),
                     {{"lybh", buildingCode}});
}

std::optional<QString> estateCode(Connection& conn, const QString& estateName) {
    return firstText(conn, QStringLiteral("select [小区编号] from [小区信息] where [小区名称]=:xqmc"),
                     {{"xqmc", estateName}});
}

// The search is not limited to one estate. If two estates each have a building of this name, the
// code returned may belong to either.
std::optional<QString> buildingCode(Connection& conn, const QString& buildingName) {
    return firstText(conn, QStringLiteral("select [楼宇编号] from [楼宇信息] where [楼宇名称]=:lymc"),
                     {{"lymc", buildingName}});
}

std::optional<QString> ownerName(Connection& conn, const QString& houseNumber) {
    return firstText(conn, QStringLiteral("select [业主名称] from [房屋信息] where [门牌号]=:mph"),
                     {{"mph", houseNumber}});
}

std::optional<HousePlace> placeOfHouse(Connection& conn, const QString& houseNumber) {
    // Needs two columns of one row, so it steps a statement itself instead of going through
    // firstText.
    Statement st(conn, QStringLiteral("select [小区编号],[楼宇编号] from [房屋信息] where [门牌号]=:mph"));
    st.bind(QStringLiteral("mph"), houseNumber);
    if (!st.step()) return std::nullopt;
    return HousePlace{st.value(0).toString(), st.value(1).toString()};
}

}  // namespace estate_lookups
