#include "books/fee_row_summaries.h"

namespace fee_row_summaries {

namespace {

// The select parts of the four methods.
const char* const kRowsSelect =
    "select [所属小区] as [小区名称],[所属楼宇] as [楼宇名称],[门牌号],[业主姓名],[费项名称] as [费用名称],"
    "[费项周期] as [周期],[单位价格] as [单价],[本次用量] as [用量],[应交费用] as [费用金额] from [物业费明细]";
const char* const kHouseSelect =
    "select [门牌号],[业主姓名],[费项名称] as [费用名称],[费项周期] as [周期],[单位价格] as [单价],"
    "sum([本次用量]) as [用量],sum([应交费用]) as [费用金额] from [物业费明细]";
// The fee rows lead the join (cross join keeps the engine to that order): with planner statistics
// the few estates or buildings would otherwise lead, each looking up its rows of every year.
// Per building the rows are first added up per building and estate name, so the building of a
// name is looked for once per name and item, not once per fee row (tens of thousands of lookups
// on the server otherwise).
const char* const kBuildingSelect =
    "select [楼宇编号],[楼宇名称],[费用名称],[周期],[单价],sum([用量]) as [用量],sum([费用金额]) as [费用金额] from "
    "(select [所属小区],[所属楼宇],[费项名称] as [费用名称],[费项周期] as [周期],[单位价格] as [单价],"
    "sum([本次用量]) as [用量],sum([应交费用]) as [费用金额] from [物业费明细]";
// The sums keep the fee rows' name, so the building's lookup below reads as it does for the rows.
const char* const kBuildingNames =
    " group by [所属小区],[所属楼宇],[费项名称],[费项周期],[单位价格]) as [物业费明细] cross join [楼宇信息]"
    " where [物业费明细].[所属楼宇]=[楼宇信息].[楼宇名称]";
const char* const kEstateSelect =
    "select [小区编号],[小区名称],[费项名称] as [费用名称],[费项周期] as [周期],[单位价格] as [单价],"
    "sum([本次用量]) as [用量],sum([应交费用]) as [费用金额] from [物业费明细] cross join [小区信息]";

// Money received in the period / billing periods lying wholly inside it and still unpaid. The
// unpaid condition compares the period's start date with the first day as a date text, so a
// period starting on that day counts.
const char* const kPaidWhere = " where [交费日期]>=:time1 and [交费日期]<=:time2 and [是否已缴]<>0";
const char* const kUnpaidWhere = " where [上次日期]>=:day1 and [本次日期]<=:time2 and [是否已缴]=0";

// Neither building nor estate names are unique, so a fee row is counted once: under the first
// building (by code) of its name in an estate of its estate name, or failing that under the
// first building of its name; and under the first estate (by code) of its estate name.
const char* const kBuildingJoin =
    " and [楼宇信息].[楼宇编号]=coalesce("
    "(select min(l.[楼宇编号]) from [楼宇信息] l,[小区信息] x where l.[楼宇名称]=[物业费明细].[所属楼宇]"
    " and l.[小区编号]=x.[小区编号] and x.[小区名称]=[物业费明细].[所属小区]),"
    "(select min(l.[楼宇编号]) from [楼宇信息] l where l.[楼宇名称]=[物业费明细].[所属楼宇]))";
const char* const kEstateJoin =
    " and [物业费明细].[所属小区]=[小区信息].[小区名称] and [小区信息].[小区编号]="
    "(select min(z.[小区编号]) from [小区信息] z where z.[小区名称]=[物业费明细].[所属小区])";

}  // namespace

QString statement(Grouping g, bool paid, bool byItem) {
    // The item is a condition of the statement, so only its rows are read and grouped. It is no
    // way in (the appended empty text keeps the engine from its index, on the server as well):
    // the item's rows of every year would be read to find the period's.
    const QString where = QString::fromUtf8(paid ? kPaidWhere : kUnpaidWhere)
                          + (byItem ? QStringLiteral(" and [费项名称]||''=:fxmc") : QString());
    QString sql;
    switch (g) {
    case Grouping::Rows:
        sql = QString::fromUtf8(kRowsSelect) + where
              + (paid ? QStringLiteral(" order by [门牌号],[交费日期]") : QStringLiteral(" order by [门牌号],[上次日期]"));
        break;
    case Grouping::PerHouse:
        sql = QString::fromUtf8(kHouseSelect) + where
              + QStringLiteral(" group by [门牌号],[业主姓名],[费项名称],[费项周期],[单位价格] order by [门牌号]");
        break;
    case Grouping::PerBuilding:
        sql = QString::fromUtf8(kBuildingSelect) + where + QString::fromUtf8(kBuildingNames) + QString::fromUtf8(kBuildingJoin)
              + QStringLiteral(" group by [楼宇编号],[楼宇名称],[费用名称],[周期],[单价] order by [楼宇编号]");
        break;
    case Grouping::PerEstate:
        sql = QString::fromUtf8(kEstateSelect) + where + QString::fromUtf8(kEstateJoin)
              + QStringLiteral(" group by [小区编号],[小区名称],[费项名称],[费项周期],[单位价格] order by [小区编号]");
        break;
    }
    return sql;
}

}  // namespace fee_row_summaries
