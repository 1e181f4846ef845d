#pragma once
// The 收款单 row that every way of taking money writes: property-fee payments and other charges.
#include "common/money.h"

#include <QString>

class Connection;

struct ReceiptRow {
    QString time;         // 收费日期, "yyyy-MM-dd HH:mm:ss"
    QString number;       // 单据编号 ("SF…" or "LS…")
    QString houseNumber;  // 门牌号
    QString payer;        // 业主姓名
    Money total;          // 费用金额
    Money collected;      // 实收金额 = total - discount
    Money discount;       // 优惠金额
    QString method;       // 收款方式
    QString collector;    // 收款人
    QString remark;       // 备注
};

// Inserts the row; the caller holds the transaction.
void insertReceipt(Connection& conn, const ReceiptRow& row);
// Removes the receipt of that number: its 收款单 row and, for an other charge, its 其它收费单
// row. The caller holds the transaction.
void deleteReceipt(Connection& conn, const QString& number);

// Voids the receipt of that number for `reason`: copies it with its lines (the fee rows it paid,
// or its 其它收费单 row) into 作废收款单 / 作废收款单明细 with who and when, then removes it as
// deleteReceipt() does. The receipt must still stand: otherwise another workstation reversed or
// deleted it since it was listed, and AppError says so (the caller's transaction rolls back).
// The number stays in its register. The caller holds the transaction.
void voidReceipt(Connection& conn, const QString& number, const QString& reason);
