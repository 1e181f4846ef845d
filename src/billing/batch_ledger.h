#pragma once
// The save shared by every kind of batch: the ledger checks, then inside the save's transaction
// the new ledger (or, in edit mode, the removal of the ledger's unpaid rows) and the fee rows.
#include "billing/batch_item.h"
#include "common/money.h"
#include "common/outcome.h"
#include "common/unit_price.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class Connection;
class Statement;

// One fee row as it goes into the fee-row table.
struct BatchFeeRow {
    QString estate, building, house, owner, meter;
    double units = 1;
    int months = 1;
    UnitPrice price;
    double previous = 1, current = 1, usage = 0;
    Money amount;
    FeePeriod dates;
};

namespace batch_ledger {

// Binds the house of a row to :ssxq, :ssly, :mph and :yzxm, as every batch statement names them.
void bindHouse(Statement& st, const QString& estate, const QString& building, const QString& house,
               const QString& owner);

// Replaces a batch's working rows in one transaction: `clearSql` empties the working table, then
// `insert` runs once per row, after `bindRow(i)` has bound row i (written in bulk).
void refillWorkingRows(Connection& conn, const QString& clearSql, Statement& insert, std::size_t rows,
                       const std::function<void(std::size_t)>& bindRow);

// The ledger dialog's checks of a name: empty or already in use.
Outcome checkName(Connection& conn, const QString& name);
// The name the save writes under: in new mode the typed one (trimmed, after the checks), in edit
// mode the reopened ledger's. nullopt with the refusal in *refusal when the checks fail.
std::optional<QString> nameToSave(Connection& conn, const BatchItem& item, const QString& typed, Outcome* refusal);
// First thing inside the save's transaction (a Lock::Rows one: the batch locks only the rows it
// writes, counters go on collecting beside it): the batches' own turn, so that two batches never
// save at once (each relies on the ledgers and readings the other writes), then the check that a
// new ledger's name is still free. Not ok: the transaction must end without writing.
Outcome claimLedger(Connection& conn, const BatchItem& item, const QString& name);
// "物业费" or "公摊费", the category word the ledger row records.
QString categoryWord(const BatchItem& item);
// Inside the save's transaction: the audit entry for `rows` fee rows adding up to `total`, and
// the new ledger (name, remarks trimmed) or, in edit mode, the removal of its unpaid fee rows.
void writeLedger(Connection& conn, const BatchItem& item, const QString& name, const QString& remarks, qsizetype rows,
                 Money total);
// A save carries a reading forward only while its ledger holds the latest one: re-saving an
// older ledger after later batches of the same house or meter were saved leaves the current
// reading where the later batch put it, so that usage is never billed twice. "Later" is the
// order in which the ledgers were created.
// A ledger created after `ledgerName` holds a fee row of the item for the house (category
// "物业费").
// (For a common meter the shared costs answer: shared_costs::laterMeterCost.)
bool laterHouseReading(Connection& conn, const QString& ledgerName, const QString& itemName, const QString& house);

// The batch's fee rows are in (inside its transaction): the planner statistics are brought up to
// date when the rows have grown too far from them.
void rowsWritten(Connection& conn);
// writeLedger(), then the fee rows under the ledger's name, then rowsWritten().
void writeLedgerAndRows(Connection& conn, const BatchItem& item, const QString& name, const QString& remarks,
                        const std::vector<BatchFeeRow>& rows);

}  // namespace batch_ledger
