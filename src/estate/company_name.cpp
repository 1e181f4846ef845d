/*
 * Fetches at most one stored name, with empty text standing in for none.
 */
#include "estate/company_name.h"

#include "storage/sql_helpers.h"

QString companyName(Connection& conn) {
    const QStringList names = readTexts(conn, QStringLiteral("select [用户名称] from [用户信息] limit 1"));
    return names.isEmpty() ? QString() : names.first();
}
