/*
 * Reads the choices for the windows' boxes afresh from the database on each call, keeping no copy.
 */
#include "estate/lookup_lists.h"

#include "estate/fee_items.h"
#include "storage/sql_helpers.h"

namespace lookup_lists {

QStringList paymentMethods(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [收费方式] from [收费方式] order by [编号]"));
}

QStringList houseLayouts(Connection& conn) {
    return readTexts(conn, QStringLiteral("select [房屋户型] from [房屋户型] order by [编号]"));
}

QStringList operatorNames(Connection& conn) {
    // There is no order by, so callers must not rely on the order of the names.
    return readTexts(conn, QStringLiteral("select [操作人员] from [操作人员]"));
}

QStringList feeItemNames(Connection& conn) { return fee_items::names(conn); }

}  // namespace lookup_lists
