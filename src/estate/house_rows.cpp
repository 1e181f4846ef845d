/*
 * Reads and writes the rows of [房屋信息], finding a house by its 门牌号. Each change is a single
 * statement with named parameters and opens no transaction, so a caller that combines several must
 * hold one. Each update sets its own group of columns and leaves the rest of the row as it was. A
 * number that matches no row is not an error here; of the writers, only moveIn hands back the row
 * count that shows it. Whole new rows go through BulkAdder, which keeps one insert and binds it
 * afresh for each house.
 */
#include "estate/house_rows.h"

#include "storage/bulk_write.h"
#include "storage/sql_helpers.h"

namespace house_rows {

bool exists(Connection& conn, const QString& houseNumber) {
    return hasRow(conn, QStringLiteral("select [门牌号] from [房屋信息] where [门牌号]=:mph"), {{"mph", houseNumber}});
}

qlonglong count(Connection& conn) {
    return firstValue(conn, QStringLiteral("select count(*) from [房屋信息]")).toLongLong();
}

// The number serves only as the key in the where clause, so this cannot renumber a house. State,
// owner, contract and balance keep their values.
void updateDetails(Connection& conn, const HouseDetails& h) {
    runSql(conn,
           QStringLiteral("update [房屋信息] set [小区编号]=:xqbh,[楼宇编号]=:lybh,[房屋户型]=:fwhx,"
                          "[房屋朝向]=:fwcx,[所属单元]=:ssdy,[所属楼层]=:sslc,[房屋面积]=:fwmj,"
                          "[使用面积]=:symj,[备注信息]=:bzxx where [门牌号]=:mph"),
           {{"mph", h.number}, {"xqbh", h.estateCode}, {"lybh", h.buildingCode}, {"fwhx", h.layout},
            {"fwcx", h.orientation}, {"ssdy", h.unit}, {"sslc", h.floor}, {"fwmj", h.area}, {"symj", h.usableArea},
            {"bzxx", h.remarks}});
}

void saveOwnerRemarks(Connection& conn, const QString& houseNumber, const QString& remarks) {
    runSql(conn, QStringLiteral("update [房屋信息] set [业主备注]=:yzbz where [门牌号]=:mph"),
           {{"yzbz", remarks}, {"mph", houseNumber}});
}

void remove(Connection& conn, const QString& houseNumber) {
    runSql(conn, QStringLiteral("delete from [房屋信息] where [门牌号]=:mph"), {{"mph", houseNumber}});
}

// The result is the statement's row count, so 0 tells the caller that no row has this number and
// nothing was stored. The contract columns are not set and keep what they held.
int moveIn(Connection& conn, const Occupant& o) {
    return runSql(conn,
                  QStringLiteral("update [房屋信息] set [当前状态]=:dqzt,[使用状态]=:syzt,[业主名称]=:yzmc,[电话]=:dh,"
                                 "[手机]=:sj,[身份证号]=:sfzh,[银行帐号]=:yhzh,[帐号姓名]=:zhxm,[产权状况]=:cqzk,"
                                 "[进户日期]=:jhrq,[业主备注]=:yzbz where [门牌号]=:mph"),
                  {{"dqzt", o.state}, {"syzt", o.useState}, {"yzmc", o.name}, {"dh", o.phone}, {"sj", o.mobile},
                   {"sfzh", o.idNumber}, {"yhzh", o.bankAccount}, {"zhxm", o.accountName}, {"cqzk", o.ownership},
                   {"jhrq", o.moveInDate}, {"yzbz", o.remarks}, {"mph", o.houseNumber}});
}

// Covers every column moveIn writes, plus the contract columns and 销售备注. A column added to moveIn
// must be cleared here too, or a vacated house keeps the old owner's value. Both dates are passed
// as invalid QVariants, so they become null instead of empty text, and the amount becomes 0.
void vacate(Connection& conn, const QString& houseNumber, const QString& vacantState) {
    const QString empty;
    runSql(conn,
           QStringLiteral("update [房屋信息] set [当前状态]=:dqzt,[使用状态]=:syzt,[业主名称]=:yzmc,[电话]=:dh,"
                          "[手机]=:sj,[身份证号]=:sfzh,[银行帐号]=:yhzh,[帐号姓名]=:zhxm,[产权状况]=:cqzk,"
                          "[进户日期]=:jhrq,"
                          "[合同编号]=:htbh,[合同金额]=:htje,[合同日期]=:htrq,[付款方式]=:fkfs,[销售备注]=:xsbz,"
                          "[业主备注]=:yzbz where [门牌号]=:mph"),
           {{"dqzt", vacantState}, {"syzt", empty}, {"yzmc", empty}, {"dh", empty}, {"sj", empty},
            {"sfzh", empty}, {"yhzh", empty}, {"zhxm", empty}, {"cqzk", empty}, {"jhrq", QVariant()},
            {"htbh", empty}, {"htje", 0}, {"htrq", QVariant()}, {"fkfs", empty},
            {"xsbz", empty}, {"yzbz", empty}, {"mph", houseNumber}});
}

// Sets owner and contract in one update, where moveIn sets the owner alone. An empty imported
// field still overwrites the stored one, but the three remark columns are not listed and survive
// the import.
void importOwner(Connection& conn, const ImportedOwner& o) {
    runSql(conn,
           QStringLiteral(
               "update [房屋信息] set [当前状态]=:dqzt,[使用状态]=:syzt,[业主名称]=:yzmc,[产权状况]=:cqzk,[电话]=:dh,"
               "[手机]=:sj,[身份证号]=:sfzh,[进户日期]=:jhrq,[合同编号]=:htbh,[合同金额]=:htje,[合同日期]=:htrq,"
               "[付款方式]=:fkfs,[银行帐号]=:yhzh,[帐号姓名]=:zhxm where [门牌号]=:mph"),
           {{"dqzt", o.state}, {"syzt", o.useState}, {"yzmc", o.name}, {"cqzk", o.ownership}, {"dh", o.phone},
            {"sj", o.mobile}, {"sfzh", o.idNumber}, {"jhrq", o.moveInDate}, {"htbh", o.contractNumber},
            {"htje", o.contractAmount}, {"htrq", o.contractDate}, {"fkfs", o.paymentMethod},
            {"yhzh", o.bankAccount}, {"zhxm", o.accountName}, {"mph", o.houseNumber}});
}

// The 27 columns are matched to values by position: 21 parameters, a literal 0 for the balance
// right after :jhrq, and five empty texts at the end for bank account, account name and the three
// remarks. A new column needs its value at the same position.
BulkAdder::BulkAdder(Connection& conn)
    : insert_(conn, QStringLiteral(
                        "insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[房屋户型],[房屋朝向],[当前状态],[所属单元],"
                        "[所属楼层],[房屋面积],[使用面积],[使用状态],[业主名称],[产权状况],[电话],[手机],[身份证号],[进户日期],"
                        "[帐户余额],[合同编号],[合同金额],[合同日期],[付款方式],[银行帐号],[帐号姓名],[备注信息],[销售备注],[业主备注]) "
                        "values (:mph,:xqbh,:lybh,:hx,:cx,:zt,:dy,:lc,:mj,:symj,:syzt,:yzmc,:cq,:dh,:sj,:sfz,:jhrq,0,"
                        ":htbh,:htje,:htrq,:fkfs,'','','','','')")) {}

// Binds all 21 parameters on each call because insert_ is shared by all houses; one left out could
// carry over the previous house's value.
void BulkAdder::add(BulkWrite& bulk, const NewHouse& h) {
    insert_.bind(QStringLiteral("mph"), h.number);
    insert_.bind(QStringLiteral("xqbh"), h.estateCode);
    insert_.bind(QStringLiteral("lybh"), h.buildingCode);
    insert_.bind(QStringLiteral("hx"), h.layout);
    insert_.bind(QStringLiteral("cx"), h.orientation);
    insert_.bind(QStringLiteral("zt"), h.state);
    insert_.bind(QStringLiteral("dy"), h.unit);
    insert_.bind(QStringLiteral("lc"), h.floor);
    insert_.bind(QStringLiteral("mj"), h.area);
    insert_.bind(QStringLiteral("symj"), h.usableArea);
    insert_.bind(QStringLiteral("syzt"), h.useState);
    insert_.bind(QStringLiteral("yzmc"), h.owner);
    insert_.bind(QStringLiteral("cq"), h.ownership);
    insert_.bind(QStringLiteral("dh"), h.phone);
    insert_.bind(QStringLiteral("sj"), h.mobile);
    insert_.bind(QStringLiteral("sfz"), h.idNumber);
    insert_.bind(QStringLiteral("jhrq"), h.moveInDate);
    insert_.bind(QStringLiteral("htbh"), h.contractNumber);
    insert_.bind(QStringLiteral("htje"), h.contractAmount);
    insert_.bind(QStringLiteral("htrq"), h.contractDate);
    insert_.bind(QStringLiteral("fkfs"), h.paymentMethod);
    bulk.add(insert_);
}

}  // namespace house_rows
