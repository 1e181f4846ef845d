/*
 * Turns the question into one bound query and returns whether its first step yields a row, so no
 * match simply gives false.
 */
#include "books/fees_due.h"

#include "common/dates.h"
#include "storage/statement.h"

bool anyFeeDueBy(Connection& conn, const QDate& day) {
    // The rows of ADOQ_dqyz.
    Statement due(conn, QStringLiteral("select 1 from [物业费明细] where [是否已缴]=0 and [交费限期]<=:time1 and exists"
                                       "(select 1 from [房屋信息] where [房屋信息].[门牌号]=[物业费明细].[门牌号]) limit 1"));
    due.bind(QStringLiteral("time1"), dateText(day));
    return due.step();
}
