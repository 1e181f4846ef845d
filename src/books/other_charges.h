#pragma once
// Other charges as the books keep them: the items that may be charged with their default amounts,
// [其它费项名称]; one row of [其它收费单] per charge under its "LS" number; and the register of
// issued "LS" numbers, [收款其它单号]. The receipt of a charge is a row of
// the receipts (books/receipt_records.h) under the same number. Every call runs inside the
// caller's transaction.
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class Connection;
class Dataset;

// Every 费项名称 of the items, in stored order.
QStringList otherItemNames(Connection& conn);
// The default amount of the item; nothing when there is no such item.
std::optional<Money> otherItemAmount(Connection& conn, const QString& item);

namespace other_charges {

// Every other charge's number begins so: "LS" + yymmdd + four digits.
inline const QString kNumberPrefix = QStringLiteral("LS");

// The next "LS" number of `day` from the register.
QString nextNumber(Connection& conn, const QDate& day);
// Records the number as issued on `day`: it is never issued again, whatever becomes of its charge.
void registerNumber(Connection& conn, const QDate& day, const QString& number);

// One charge as it is written.
struct ChargeRow {
    QString startDate;  // 费用起收日, "yyyy-MM-dd"
    QString dueDate;    // 缴费限期, "yyyy-MM-dd"
    QString houseNumber;
    QString payer;      // 姓名
    QString item;       // 费项名称
    QString time;       // 收款日期, "yyyy-MM-dd HH:mm:ss"
    QString number;     // 凭证号, the "LS" number
    Money amount;       // 金额
    QString handler;    // 经手人
    QString remark;     // 备注
};
void insert(Connection& conn, const ChargeRow& row);

// What the charge query's delete needs of a stored charge.
struct StoredCharge {
    QString houseNumber, item;
    Money amount;
};
// The charge of that number; nothing when no charge row has it.
std::optional<StoredCharge> find(Connection& conn, const QString& number);
// The item of the charge of that number (the first, should there be several); empty without one.
QString itemOf(Connection& conn, const QString& number);
// Removes the charge row(s) of that number.
void remove(Connection& conn, const QString& number);

// How many charges name the house, or any house of the building (code).
qlonglong countOfHouse(Connection& conn, const QString& houseNumber);
qlonglong countOfBuilding(Connection& conn, const QString& buildingCode);

// The sum of 金额 by number over every charge.
std::map<QString, Money> amountsByNumber(Connection& conn);

// The voided other charges (deleted from the charge query or reversed) whose receipt time lies
// in time1..time2 (parameters "time1", "time2", "yyyy-MM-dd HH:mm:ss"), newest first, in the
// charge list's columns with who voided them, when and why.
std::unique_ptr<Dataset> voidedOfPeriod(Connection& conn);

}  // namespace other_charges
