#pragma once
// The standard ten-year estate of the benchmarks: the demo register (20,000 houses in 12 estates
// by default), one fee row per house and month for 120 months across four items, about 3 % of
// them left unpaid and spread over all the years (besides the last month, which is not due yet),
// a receipt for every paid row with one in twenty discounted, and the fee files of every month.
//
// It is made once, by set-based statements in one transaction, and kept in a file between runs:
// `QINGHE_BENCH_ESTATE_DIR` names the folder (default: the system's temporary folder), the size
// is `QINGHE_BENCH_ESTATE_HOUSES` × `QINGHE_BENCH_ESTATE_MONTHS` (20,000 × 120), and the file's
// name carries the size, so a run of another size never opens the wrong file.
#include "register/demo_register.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

struct TenYearSize {
    int houses = 20000;
    int months = 120;
};

inline TenYearSize tenYearSize() {
    TenYearSize s;
    bool ok = false;
    const int h = qEnvironmentVariableIntValue("QINGHE_BENCH_ESTATE_HOUSES", &ok);
    if (ok && h > 0) s.houses = h;
    const int m = qEnvironmentVariableIntValue("QINGHE_BENCH_ESTATE_MONTHS", &ok);
    if (ok && m > 0) s.months = m;
    return s;
}

// The small size beside it: a tenth of the houses, the same months.
inline TenYearSize tenYearSmallSize() {
    TenYearSize s = tenYearSize();
    s.houses = std::max(1, s.houses / 10);
    return s;
}

inline QString tenYearEstatePath(const TenYearSize& s) {
    const QString dir = qEnvironmentVariableIsEmpty("QINGHE_BENCH_ESTATE_DIR") ? QDir::tempPath()
                                                                               : qEnvironmentVariable("QINGHE_BENCH_ESTATE_DIR");
    // The revision goes up whenever what is written changes, so a file kept from before is not
    // taken for the new one (2: the receipt numbers, which the engine's date format left empty).
    return QDir(dir).filePath(QStringLiteral("qinghe-estate-%1x%2-r2.qhd").arg(s.houses).arg(s.months));
}

// The last month of the history: its rows are unpaid and fall due on the 10th of the next one.
inline const QDate kTenYearLastMonth(2026, 12, 1);

// Writes the history into a file that holds the demo register and no fee rows yet.
inline void writeTenYearHistory(Connection& conn, const TenYearSize& s) {
    Transaction tx(conn);
    // The fee rows' indexes are built once at the end rather than kept up row by row.
    QStringList feeIndexes;
    for (const schema::Index& ix : schema::indexes())
        if (ix.table == QStringLiteral("物业费明细")) {
            feeIndexes << schema::createIndexSql(ix);
            conn.exec(QStringLiteral("DROP INDEX IF EXISTS [%1]").arg(ix.name));
        }
    conn.exec(QStringLiteral("create temp table [bench_months] ([m] INTEGER, [scrq] TEXT, [bcrq] TEXT, [jfqx] TEXT,"
                             " [ym] TEXT, [jfrq] TEXT, [djrq] TEXT)"));
    conn.exec(QStringLiteral("create temp table [bench_items] ([k] INTEGER, [fxmc] TEXT, [dj] REAL)"));
    {
        Statement month(conn, QStringLiteral("insert into [bench_months] values (:m,:scrq,:bcrq,:jfqx,:ym,:jfrq,:djrq)"));
        for (int m = 0; m < s.months; ++m) {
            const QDate start = kTenYearLastMonth.addMonths(m - (s.months - 1));
            const QDate end = start.addMonths(1).addDays(-1);
            month.bind(QStringLiteral("m"), m);
            month.bind(QStringLiteral("scrq"), start.toString(QStringLiteral("yyyy-MM-dd")));
            month.bind(QStringLiteral("bcrq"), end.toString(QStringLiteral("yyyy-MM-dd")));
            month.bind(QStringLiteral("jfqx"), end.addDays(10).toString(QStringLiteral("yyyy-MM-dd")));
            month.bind(QStringLiteral("ym"), start.toString(QStringLiteral("yyyyMM")));
            // Paid from the 1st to the 20th of the next month (the day is added per house).
            month.bind(QStringLiteral("jfrq"), end.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
            month.bind(QStringLiteral("djrq"), end.addDays(1).toString(QStringLiteral("yyMMdd")));
            month.exec();
            month.reset();
        }
        Statement item(conn, QStringLiteral("insert into [bench_items] values (:k,:fxmc,:dj)"));
        const std::pair<const char*, double> items[] = {{"物业管理费", 1.2}, {"卫生费", 0.3}, {"水费", 3.45}, {"电费", 0.58}};
        for (int k = 0; k < 4; ++k) {
            item.bind(QStringLiteral("k"), k);
            item.bind(QStringLiteral("fxmc"), QString::fromUtf8(items[k].first));
            item.bind(QStringLiteral("dj"), items[k].second);
            item.exec();
            item.reset();
        }
    }
    // h.rowid numbers the houses 1..n. The item turns with house and month; the usage is the
    // area for the area-priced items and a metered quantity for water and power. A row is left
    // unpaid by a fixed scatter of house and month (about 2 in 100), and the whole last month.
    // A house pays on day 1 + rowid % 20 of the next month; its receipt number is that day's
    // running number rowid / 20 + 1, unique within the day.
    Statement fill(conn, QStringLiteral(
        "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],"
        "[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],"
        "[是否已缴],[交费日期],[单据编号]) "
        "select xq,ly,mph,yz,fxmc,'',mj,1,dj,case when k>=2 then (r*13+m*29)%500 else 0 end,"
        "case when k>=2 then (r*13+m*29)%500+5+r%25 else 0 end,case when k>=2 then 5+r%25 else mj end,"
        "round(dj*(case when k>=2 then 5+r%25 else mj end),2),scrq,bcrq,jfqx,fxmc||ym,'超级用户',paid,"
        "case when paid then date(jfrq,'+'||(r%20)||' days')||' 10:'||printf('%02d',r%60)||':00' end,"
        "case when paid then 'SF'||substr(strftime('%Y%m%d',date(jfrq,'+'||(r%20)||' days')),3)||printf('%04d',r/20+1) else '' end "
        "from (select h.rowid as r,h.[门牌号] as mph,h.[业主名称] as yz,h.[房屋面积] as mj,x.[小区名称] as xq,"
        "l.[楼宇名称] as ly,m.*,i.*,case when m.m=:last or (h.rowid*7919+m.m*104729)%100<2 then 0 else 1 end as paid"
        // The joins are written in the order the rows go in: month by month, house by house.
        " from [bench_months] m cross join [房屋信息] h cross join [楼宇信息] l cross join [小区信息] x"
        " cross join [bench_items] i"
        " where l.[楼宇编号]=h.[楼宇编号] and x.[小区编号]=h.[小区编号] and i.k=(h.rowid+m.m)%4)"));
    fill.bind(QStringLiteral("last"), s.months - 1);
    fill.exec();
    // One receipt for every paid row, one in twenty with a 5 % discount, and its number in the
    // day's register.
    conn.exec(QStringLiteral(
        "insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],[收款人],[备注]) "
        "select [交费日期],[单据编号],[门牌号],[业主姓名],[应交费用],"
        "case when [编号]%20=0 then round([应交费用]-round([应交费用]*0.05,2),2) else [应交费用] end,"
        "case when [编号]%20=0 then round([应交费用]*0.05,2) else 0 end,'现金','超级用户','' "
        "from [物业费明细] where [是否已缴]=1"));
    conn.exec(QStringLiteral("insert into [收款单号] ([收费日期],[单据编号]) select substr([收费日期],1,10),[单据编号] from [收款单]"));
    conn.exec(QStringLiteral(
        "insert into [物业费档案] ([档案名称],[建档日期],[建档人],[费项名称],[费项类别],[备注]) "
        "select i.[fxmc]||m.ym,m.bcrq,'超级用户',i.[fxmc],'',''"
        " from [bench_months] m join [bench_items] i order by m.m, i.k"));
    for (const QString& sql : feeIndexes) conn.exec(sql);
    conn.exec(QStringLiteral("drop table [bench_months]"));
    conn.exec(QStringLiteral("drop table [bench_items]"));
    tx.commit();
}

// The path of the ten-year estate, made first when it is not there yet (under a temporary name,
// renamed when complete, so a run cut off half-way never leaves a file that looks finished).
inline QString tenYearEstate(const QByteArray& key, const TenYearSize& s = tenYearSize()) {
    const QString path = tenYearEstatePath(s);
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString part = path + QStringLiteral(".making");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    const auto t0 = std::chrono::steady_clock::now();
    createDeliveredDatabase(part, key);
    {
        Connection conn;
        conn.open(part, key);
        fillDemoRegister(conn, s.houses);
        writeTenYearHistory(conn, s);
        conn.close();
    }
    if (!QFile::rename(part, path)) std::fprintf(stderr, "cannot rename %s\n", qPrintable(part));
    std::fprintf(stderr, "made the ten-year estate %s (%d houses x %d months, %.0f MB) in %.1f s\n", qPrintable(path),
                 s.houses, s.months, double(QFileInfo(path).size()) / (1 << 20),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return path;
}

}  // namespace bench
