#pragma once
// The receipts as the books keep them: [收款单] holds the receipts that stand, one row per
// payment ("SF" numbers) or other charge ("LS" numbers); a reversed or deleted receipt is kept
// with its lines in [作废收款单] / [作废收款单明细]; the registers [收款单号] and [收款其它单号]
// hold every number ever issued. Every call runs inside the caller's transaction.
//
// A payment's number comes from books/receipt_numbers.h, an other charge's from
// books/other_charges.h; the receipt is then written here under it.
#include "common/money.h"

#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class Connection;
class Dataset;

namespace receipt_records {

// One receipt as it is written and read.
struct Receipt {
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

// Writes the receipt of a payment or other charge under its issued number.
void insert(Connection& conn, const Receipt& receipt);

// The standing receipt of that number; nothing when there is none.
std::optional<Receipt> find(Connection& conn, const QString& number);

// Voids the receipt of that number for `reason`: copies it with its lines (the fee rows it paid,
// or its 其它收费单 row) into 作废收款单 / 作废收款单明细 with who and when, then removes the
// receipt and its 其它收费单 row. The receipt must still stand: otherwise another workstation
// reversed or deleted it since it was listed, and AppError says so (the caller's transaction rolls
// back). The number stays in its register.
void voidReceipt(Connection& conn, const QString& number, const QString& reason);

// How many standing receipts name the house, or any house of the building (code).
qlonglong countOfHouse(Connection& conn, const QString& houseNumber);
qlonglong countOfBuilding(Connection& conn, const QString& buildingCode);

// The total 实收金额 of the standing receipts, added in fen row by row, not as a sum of doubles:
// the money on record the money record writes before and after the clearing and the restore.
Money totalOnRecord(Connection& conn);

// Every standing receipt, and every voided one, by time and number (payer and remark not read).
std::vector<Receipt> standing(Connection& conn);
std::vector<Receipt> voided(Connection& conn);
// Every number of both registers.
std::set<QString> issuedNumbers(Connection& conn);

// The voided receipts whose receipt time lies in time1..time2 (parameters "time1", "time2"), by
// time, with who voided them, when and why; and the lines of one voided receipt (parameter
// "djbh") in their order.
std::unique_ptr<Dataset> voidedOfPeriod(Connection& conn);
std::unique_ptr<Dataset> voidedLines(Connection& conn);

}  // namespace receipt_records
