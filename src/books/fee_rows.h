#pragma once
// The fee rows (物业费明细): one row per charge of a house for a period, billed by a ledger, paid
// when its receipt takes it. These are the reads and writes of the rows that the register and
// the batches share; every call runs inside the caller's transaction.
#include "common/money.h"
#include "common/unit_price.h"
#include "storage/statement.h"

#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

class BulkWrite;
class Connection;

namespace fee_rows {

// Forgets the rows not yet paid: of a ledger, of a house, of a building (by the names rows
// carry: the estate's name keeps a same-named building of another estate out).
void removeUnpaidOfLedger(Connection& conn, const QString& ledger);
void removeUnpaidOfHouse(Connection& conn, const QString& house);
void removeUnpaidOfBuilding(Connection& conn, const QString& estateName, const QString& buildingName);
// The rows not yet paid follow the item's new name; paid rows keep the name they were billed under.
void renameUnpaidItem(Connection& conn, const QString& oldName, const QString& newName);

// How many paid rows the house has, or every house of the building (by its code).
qlonglong paidCountOfHouse(Connection& conn, const QString& house);
qlonglong paidCountOfBuilding(Connection& conn, const QString& buildingCode);

// The latest period end (本次日期) of the item's rows, as stored, over every house or within one
// building (by name); invalid when there is none.
QVariant lastPeriodEndOfItem(Connection& conn, const QString& itemName);
QVariant lastPeriodEndInBuilding(Connection& conn, const QString& buildingName, const QString& itemName);

// The usages of the house's meter for the item, latest first, at most `count`, leaving out the
// rows of `exceptLedger` (when not empty); a row without a usage counts as 0.
std::vector<double> recentUsages(Connection& conn, const QString& item, const QString& house, const QString& meter,
                                 const QString& exceptLedger, int count);

// The unpaid rows of a batch saved under one ledger, added to a bulk write in the order given;
// what every row shares (item, ledger, who records it) is bound once.
class NewRows {
public:
    struct Row {
        QString estate, building, house, owner, meter;
        double units = 1;
        int months = 1;
        UnitPrice price;
        double previous = 1, current = 1, usage = 0;
        Money amount;
        QString start, end, deadline;
    };
    NewRows(Connection& conn, const QString& item, const QString& ledger, const QString& recordedBy);
    void add(BulkWrite& bulk, const Row& row);

private:
    Statement insert_;
};

// The fixed batch's working rows (临时物业费无表, the batch's own table) copied into the fee rows by
// the engine in one statement, in the working rows' order (building, house), when every one of
// them already holds what the save stores.
void addFixedWorkingRows(Connection& conn, const QString& item, const QString& ledger, const QString& recordedBy);

// The latest row of one item for house after house (a batch that copies the last period's
// terms), under one prepared statement. A stored value that is empty reads as 0.
class LastRows {
public:
    struct Terms {
        int months = 0;
        UnitPrice price;
        double units = 0;
        Money amount;
    };
    LastRows(Connection& conn, const QString& item);
    std::optional<Terms> ofHouse(const QString& house);

private:
    Statement last_;
};

// One row by its 编号: its house, ledger, item and amount as stored.
struct StoredRow {
    QString house, ledger, item;
    Money amount;
};
std::optional<StoredRow> find(Connection& conn, qlonglong id);

// A correction of one unpaid row of a ledger saved again; each returns the rows changed (0 when
// the row was paid or removed meanwhile).
struct FixedCorrection {
    double units = 1;  // 计费单位, and the usage of a fixed fee
    int months = 1;
    UnitPrice price;
    Money amount;
    QString start, end, deadline;
};
int correctFixedRow(Connection& conn, qlonglong id, const FixedCorrection& c);
struct MeteredCorrection {
    double current = 0, usage = 0;
    UnitPrice price;
    Money amount;
    QString start, end, deadline;
};
int correctMeteredRow(Connection& conn, qlonglong id, const MeteredCorrection& c);

// The paid row an other charge leaves beside its receipt: one unit of the item at the amount
// charged, billed and paid on the day of the charge under its number.
struct OtherChargeRow {
    QString estate, building, house, payer, item;
    Money amount;
    QString day, collector, paidAt, receipt;
};
void addOtherChargeRow(Connection& conn, const OtherChargeRow& row);
// Forgets the rows a receipt took: all of them (a deleted other charge), or those of one item.
void removeOfReceipt(Connection& conn, const QString& receipt);
void removeItemOfReceipt(Connection& conn, const QString& receipt, const QString& item);
// The rows a voided receipt took are unpaid again, with no payment day and no receipt.
void releaseOfReceipt(Connection& conn, const QString& receipt);

// The paid rows, for the check of the books: their amounts read as the check reads every amount
// (from the stored number, to the fen).
struct PaidRow {
    QString id, house, item;
    Money amount;
    QString receipt, paidAt;
};
std::vector<PaidRow> paidRows(Connection& conn);  // by 编号
// The paid rows' amounts added up by the receipt that took them (as the check of the books reads
// amounts), and the same for one item's rows alone, read exactly.
std::map<QString, Money> paidTotalsByReceipt(Connection& conn);
std::map<QString, Money> paidTotalsOfItemByReceipt(Connection& conn, const QString& item);

}  // namespace fee_rows
