/*
 * Stores a generated batch as fee rows under a ledger. A caller settles the name with
 * nameToSave(), opens a transaction, calls claimLedger() first and then writeLedgerAndRows(); a
 * batch that inserts its own rows calls writeLedger() and rowsWritten() around them.
 * BatchItem::newLedger chooses between adding a ledger and replacing the unpaid rows of an
 * existing one. Only refillWorkingRows() opens a transaction of its own; the other writers rely on
 * the caller's.
 */
#include "billing/batch_ledger.h"

#include "billing/batch_texts.h"
#include "books/ledger_unpaid_total.h"
#include "books/fee_ledgers.h"
#include "books/fee_rows.h"
#include "common/audit_log.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "estate/estate_changes.h"
#include "storage/bulk_write.h"
#include "storage/planner_statistics.h"
#include "storage/row_locks.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"

namespace {

}  // namespace

namespace batch_ledger {

void bindHouse(Statement& st, const QString& estate, const QString& building, const QString& house,
               const QString& owner) {
    st.bind(QStringLiteral("ssxq"), estate);
    st.bind(QStringLiteral("ssly"), building);
    st.bind(QStringLiteral("mph"), house);
    st.bind(QStringLiteral("yzxm"), owner);
}

// The name is trimmed before both tests, so one made of spaces counts as empty and is refused
// without a database lookup. Both refusals carry LedgerName as the field to focus.
Outcome checkName(Connection& conn, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return Outcome::warning(scwyf_text::kLedgerNameEmpty, BatchField::LedgerName);
    if (fee_ledgers::exists(conn, trimmed))
        return Outcome::warning(scwyf_text::kLedgerNameInUse, BatchField::LedgerName);
    return Outcome::success();
}

// refusal must point to an Outcome, as it is written at once without a null test. Edit mode skips
// checkName(), which would find the reopened ledger's own name in use.
std::optional<QString> nameToSave(Connection& conn, const BatchItem& item, const QString& typed, Outcome* refusal) {
    *refusal = Outcome::success();
    if (!item.newLedger) return item.ledgerName;
    const QString name = typed.trimmed();
    *refusal = checkName(conn, name);
    if (!refusal->ok) return std::nullopt;
    return name;
}

// The turn is taken before the name is checked. The other way round, another batch could add the
// same name between the check and the turn. The check made by nameToSave() is repeated here for
// the same reason: time has passed since.
Outcome claimLedger(Connection& conn, const BatchItem& item, const QString& name) {
    takeNamedTurn(conn, QStringLiteral("物业费档案"));
    return item.newLedger ? checkName(conn, name) : Outcome::success();
}

// Fixed and metered batches share one word; only the shared kind has its own.
QString categoryWord(const BatchItem& item) {
    return item.kind() == BatchKind::Shared ? scwyf_text::kCategoryShared : scwyf_text::kCategoryFee;
}

void writeLedger(Connection& conn, const BatchItem& item, const QString& name, const QString& remarks, qsizetype rows,
                 Money total) {
    // The old total has to be read before the unpaid rows are removed below. If a ledger with
    // 500.00 unpaid is saved again at 520.00, the entry holds 500.00 and 520.00; a new ledger
    // starts from zero.
    recordAudit(conn, {audit_op::kLedgerSave, {}, name, item.newLedger ? Money() : unpaidLedgerTotal(conn, name),
                       total, QStringLiteral("%1，%2行").arg(item.item).arg(rows)});
    // Told once the batch's transaction has committed, as one change of many houses.
    EstateChanges::of(conn).manyHouses();
    // The remarks are stored only with a new ledger. Edit mode leaves the ledger row as it is and
    // clears only its unpaid rows, so paid ones survive a second save.
    if (item.newLedger) {
        fee_ledgers::add(conn, {name, todayText(), currentOperator(), item.item, categoryWord(item), remarks.trimmed()});
    } else {
        fee_rows::removeUnpaidOfLedger(conn, name);
    }
}

// Clearing and refilling share one transaction, and the commit comes only after every row is in.
// With rows == 0 the table is just emptied.
void refillWorkingRows(Connection& conn, const QString& clearSql, Statement& insert, std::size_t rows,
                       const std::function<void(std::size_t)>& bindRow) {
    Transaction t(conn);
    runSql(conn, clearSql);
    BulkWrite bulk(conn);
    for (std::size_t i = 0; i < rows; ++i) {
        bindRow(i);
        bulk.add(insert);
    }
    bulk.finish();
    t.commit();
}

void writeLedgerAndRows(Connection& conn, const BatchItem& item, const QString& name, const QString& remarks,
                        const std::vector<BatchFeeRow>& rows) {
    Money total;
    for (const BatchFeeRow& r : rows) total += r.amount;
    // Must come before the inserts: in edit mode it removes the unpaid rows stored under this same
    // name, and run later it could take the new ones with them. The total is summed beforehand
    // because the audit entry needs it.
    writeLedger(conn, item, name, remarks, qsizetype(rows.size()), total);
    fee_rows::NewRows insert(conn, item.item, name, currentOperator());
    BulkWrite bulk(conn);
    for (const BatchFeeRow& r : rows)
        insert.add(bulk, {r.estate, r.building, r.house, r.owner, r.meter, r.units, r.months, r.price, r.previous,
                          r.current, r.usage, r.amount, r.dates.start, r.dates.end, r.dates.deadline});
    bulk.finish();
    rowsWritten(conn);
}

void rowsWritten(Connection& conn) {
    // A batch adds a month of every house: the planner statistics are taken again once the rows
    // have grown by a quarter since they were taken last.
    planner_statistics::takeWhenStale(conn);
}

bool laterHouseReading(Connection& conn, const QString& ledgerName, const QString& itemName, const QString& house) {
    return fee_ledgers::laterHouseRow(conn, ledgerName, itemName, scwyf_text::kCategoryFee, house);
}

}  // namespace batch_ledger
