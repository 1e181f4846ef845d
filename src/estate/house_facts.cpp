/*
 * Turns house rows into HouseFacts, for one house at a time over a reusable statement or for many
 * in one query. The full reads share one column list and one row converter; the owners' list has a
 * shorter query and its own loop.
 */
#include "estate/house_facts.h"

namespace {

// factsOf() reads these columns by position, and their order is also the field order of
// HouseFacts; a change here must be made in both.
const QString kColumns =
    QStringLiteral("select [门牌号],[业主名称],[手机],[使用状态],[小区编号],[楼宇编号],[房屋面积],[使用面积] from [房屋信息]");

double number(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

HouseFacts factsOf(Statement& st) {
    return {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
            st.value(4).toString(), st.value(5).toString(), number(st.value(6)), number(st.value(7))};
}

std::vector<HouseFacts> every(Statement& st) {
    std::vector<HouseFacts> out;
    while (st.step()) out.push_back(factsOf(st));
    return out;
}

}  // namespace

HouseFactsReader::HouseFactsReader(Connection& conn) : st_(conn, kColumns + QStringLiteral(" where [门牌号]=:mph")) {}

std::optional<HouseFacts> HouseFactsReader::read(const QString& houseNumber) {
    // Clears whatever an earlier read left behind, even one that ended in an exception, before the
    // new number is bound.
    st_.reset();
    st_.bind(QStringLiteral("mph"), houseNumber);
    std::optional<HouseFacts> found;
    if (st_.step()) found = factsOf(st_);
    // The facts are already copied out, so the statement need not stay open on the row between
    // reads.
    st_.reset();
    return found;
}

namespace house_facts {

std::vector<HouseFacts> ofBuilding(Connection& conn, const QString& buildingCode) {
    Statement st(conn, kColumns + QStringLiteral(" where [楼宇编号]=:lybh"));
    st.bind(QStringLiteral("lybh"), buildingCode);
    return every(st);
}

std::vector<HouseFacts> owners(Connection& conn) {
    Statement st(conn, QStringLiteral("select [门牌号],[业主名称],[手机] from [房屋信息]"));
    std::vector<HouseFacts> out;
    // Three columns are selected, so factsOf(), which reads eight, cannot be used here.
    while (st.step()) {
        HouseFacts h;
        h.number = st.value(0).toString();
        h.owner = st.value(1).toString();
        h.mobile = st.value(2).toString();
        out.push_back(h);
    }
    return out;
}

}  // namespace house_facts
