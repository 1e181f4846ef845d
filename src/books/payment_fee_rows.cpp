/*
 * Carries the fee-row side of a payment. The counter object keeps two statements for its whole
 * life, one listing a house's unpaid rows and one marking the ticked ones paid; the free functions
 * prepare theirs at each call. Ticks reach the update through the working table 临时交费单, so they
 * must be stored there, on the same connection's view of the data, before markTickedPaid() runs.
 */
#include "books/payment_fee_rows.h"

#include "storage/sql_helpers.h"
#include "storage/statement.h"

PaymentFeeRows::PaymentFeeRows(Connection& conn) : conn_(conn) {}
// Defined here because the header only declares Statement, and destroying the unique_ptr members
// needs the full type.
PaymentFeeRows::~PaymentFeeRows() = default;

// Returns the kept statement itself, so a second call binds the same object again and ends any
// reading still under way from the first. A missing paid state counts as unpaid.
Statement& PaymentFeeRows::unpaidOfHouse(const QString& house) {
    // Only the house's unpaid rows are read: its paid history stays in the index.
    Statement& st = keptStatement(
        unpaid_, conn_,
        QStringLiteral("select [费项名称],[单位价格],[费项周期],[本次用量],[应交费用],[上次日期],[本次日期],"
                       "[交费限期],[记录人],[档案名称],[编号] from [物业费明细] where [门牌号]=:mph"
                       " and ([是否已缴]=0 or [是否已缴] is null) order by [本次日期] DESC"));
    st.bind(QStringLiteral("mph"), house);
    return st;
}

// Checks the house and the unpaid state again at the moment of writing, so a tick on a row paid
// meanwhile changes nothing. If three rows are ticked and one has been paid since, the result is
// 2, which lets the caller notice the difference.
int PaymentFeeRows::markTickedPaid(const QString& house, const QString& number, const QString& paidAt) {
    Statement& paid = keptStatement(
        markPaid_, conn_,
        QStringLiteral("update [物业费明细] set [是否已缴]=:sfyj,[交费日期]=:jfrq,[单据编号]=:djbh where [门牌号]=:mph "
                       "and ([是否已缴]=0 or [是否已缴] is null) "
                       "and [编号] in (select [编号] from [临时交费单] where [交费]=1)"));
    paid.bind(QStringLiteral("sfyj"), true);
    paid.bind(QStringLiteral("jfrq"), paidAt);
    paid.bind(QStringLiteral("djbh"), number);
    paid.bind(QStringLiteral("mph"), house);
    // Resets the kept statement on every way out, including an exception from exec().
    ResetAfter done{paid};
    return paid.exec();
}

namespace fee_rows {

int removeIfUnpaid(Connection& conn, const QVariant& key) {
    return runSql(conn, QStringLiteral("delete from [物业费明细] where [编号]=:bh and [是否已缴]=0"), {{"bh", key}});
}

// Takes the first row found, without an order; if a receipt covers several places, which one is
// returned is not fixed.
std::pair<QString, QString> placeOfReceipt(Connection& conn, const QString& number) {
    Statement place(conn, QStringLiteral("select [所属小区],[所属楼宇] from [物业费明细] where [单据编号]=:djbh"));
    place.bind(QStringLiteral("djbh"), number);
    if (!place.step()) return {};
    return {place.value(0).toString(), place.value(1).toString()};
}

// Written as one unit for one period with the price equal to the amount, so price times usage
// agrees with the total: a fee of 12.50 is stored as 1 × 12.50. The single parameter rq fills the
// start, end and due dates alike.
void addPaidLateFee(Connection& conn, const LateFeeRow& row) {
    runSql(conn,
           QStringLiteral("insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],[单位价格],"
                          "[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],"
                          "[是否已缴],[交费日期],[单据编号]) values(:ssxq,:ssly,:mph,:yzxm,:fxmc,'',1,1,:dwjg,1,1,1,:yjfy,:rq,:rq,:rq,'',"
                          ":jlr,:sfyj,:jfrq,:djbh)"),
           {{"ssxq", row.estate},
            {"ssly", row.building},
            {"mph", row.house},
            {"yzxm", row.owner},
            {"fxmc", row.item},
            {"dwjg", row.amount.toDouble()},
            {"yjfy", row.amount.toDouble()},
            {"rq", row.day},
            {"jlr", row.recorder},
            {"sfyj", true},
            {"jfrq", row.paidAt},
            {"djbh", row.number}});
}

}  // namespace fee_rows
