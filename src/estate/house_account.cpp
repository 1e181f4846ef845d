#include "estate/house_account.h"

#include "common/money_column.h"
#include "storage/errors.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"

Money houseBalance(Connection& conn, const QString& houseNumber) {
    Statement st(conn, QStringLiteral("select [帐户余额] from [房屋信息] where [门牌号]=:mph"));
    st.bind(QStringLiteral("mph"), houseNumber);
    if (!st.step()) throw AppError(kHouseGoneMessage);
    return moneyAt(st, 0);
}

BalanceMove moveHouseBalance(Connection& conn, const QString& houseNumber, Money by) {
    BalanceMove m;
    m.before = houseBalance(conn, houseNumber);
    m.after = m.before + by;
    runSql(conn, QStringLiteral("update [房屋信息] set [帐户余额]=:zhye where [门牌号]=:mph"),
           {{"zhye", m.after.toDouble()}, {"mph", houseNumber}});
    return m;
}
