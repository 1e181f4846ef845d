#pragma once
// Readings of a metered batch that are likely wrong, caught before they become fees:
//   - a reading lower than the last one (a mistyped digit, a replaced or wrapped meter): it
//     cannot be confirmed, only corrected;
//   - usage more than 3 times, or (above zero) less than a third of, the median usage of the
//     house's last 12 readings of the meter (at least 3 of them);
//   - usage on a house that is not in use (使用状态 "空闲").
// A meter with no new reading is not listed here: the save asks about those separately.
//
// The list is kept in the connection's own work table 临时异常读数 (made when first needed), so
// the window can show, print and export it; the operator ticks 确认 on each row he has checked.
#include "billing/metered_batch.h"
#include "billing/reading_finding.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Connection;
class Dataset;

namespace abnormal_readings {

inline const QString kTable = QStringLiteral("临时异常读数");
inline const QString kLower = QStringLiteral("本次读数小于上次读数");
inline const QString kVacant = QStringLiteral("空闲房屋有用量");
QString highText(double median);  // "用量超过近期用量中位数 12.00 的 3 倍"
QString lowText(double median);   // "用量不足近期用量中位数 12.00 的三分之一"

// The median usage of the house's last 12 fee rows of the item at this meter, newest first,
// leaving out the rows of `exceptLedger` (the ledger being saved again); nullopt with fewer
// than 3 rows.
std::optional<double> medianUsage(Connection& conn, const QString& item, const QString& house, const QString& meter,
                                  const QString& exceptLedger = {});

// The findings for the working rows, in their order.
std::vector<Finding> check(Connection& conn, const QString& item, const std::vector<MeteredWorkingRow>& rows,
                           const QString& exceptLedger = {});

// Empties the work table and fills it with the findings (columns 门牌号, 业主姓名, 表编号,
// 上次读数, 本次读数, 本次用量, 异常原因, 确认), then reopens ds over it.
void fill(Connection& conn, Dataset& ds, const std::vector<Finding>& findings);
// The statement of the dataset that shows the table.
QString selectSql();
// Makes the connection's work table when it has none yet.
void ensureTable(Connection& conn);

// The window's "确定": refused while a lower reading is listed or a row is not ticked.
Outcome checkConfirmed(const Dataset& ds);

// The line the money record keeps for a confirmed reading.
QString confirmedText(const Finding& f);

}  // namespace abnormal_readings
