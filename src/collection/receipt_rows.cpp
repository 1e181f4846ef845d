#include "collection/receipt_rows.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/stale_write.h"
#include "storage/sql_helpers.h"

void insertReceipt(Connection& conn, const ReceiptRow& r) {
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

void deleteReceipt(Connection& conn, const QString& number) {
    runSql(conn, QStringLiteral("delete from [其它收费单] where [凭证号]=:pzh"), {{"pzh", number}});
    runSql(conn, QStringLiteral("delete from [收款单] where [单据编号]=:djbh"), {{"djbh", number}});
}

void voidReceipt(Connection& conn, const QString& number, const QString& reason) {
    runSql(conn,
           QStringLiteral("insert into [作废收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],"
                          "[收款方式],[收款人],[备注],[作废时间],[作废人],[作废原因]) "
                          "select [收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],"
                          "[收款人],[备注],:zfsj,:zfr,:zfyy from [收款单] where [单据编号]=:djbh"),
           {{"zfsj", nowText()}, {"zfr", currentOperator()}, {"zfyy", reason.trimmed()}, {"djbh", number}});
    if (number.contains(QStringLiteral("SF")))
        runSql(conn,
               QStringLiteral("insert into [作废收款单明细] ([单据编号],[费用起收日],[缴费限期],[费项名称],[费项周期],[单位价格],"
                              "[本次用量],[费用金额],[记录人]) select [单据编号],[本次日期],[交费限期],[费项名称],[费项周期],"
                              "[单位价格],[本次用量],[应交费用],[记录人] from [物业费明细] where [单据编号]=:djbh "
                              "order by [本次日期]"),
               {{"djbh", number}});
    else
        runSql(conn,
               QStringLiteral("insert into [作废收款单明细] ([单据编号],[费用起收日],[缴费限期],[费项名称],[费项周期],[单位价格],"
                              "[本次用量],[费用金额],[记录人]) select [凭证号],[费用起收日],[缴费限期],[费项名称],1,[金额],1,"
                              "[金额],[经手人] from [其它收费单] where [凭证号]=:pzh"),
               {{"pzh", number}});
    runSql(conn, QStringLiteral("delete from [其它收费单] where [凭证号]=:pzh"), {{"pzh", number}});
    requireUnchanged(runSql(conn, QStringLiteral("delete from [收款单] where [单据编号]=:djbh"), {{"djbh", number}}),
                     stale_what::kReceipt);
}
