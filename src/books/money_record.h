#pragma once
// The money record [操作日志] as the books read it. Every change of money or of its record leaves
// one row, written by recordAudit() (common/audit_log.h) in the transaction of the change and
// chained by storage/audit_chain.h; the program never changes or deletes a row.
#include "common/money.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Connection;
class Dataset;

namespace money_record {

struct Entry {
    QString time;       // 操作时间, "yyyy-MM-dd HH:mm:ss"
    QString operation;  // 操作类型 (audit_op)
    QString number;     // 单据编号
    Money before, after;
};

// Every row in the order written.
std::vector<Entry> all(Connection& conn);
// The rows of one operation, in no particular order.
std::vector<Entry> ofOperation(Connection& conn, const QString& operation);

// The rows of one operation whose time lies in time1..time2, in no particular order: their
// number and amounts (time and operation left empty).
std::vector<Entry> ofOperationBetween(Connection& conn, const QString& operation, const QString& time1,
                                      const QString& time2);
// The record's window: the rows whose time lies in time1..time2 (parameters "time1", "time2"),
// in the order written.
std::unique_ptr<Dataset> ofPeriod(Connection& conn);
// Every operator of the office and every operator the record names (deleted since or not).
QStringList operatorsOnRecord(Connection& conn);

}  // namespace money_record
