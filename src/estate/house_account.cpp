#include "estate/house_account.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/doc_number.h"
#include "common/money_column.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

QString nextVoucherNumber(TzavuriDMForm& dm) {
    const QDate day = today();
    // A deleted voucher keeps its number: the day's highest is looked for among both.
    return nextDocumentNumber(dm.mainADOC, QStringLiteral("PZ"),
                              QStringLiteral("select max([凭证号]) from (select [凭证号] from [预收款] where [收款日期]=:skrq "
                                             "union all select [凭证号] from [作废预收款] where [收款日期]=:skrq) as [pz]"),
                              QStringLiteral("skrq"), dateText(day), day);
}

Money houseBalance(Connection& conn, const QString& houseNumber) {
    const std::optional<Money> balance = findHouseBalance(conn, houseNumber);
    if (!balance) throw AppError(kHouseGoneMessage);
    return *balance;
}

std::optional<Money> findHouseBalance(Connection& conn, const QString& houseNumber) {
    Statement st(conn, QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]=:mph"));
    st.bind(QStringLiteral("mph"), houseNumber);
    if (!st.step()) return std::nullopt;
    return moneyAt(st, 0);
}

std::vector<std::pair<QString, Money>> allHouseBalances(Connection& conn) {
    Statement st(conn, QStringLiteral("select [门牌号],[帐户余额] from [房屋信息] order by [门牌号]"));
    std::vector<std::pair<QString, Money>> out;
    while (st.step()) out.emplace_back(st.value(0).toString(), moneyAt(st, 1));
    return out;
}

void clearHouseBalance(Connection& conn, const QString& houseNumber) {
    runSql(conn, QStringLiteral("update [房屋信息] set [帐户余额]=0 where [门牌号]=:mph"), {{"mph", houseNumber}});
}

BalanceMove moveHouseBalance(Connection& conn, const QString& houseNumber, Money by) {
    BalanceMove m;
    m.before = houseBalance(conn, houseNumber);
    m.after = m.before + by;
    runSql(conn, QStringLiteral("update [房屋信息] set [帐户余额]=:zhye where [门牌号]=:mph"),
           {{"zhye", m.after.toDouble()}, {"mph", houseNumber}});
    return m;
}

WrittenVoucher writeBalanceVoucher(TzavuriDMForm& dm, const BalanceVoucher& voucher) {
    Connection& conn = dm.mainADOC;
    WrittenVoucher w;
    w.balanceAfter = moveHouseBalance(conn, voucher.houseNumber, voucher.amount).after;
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
    return w;
}
