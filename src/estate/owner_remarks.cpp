/*
 * Overwrites one house's owner remarks with a single update keyed by the house number; a number
 * with no row changes nothing.
 */
#include "estate/owner_remarks.h"

#include "storage/statement.h"

void saveOwnerRemarks(Connection& conn, const QString& house, const QString& remarks) {
    Statement update(conn, QStringLiteral("update [房屋信息] set [业主备注]=:yzbz where [门牌号]=:mph"));
    update.bind(QStringLiteral("yzbz"), remarks);
    update.bind(QStringLiteral("mph"), house);
    update.exec();
}
