/*
 * Writes a new house as one insert: the descriptive columns come from the caller's struct, and the
 * owner, contract and balance columns get fixed starting values.
 */
#include "estate/vacant_house.h"

#include "storage/sql_helpers.h"

void insertVacantHouse(Connection& conn, const VacantHouse& h) {
    const QString empty;
    // Placeholders are matched by name to the pairs below, so another column needs an entry in the
    // column list, in the values list and in the pairs. Both dates take an empty QVariant, not a
    // text.
    runSql(conn,
           QStringLiteral(
               "insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[房屋户型],[房屋朝向],[当前状态],[所属单元],[所属楼层],"
               "[房屋面积],[使用面积],[使用状态],[业主名称],[产权状况],[电话],[手机],[身份证号],[进户日期],[帐户余额],[合同编号],"
               "[合同金额],[合同日期],[付款方式],[银行帐号],[帐号姓名],[备注信息],[销售备注],[业主备注]) values(:mph,:xqbh,"
               ":lybh,:fwhx,:fwcx,:dqzt,:ssdy,:sslc,:fwmj,:symj,:syzt,:yzmc,:cqzk,:dh,:sj,:sfzh,:jhrq,:zhye,:htbh,:htje,:htrq,"
               ":fkfs,:yhzh,:zhxm,:bzxx,:xsbz,:yzbz)"),
           {{"mph", h.number}, {"xqbh", h.estateCode}, {"lybh", h.buildingCode}, {"fwhx", h.layout},
            {"fwcx", h.orientation}, {"dqzt", QStringLiteral("空闲")}, {"ssdy", h.unit}, {"sslc", h.floor},
            {"fwmj", h.area}, {"symj", h.usableArea}, {"syzt", empty}, {"yzmc", empty}, {"cqzk", empty},
            {"dh", empty}, {"sj", empty}, {"sfzh", empty}, {"jhrq", QVariant()}, {"zhye", 0}, {"htbh", empty},
            {"htje", 0}, {"htrq", QVariant()}, {"fkfs", empty}, {"yhzh", empty}, {"zhxm", empty},
            {"bzxx", h.remarks}, {"xsbz", empty}, {"yzbz", empty}});
}
