#include "billing/batch_ledger.h"

#include "billing/batch_texts.h"
#include "billing/ledger_unpaid_total.h"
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

const QString kInsertFeeRow = QStringLiteral(
    "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],"
    "[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],"
    "[是否已缴],[交费日期],[单据编号])"
    " values(:ssxq,:ssly,:mph,:yzxm,:fxmc,:bbh,:jfdw,:fxzq,:dwjg,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfxq,:damc,"
    ":jlr,:sfyj,:jfrq,:djbh)");

}  // namespace

namespace batch_ledger {

void bindHouse(Statement& st, const QString& estate, const QString& building, const QString& house,
               const QString& owner) {
    st.bind(QStringLiteral("ssxq"), estate);
    st.bind(QStringLiteral("ssly"), building);
    st.bind(QStringLiteral("mph"), house);
    st.bind(QStringLiteral("yzxm"), owner);
}

Outcome checkName(Connection& conn, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return Outcome::warning(scwyf_text::kLedgerNameEmpty, BatchField::LedgerName);
    if (fee_ledgers::exists(conn, trimmed))
        return Outcome::warning(scwyf_text::kLedgerNameInUse, BatchField::LedgerName);
    return Outcome::success();
}

std::optional<QString> nameToSave(Connection& conn, const BatchItem& item, const QString& typed, Outcome* refusal) {
    *refusal = Outcome::success();
    if (!item.newLedger) return item.ledgerName;
    const QString name = typed.trimmed();
    *refusal = checkName(conn, name);
    if (!refusal->ok) return std::nullopt;
    return name;
}

Outcome claimLedger(Connection& conn, const BatchItem& item, const QString& name) {
    takeNamedTurn(conn, QStringLiteral("物业费档案"));
    return item.newLedger ? checkName(conn, name) : Outcome::success();
}

QString categoryWord(const BatchItem& item) {
    return item.kind() == BatchKind::Shared ? scwyf_text::kCategoryShared : scwyf_text::kCategoryFee;
}

void writeLedger(Connection& conn, const BatchItem& item, const QString& name, const QString& remarks, qsizetype rows,
                 Money total) {
    recordAudit(conn, {audit_op::kLedgerSave, {}, name, item.newLedger ? Money() : unpaidLedgerTotal(conn, name),
                       total, QStringLiteral("%1，%2行").arg(item.item).arg(rows)});
    // Told once the batch's transaction has committed, as one change of many houses.
    EstateChanges::of(conn).manyHouses();
    if (item.newLedger) {
        fee_ledgers::add(conn, {name, todayText(), currentOperator(), item.item, categoryWord(item), remarks.trimmed()});
    } else {
        fee_rows::removeUnpaidOfLedger(conn, name);
    }
}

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
    writeLedger(conn, item, name, remarks, qsizetype(rows.size()), total);
    Statement insert(conn, kInsertFeeRow);
    // What every row of the batch shares is bound once: bindings outlive a reset.
    insert.bind(QStringLiteral("fxmc"), item.item);
    insert.bind(QStringLiteral("damc"), name);
    insert.bind(QStringLiteral("jlr"), currentOperator());
    insert.bind(QStringLiteral("sfyj"), false);
    insert.bind(QStringLiteral("jfrq"), QVariant());
    insert.bind(QStringLiteral("djbh"), QString(""));
    BulkWrite bulk(conn);
    for (const BatchFeeRow& r : rows) {
        bindHouse(insert, r.estate, r.building, r.house, r.owner);
        insert.bind(QStringLiteral("bbh"), r.meter);
        insert.bind(QStringLiteral("jfdw"), r.units);
        insert.bind(QStringLiteral("fxzq"), r.months);
        insert.bind(QStringLiteral("dwjg"), r.price.toDouble());
        insert.bind(QStringLiteral("scds"), r.previous);
        insert.bind(QStringLiteral("bcds"), r.current);
        insert.bind(QStringLiteral("bcyl"), r.usage);
        insert.bind(QStringLiteral("yjfy"), r.amount.toDouble());
        insert.bind(QStringLiteral("scrq"), r.dates.start);
        insert.bind(QStringLiteral("bcrq"), r.dates.end);
        insert.bind(QStringLiteral("jfxq"), r.dates.deadline);
        bulk.add(insert);
    }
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
