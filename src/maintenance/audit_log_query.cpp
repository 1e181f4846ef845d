/*
 * Reads the money record of a period and narrows it in memory. query() has the database select by
 * time, then puts a row filter for operator, operation and house on the open dataset. totals() and
 * fillReport() work on that same dataset, so they follow the last query(), and close() drops both
 * filter and rows.
 */
#include "maintenance/audit_log_query.h"

#include "books/money_record.h"
#include "common/audit_log.h"
#include "common/dates.h"
#include "common/money_column.h"
#include "common/text_match.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

AuditLogQuery::AuditLogQuery(TzavuriDMForm& dm)
    : dm_(dm),
      list_(money_record::ofPeriod(dm.mainADOC)) {}

// Defined here because the header only declares Dataset, and unique_ptr needs the complete type to
// delete it.
AuditLogQuery::~AuditLogQuery() = default;

QString AuditLogQuery::allOperators() { return QStringLiteral("所有操作员"); }
QString AuditLogQuery::allOperations() { return QStringLiteral("所有操作"); }
QString AuditLogQuery::notice() {
    return QStringLiteral("操作日志记录每一笔改动金额的操作，只增不改：本系统不修改、不删除日志，数据清理也不清除日志。");
}

QStringList AuditLogQuery::operatorChoices() const {
    // The entry for all operators must stay first: the window selects index 0 as its default.
    QStringList names{allOperators()};
    // Operators that were deleted since still stand in the record.
    for (const QString& name : money_record::operatorsOnRecord(dm_.mainADOC))
        if (!names.contains(name)) names << name;
    return names;
}

QStringList AuditLogQuery::operationChoices() const { return QStringList{allOperations()} + auditOperations(); }

void AuditLogQuery::query(const QDate& from, const QDate& to, const QString& operatorName, const QString& operation,
                          const QString& houseText) {
    Dataset* ds = list_.get();
    // Closed and reopened so that the select runs again with the new time bounds.
    ds->close();
    ds->setParam(QStringLiteral("time1"), dayStart(from));
    ds->setParam(QStringLiteral("time2"), dayEnd(to));
    ds->open();
    const QString who = operatorName == allOperators() ? QString() : operatorName;
    const QString what = operation == allOperations() ? QString() : operation;
    const QString house = houseText.trimmed();
    if (who.isEmpty() && what.isEmpty() && house.isEmpty()) {
        // Removes the filter an earlier query may have left, or its restriction would go on hiding
        // rows.
        ds->clearFilter();
        return;
    }
    const int whoCol = ds->fieldIndex(QStringLiteral("操作人员"));
    const int whatCol = ds->fieldIndex(QStringLiteral("操作类型"));
    const int houseCol = ds->fieldIndex(QStringLiteral("门牌号"));
    // The filter outlives this call, so it captures the texts and column positions by value.
    // Operator and operation must match exactly, while the house number only has to contain the
    // text.
    ds->setFilter([=](const Dataset&, const Dataset::Row& row) {
        if (!who.isEmpty() && row.at(whoCol).toString() != who) return false;
        if (!what.isEmpty() && row.at(whatCol).toString() != what) return false;
        return house.isEmpty() || containsTypedText(row.at(houseCol).toString(), house);
    });
}

void AuditLogQuery::close() {
    list_->clearFilter();
    list_->close();
}

AuditTotals AuditLogQuery::totals() const {
    AuditTotals t;
    const Dataset* ds = list_.get();
    // Before the first query or after close() the totals are simply zero.
    if (!ds->isOpen()) return t;
    t.count = ds->recordCount();
    t.before = moneyColumnTotal(*ds, QStringLiteral("变更前金额"));
    t.after = moneyColumnTotal(*ds, QStringLiteral("变更后金额"));
    return t;
}

void AuditLogQuery::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                               const QString& printedBy) const {
    form.setDataset(list_.get());
    form.setCaptionValue(QStringLiteral("查询日期："), fromText + QStringLiteral(" 至 ") + toText);
    form.setCaptionValue(QStringLiteral("填报人："), printedBy);
    form.setRecordCount(list_->recordCount());
}
