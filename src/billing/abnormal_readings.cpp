/*
 * Checks the rows of a metered batch against the last reading and past usage, giving a row at most
 * one finding. The findings go into a temporary work table, which a dataset shows to the operator,
 * and the confirmation step reads his ticks back from that dataset. The reason is stored as text,
 * and a lower reading is recognised again by comparing that text with kLower, so both places must
 * use the same constant.
 */
#include "billing/abnormal_readings.h"

#include "books/fee_rows.h"
#include "common/decimal_text.h"
#include "common/money.h"
#include "estate/house_facts.h"
#include "storage/bulk_write.h"
#include "storage/dataset.h"
#include "storage/schema.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <algorithm>

namespace abnormal_readings {

namespace {

constexpr int kHistory = 12;
constexpr int kFewest = 3;
constexpr double kFactor = 3.0;

QString reading(double v) { return formatFixed(v, 2); }

}  // namespace

QString highText(double median) {
    return QStringLiteral("用量超过近期用量中位数 %1 的 3 倍").arg(reading(median));
}

QString lowText(double median) {
    return QStringLiteral("用量不足近期用量中位数 %1 的三分之一").arg(reading(median));
}

std::optional<double> medianUsage(Connection& conn, const QString& item, const QString& house, const QString& meter,
                                  const QString& exceptLedger) {
    std::vector<double> usages = fee_rows::recentUsages(conn, item, house, meter, exceptLedger, kHistory);
    if (int(usages.size()) < kFewest) return std::nullopt;
    std::sort(usages.begin(), usages.end());
    const size_t n = usages.size();
    // An odd count gives the middle value, an even count the mean of the middle two: 4, 6, 10, 20
    // gives (6 + 10) / 2 = 8.
    return n % 2 == 1 ? usages[n / 2] : (usages[n / 2 - 1] + usages[n / 2]) / 2;
}

std::vector<Finding> check(Connection& conn, const QString& item, const std::vector<MeteredWorkingRow>& rows,
                           const QString& exceptLedger) {
    std::vector<Finding> out;
    HouseFactsReader houses(conn);
    for (const MeteredWorkingRow& r : rows) {
        Finding f{r.house, r.owner, r.meter, r.previous, r.current, r.usage, {}, false};
        // After a meter change the reading is compared with the new meter's first reading. With an
        // old meter at 980 and a new one starting at 0, a reading of 12 is in order.
        if (r.change ? r.current < r.change->newFirst : r.current < r.previous) {
            f.reason = kLower;
            f.mustCorrect = true;
        } else if (r.usage > 0) {
            const std::optional<HouseFacts> house = houses.read(r.house);
            // A house that is not found counts as not vacant, so its usage still goes through the
            // median test.
            const bool vacant = house && house->use == QStringLiteral("空闲");
            if (vacant) {
                f.reason = kVacant;
            } else if (const std::optional<double> median = medianUsage(conn, item, r.house, r.meter, exceptLedger);
                       median && *median > 0) {
                // Both limits are strict. With a median of 12, usage of 36 passes and 36.5 is
                // high; 4 passes and 3.9 is low. A median of 0 is skipped above, since any usage
                // would exceed three times nothing.
                if (r.usage > kFactor * *median)
                    f.reason = highText(*median);
                else if (r.usage * kFactor < *median)
                    f.reason = lowText(*median);
            }
        }
        if (!f.reason.isEmpty()) out.push_back(std::move(f));
    }
    return out;
}

void ensureTable(Connection& conn) {
    const schema::Table table{kTable,
                              {{QStringLiteral("门牌号"), QStringLiteral("TEXT"), {}},
                               {QStringLiteral("业主姓名"), QStringLiteral("TEXT"), {}},
                               {QStringLiteral("表编号"), QStringLiteral("TEXT"), {}},
                               {QStringLiteral("上次读数"), QStringLiteral("REAL"), {}},
                               {QStringLiteral("本次读数"), QStringLiteral("REAL"), {}},
                               {QStringLiteral("本次用量"), QStringLiteral("REAL"), {}},
                               {QStringLiteral("异常原因"), QStringLiteral("TEXT"), {}},
                               {QStringLiteral("确认"), QStringLiteral("INTEGER_BOOL"), QStringLiteral("DEFAULT 0")}}};
    conn.exec(schema::createTemporaryTableSql(table));
}

QString selectSql() { return QStringLiteral("select * from [临时异常读数]"); }

void fill(Connection& conn, Dataset& ds, const std::vector<Finding>& findings) {
    ensureTable(conn);
    {
        // Emptying and refilling share one transaction, so a failed insert does not leave a
        // half-filled list. Each row goes in with 确认 at 0, so ticks from an earlier check do not
        // carry over.
        Transaction t(conn);
        runSql(conn, QStringLiteral("delete from [临时异常读数]"));
        Statement ins(conn, QStringLiteral("insert into [临时异常读数] ([门牌号],[业主姓名],[表编号],[上次读数],[本次读数],"
                                           "[本次用量],[异常原因],[确认]) values(:mph,:yzxm,:bbh,:scds,:bcds,:bcyl,:ycyy,0)"));
        BulkWrite bulk(conn);
        for (const Finding& f : findings) {
            ins.bind(QStringLiteral("mph"), f.house);
            ins.bind(QStringLiteral("yzxm"), f.owner);
            ins.bind(QStringLiteral("bbh"), f.meter);
            ins.bind(QStringLiteral("scds"), f.previous);
            ins.bind(QStringLiteral("bcds"), f.current);
            ins.bind(QStringLiteral("bcyl"), f.usage);
            ins.bind(QStringLiteral("ycyy"), f.reason);
            bulk.add(ins);
        }
        // Has to come before the commit, so that the bulk write ends inside the transaction.
        bulk.finish();
        t.commit();
    }
    // Reopening runs the query again; without it the dataset would not show the new rows.
    ds.close();
    ds.open();
}

Outcome checkConfirmed(const Dataset& ds) {
    // Lower readings are sought in the whole list first, so the error wins even when an unticked
    // row stands earlier. An empty list passes both loops and succeeds.
    for (int i = 0; i < ds.recordCount(); ++i)
        if (ds.value(i, QStringLiteral("异常原因")).toString() == kLower)
            return Outcome::error(QStringLiteral("门牌号 %1 的本次读数小于上次读数，不能确认，请返回更正读数！")
                                      .arg(ds.value(i, QStringLiteral("门牌号")).toString()));
    for (int i = 0; i < ds.recordCount(); ++i)
        if (ds.value(i, QStringLiteral("确认")).toLongLong() == 0)
            return Outcome::warning(QStringLiteral("门牌号 %1 的读数还未确认：请核对后在“确认”栏打勾，或返回更正读数。")
                                        .arg(ds.value(i, QStringLiteral("门牌号")).toString()));
    return Outcome::success();
}

QString confirmedText(const Finding& f) {
    // One arg() call fills all the markers in a single pass, so a percent sign in a meter number
    // is not taken for a marker.
    return QStringLiteral("确认异常读数：表编号 %1，上次读数 %2，本次读数 %3，用量 %4，%5")
        .arg(f.meter, reading(f.previous), reading(f.current), reading(f.usage), f.reason);
}

}  // namespace abnormal_readings
