#pragma once
// The window 操作日志: the rows of the money record in a period, narrowed to one operator, one
// operation and houses whose number contains a text, with their totals and the printed list.
// It only reads: the record is never changed or deleted by the program.
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

struct AuditTotals {
    int count = 0;
    Money before;  // Σ 变更前金额
    Money after;   // Σ 变更后金额
    Money change() const { return after - before; }
};

class AuditLogQuery {
public:
    explicit AuditLogQuery(TzavuriDMForm& dm);
    ~AuditLogQuery();

    static QString allOperators();   // "所有操作员"
    static QString allOperations();  // "所有操作"
    static QString notice();         // what the window says about the record

    Dataset* list() const { return list_.get(); }
    QStringList operatorChoices() const;
    QStringList operationChoices() const;

    // Reopens the rows of the whole days from..to, oldest first, filtered on 操作人员 and 操作类型
    // (unless "all") and 门牌号 containing the trimmed house text.
    void query(const QDate& from, const QDate& to, const QString& operatorName, const QString& operation,
               const QString& houseText);
    void close();

    AuditTotals totals() const;  // over the rows shown, in fen
    void fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                    const QString& printedBy) const;

private:
    TzavuriDMForm& dm_;
    std::unique_ptr<Dataset> list_;
};
