/*
 * Reads a house's prepaid balance and records vouchers against it. Writing a voucher takes a
 * number, inserts the row and then updates the balance, and the returned record carries what was
 * written for the caller to use. The caller's transaction holds the row and the balance together.
 */
#include "estate/house_balance.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

QString nextVoucherNumber(TzavuriDMForm& dm) {
    // One date serves both the text and the day argument, so a call at midnight cannot mix two
    // days.
    const QDate day = today();
    return nextDocumentNumber(dm.mainADOC, QStringLiteral("PZ"), dm.ADOQ_yskpzh->sql(), QStringLiteral("skrq"),
                              dateText(day), day);
}

Money houseBalance(Connection& conn, const QString& houseNumber) {
    Statement st(conn, QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]=:mph"));
    st.bind(QStringLiteral("mph"), houseNumber);
    const QVariant v = st.scalar();
    return v.isValid() ? Money::fromDouble(v.toDouble()) : Money();
}

WrittenVoucher writeBalanceVoucher(TzavuriDMForm& dm, const BalanceVoucher& voucher) {
    Connection& conn = dm.mainADOC;
    WrittenVoucher w;
    // The number is taken right before the insert that uses it, which keeps the gap between
    // choosing and storing it short.
    w.number = nextVoucherNumber(dm);
    w.date = todayText();
    w.enteredBy = currentOperator();
    runSql(conn,
           QStringLiteral("insert into [预收款] ([收款日期],[凭证号],[门牌号],[姓名],[摘要],[金额],[经手人],[录入员]) "
                          "values(:skrq,:pzh,:mph,:xm,:zy,:je,:jsr,:lry)"),
           {{"skrq", w.date},
            {"pzh", w.number},
            {"mph", voucher.houseNumber},
            {"xm", voucher.ownerName},
            {"zy", voucher.summary},
            {"je", voucher.amount.toDouble()},
            {"jsr", voucher.handler},
            {"lry", w.enteredBy}});
    // The amount is signed, so a plain addition serves both directions: 100.00 with a voucher of
    // -30.00 gives 70.00.
    w.balanceAfter = houseBalance(conn, voucher.houseNumber) + voucher.amount;
    runSql(conn, QStringLiteral("update [房屋信息] set [帐户余额]=:zhye where [门牌号]=:mph"),
           {{"zhye", w.balanceAfter.toDouble()}, {"mph", voucher.houseNumber}});
    return w;
}
