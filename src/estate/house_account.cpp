#include "estate/house_account.h"

#include "common/money_column.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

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
