/*
 * Works on the item list, the number register and the charge rows. A new charge takes its number
 * from nextNumber(), which looks at the register alone, so registerNumber() must record that
 * number in the same transaction; insert() by itself would not advance the series. remove()
 * deletes the charge row and leaves the register as it is. Voided charges are read from the voided
 * receipts, not from the charge table.
 */
#include "books/other_charges.h"

#include "common/dates.h"
#include "common/doc_number.h"
#include "common/money_column.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

QStringList otherItemNames(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [费项名称] from [其它费项名称] order by [编号]"));
}

// An empty result means the item is unknown, which keeps it apart from an item whose default
// amount is zero.
std::optional<Money> otherItemAmount(Connection& conn, const QString& item) {
    Statement st(conn, QStringLiteral("select [费用金额] from [其它费项名称] where [费项名称]=:fxmc"));
    st.bind(QStringLiteral("fxmc"), item);
    if (!st.step()) return std::nullopt;
    return moneyAt(st, 0);
}

namespace other_charges {

// The highest number is found by comparing text, which works because the counter is padded to four
// digits: LS2403050010 sorts above LS2403050009.
QString nextNumber(Connection& conn, const QDate& day) {
    return nextDocumentNumber(conn, kNumberPrefix,
                              QStringLiteral("select max([单据编号]) from [收款其它单号] where [收费日期]=:sfrq"),
                              QStringLiteral("sfrq"), dateText(day), day);
}

void registerNumber(Connection& conn, const QDate& day, const QString& number) {
    runSql(conn, QStringLiteral("insert into [收款其它单号] ([收费日期],[单据编号]) values(:sfrq,:djbh)"),
           {{"sfrq", dateText(day)}, {"djbh", number}});
}

// The amount is stored as a floating-point number; the reads below turn it back into Money through
// moneyAt().
void insert(Connection& conn, const ChargeRow& c) {
    runSql(conn,
           QStringLiteral("insert into [其它收费单] ([费用起收日],[缴费限期],[门牌号],[姓名],[费项名称],[收款日期],"
                          "[凭证号],[金额],[经手人],[备注]) "
                          "values(:qsrq,:jfxq,:mph,:xm,:fxmc,:skrq,:pzh,:je,:jsr,:bz)"),
           {{"qsrq", c.startDate},
            {"jfxq", c.dueDate},
            {"mph", c.houseNumber},
            {"xm", c.payer},
            {"fxmc", c.item},
            {"skrq", c.time},
            {"pzh", c.number},
            {"je", c.amount.toDouble()},
            {"jsr", c.handler},
            {"bz", c.remark}});
}

// Reads the first matching row only. A caller that needs the house, item or amount must ask before
// remove(), since nothing is left to find afterwards.
std::optional<StoredCharge> find(Connection& conn, const QString& number) {
    Statement st(conn, QStringLiteral("select [门牌号],[费项名称],[金额] from [其它收费单] where [凭证号]=:pzh"));
    st.bind(QStringLiteral("pzh"), number);
    if (!st.step()) return std::nullopt;
    return StoredCharge{st.value(0).toString(), st.value(1).toString(), moneyAt(st, 2)};
}

// value(0) on an empty list gives an empty string, so a number without a charge needs no check of
// its own.
QString itemOf(Connection& conn, const QString& number) {
    return readTexts(conn, QStringLiteral("select [费项名称] from [其它收费单] where [凭证号]=:pzh"), {{"pzh", number}})
        .value(0);
}

void remove(Connection& conn, const QString& number) {
    runSql(conn, QStringLiteral("delete from [其它收费单] where [凭证号]=:pzh"), {{"pzh", number}});
}

qlonglong countOfHouse(Connection& conn, const QString& houseNumber) {
    return firstValue(conn, QStringLiteral("select count(*) from [其它收费单] where [门牌号]=:mph"), {{"mph", houseNumber}})
        .toLongLong();
}

// A charge row carries the house number but no building code, so the houses are looked up in 房屋信息
// first. A charge whose house is no longer listed there is not counted.
qlonglong countOfBuilding(Connection& conn, const QString& buildingCode) {
    return firstValue(conn,
                      QStringLiteral("select count(*) from [其它收费单] where [门牌号] in"
                                     " (select [门牌号] from [房屋信息] where [楼宇编号]=:lybh)"),
                      {{"lybh", buildingCode}})
        .toLongLong();
}

// A number met for the first time starts from a default Money, and further rows under it are
// added: rows of 30.00 and 20.00 give 50.00.
std::map<QString, Money> amountsByNumber(Connection& conn) {
    std::map<QString, Money> out;
    Statement st(conn, QStringLiteral("select [凭证号],[金额] from [其它收费单]"));
    while (st.step()) out[st.value(0).toString()] += moneyAt(st, 1);
    return out;
}

// The LS prefix picks other charges out of all voided receipts. The left join keeps a receipt that
// has no detail row, with an empty item; one with several detail rows appears once for each,
// repeating the receipt's full amount.
std::unique_ptr<Dataset> voidedOfPeriod(Connection& conn) {
    return std::make_unique<Dataset>(
        conn, QStringLiteral("voidedCharges"),
        QStringLiteral("select z.[门牌号],z.[业主姓名] as [姓名],m.[费项名称],z.[收费日期] as [收款日期],z.[单据编号] as [凭证号],"
                       "z.[实收金额] as [金额],z.[收款人] as [经手人],z.[作废时间],z.[作废人],z.[作废原因] "
                       "from [作废收款单] z left join [作废收款单明细] m on m.[单据编号]=z.[单据编号] "
                       "where z.[单据编号] like 'LS%' and z.[收费日期]>=:time1 and z.[收费日期]<=:time2 "
                       "order by z.[收费日期] DESC"));
}

}  // namespace other_charges
