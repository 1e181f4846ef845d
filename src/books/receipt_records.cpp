/*
 * Writes, reads and voids receipts with plain SQL on the caller's connection. A receipt enters
 * through insert; voiding copies it and its lines into the voided tables and only then deletes the
 * original, so the order of those statements matters. Nothing here opens a transaction, and the
 * statements of a void hold together only through the caller's. The two list readers share one row
 * mapper that goes by column position, while the two datasets are returned with their parameters
 * still to be set.
 */
#include "books/receipt_records.h"

#include "books/other_charges.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "common/stale_write.h"
#include "storage/dataset.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

namespace receipt_records {

namespace {

// Time, number, house, method and the three amounts of every receipt of the table.
std::vector<Receipt> readAll(Connection& conn, const QString& sql) {
    // Columns are taken by position, so a query passed here must select time, number, house,
    // method, 费用金额, 实收金额 and 优惠金额 in this order. The payer, collector and remark of the result
    // stay empty.
    Statement st(conn, sql);
    std::vector<Receipt> out;
    while (st.step()) {
        Receipt r;
        r.time = st.value(0).toString();
        r.number = st.value(1).toString();
        r.houseNumber = st.value(2).toString();
        // Trimmed here but not in find, so a method stored with padding reads differently through
        // the two.
        r.method = st.value(3).toString().trimmed();
        r.total = moneyAt(st, 4);
        r.collected = moneyAt(st, 5);
        r.discount = moneyAt(st, 6);
        out.push_back(r);
    }
    return out;
}

}  // namespace

// Writes the amounts as given: that collected equals total less discount is for the caller to
// ensure. Money is bound as a double and read back through moneyAt.
void insert(Connection& conn, const Receipt& r) {
    runSql(conn,
           QStringLiteral("insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],"
                          "[优惠金额],[收款方式],[收款人],[备注]) "
                          "values(:sfrq,:djbh,:mph,:yzxm,:fyje,:ssje,:yhje,:skfs,:skr,:bz)"),
           {{"sfrq", r.time},
            {"djbh", r.number},
            {"mph", r.houseNumber},
            {"yzxm", r.payer},
            {"fyje", r.total.toDouble()},
            {"ssje", r.collected.toDouble()},
            {"yhje", r.discount.toDouble()},
            {"skfs", r.method},
            {"skr", r.collector},
            {"bz", r.remark}});
}

// The column order is its own, not that of readAll: the method is column 6 and the discount comes
// last, as column 9. A change to the select list must be matched in the indexes below.
std::optional<Receipt> find(Connection& conn, const QString& number) {
    Statement st(conn, QStringLiteral("select [收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],"
                                      "[收款方式],[收款人],[备注],[优惠金额] from [收款单] where [单据编号]=:djbh"));
    st.bind(QStringLiteral("djbh"), number);
    if (!st.step()) return std::nullopt;
    Receipt r;
    r.time = st.value(0).toString();
    r.number = st.value(1).toString();
    r.houseNumber = st.value(2).toString();
    r.payer = st.value(3).toString();
    r.total = moneyAt(st, 4);
    r.collected = moneyAt(st, 5);
    r.method = st.value(6).toString();
    r.collector = st.value(7).toString();
    r.remark = st.value(8).toString();
    r.discount = moneyAt(st, 9);
    return r;
}

void voidReceipt(Connection& conn, const QString& number, const QString& reason) {
    // The copy selects from the standing row, so it has to run before the delete. For a number
    // that no longer stands it copies nothing and raises no error by itself.
    runSql(conn,
           QStringLiteral("insert into [作废收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],"
                          "[收款方式],[收款人],[备注],[作废时间],[作废人],[作废原因]) "
                          "select [收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],"
                          "[收款人],[备注],:zfsj,:zfr,:zfyy from [收款单] where [单据编号]=:djbh"),
           {{"zfsj", nowText()}, {"zfr", currentOperator()}, {"zfyy", reason.trimmed()}, {"djbh", number}});
    // The number decides where the lines come from. With "SF" they are the fee rows that still
    // carry this number, so it must not be cleared from them before this call. Otherwise the
    // single charge row is kept as one period and one unit: a charge of 50.00 becomes price 50.00,
    // usage 1, amount 50.00.
    if (number.contains(QStringLiteral("SF")))
        runSql(conn,
               QStringLiteral("insert into [作废收款单明细] ([单据编号],[费用起收日],[缴费限期],[费项名称],[费项周期],[单位价格],"
                              "[本次用量],[费用金额],[记录人]) select [单据编号],[本次日期],[交费限期],[费项名称],[费项周期],"
                              "[单位价格],[本次用量],[应交费用],[记录人] from [物业费明细] where [单据编号]=:djbh "
                              "order by [本次日期]"),
               {{"djbh", number}});
    else
        runSql(conn,
               QStringLiteral("insert into [作废收款单明细] ([单据编号],[费用起收日],[缴费限期],[费项名称],[费项周期],[单位价格],"
                              "[本次用量],[费用金额],[记录人]) select [凭证号],[费用起收日],[缴费限期],[费项名称],1,[金额],1,"
                              "[金额],[经手人] from [其它收费单] where [凭证号]=:pzh"),
               {{"pzh", number}});
    // Has to follow the copy above, which reads the charge from [其它收费单].
    other_charges::remove(conn, number);
    // The delete comes last and doubles as the test that the receipt still stood. When it fails,
    // the rows copied above are undone by the caller's rollback.
    requireUnchanged(runSql(conn, QStringLiteral("delete from [收款单] where [单据编号]=:djbh"), {{"djbh", number}}),
                     stale_what::kReceipt);
}

qlonglong countOfHouse(Connection& conn, const QString& houseNumber) {
    return firstValue(conn, QStringLiteral("select count(*) from [收款单] where [门牌号]=:mph"), {{"mph", houseNumber}})
        .toLongLong();
}

// Receipts name only the house, so the building is reached through [房屋信息]; a receipt whose house
// is no longer listed there is not counted.
qlonglong countOfBuilding(Connection& conn, const QString& buildingCode) {
    return firstValue(conn,
                      QStringLiteral("select count(*) from [收款单] where [门牌号] in"
                                     " (select [门牌号] from [房屋信息] where [楼宇编号]=:lybh)"),
                      {{"lybh", buildingCode}})
        .toLongLong();
}

Money totalOnRecord(Connection& conn) {
    Statement st(conn, QStringLiteral("select [实收金额] from [收款单]"));
    Money total;
    while (st.step()) total += moneyAt(st, 0);
    return total;
}

std::vector<Receipt> standing(Connection& conn) {
    return readAll(conn, QStringLiteral("select [收费日期],[单据编号],[门牌号],[收款方式],[费用金额],[实收金额],[优惠金额] "
                                        "from [收款单] order by [收费日期],[单据编号]"));
}

// Same columns in the same order as standing, since both go through readAll.
std::vector<Receipt> voided(Connection& conn) {
    return readAll(conn, QStringLiteral("select [收费日期],[单据编号],[门牌号],[收款方式],[费用金额],[实收金额],[优惠金额] "
                                        "from [作废收款单] order by [收费日期],[单据编号]"));
}

// A number found in both registers appears once. Voided numbers are included, because voiding
// leaves the registers alone.
std::set<QString> issuedNumbers(Connection& conn) {
    std::set<QString> out;
    for (const QString& sql : {QStringLiteral("select [单据编号] from [收款单号]"),
                               QStringLiteral("select [单据编号] from [收款其它单号]")})
        for (const QString& number : readTexts(conn, sql)) out.insert(number);
    return out;
}

// The period tests the receipt's own time, not the time of voiding: a receipt taken in January and
// voided in February belongs to January. Both bounds are inclusive.
std::unique_ptr<Dataset> voidedOfPeriod(Connection& conn) {
    return std::make_unique<Dataset>(
        conn, QStringLiteral("voidedReceipts"),
        QStringLiteral("select [收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],"
                       "[收款人],[作废时间],[作废人],[作废原因] from [作废收款单] "
                       "where [收费日期]>=:time1 and [收费日期]<=:time2 order by [收费日期]"));
}

// Lines come back by [编号], not by date; voidReceipt inserts the fee rows sorted by [本次日期].
std::unique_ptr<Dataset> voidedLines(Connection& conn) {
    return std::make_unique<Dataset>(
        conn, QStringLiteral("voidedLines"),
        QStringLiteral("select [费用起收日],[缴费限期],[费项名称],[费项周期],[单位价格],[本次用量],[费用金额],[记录人] "
                       "from [作废收款单明细] where [单据编号]=:djbh order by [编号]"));
}

}  // namespace receipt_records
