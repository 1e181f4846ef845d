/*
 * Stores one receipt as a 收款单 row through a single parameterised insert.
 */
#include "collection/receipt_rows.h"

#include "storage/sql_helpers.h"

void insertReceipt(Connection& conn, const ReceiptRow& r) {
    // Each key must match its placeholder in the SQL text. The three Money amounts are bound as
    // doubles, the other fields as they stand.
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
