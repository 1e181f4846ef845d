#pragma once
// Shared by the benchmarks over a large estate: a demo register with a history of fee rows,
// written straight through the engine so that building a million rows takes seconds, and a
// small book of timings from which each benchmark program prints its ratios at the end.
#include "common/current_operator.h"
#include "common/dates.h"
#include "register/demo_register.h"
#include "storage/database_file.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {

inline const QByteArray kKey = "bench-key";

// The month the history ends with: its rows are unpaid and fall due on the 10th of the next one.
inline const QDate kLastMonth(2026, 12, 1);
inline const char* const kItems[] = {"物业管理费", "卫生费", "水费", "电费"};

// One fee row per house and month, going back from kLastMonth, the item changing with the
// month; every month but the last paid on the 5th of the next one.
inline void addFeeHistory(Connection& conn, qint64 rows, int houses) {
    Transaction tx(conn);
    Statement month(conn, QStringLiteral(
        "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],"
        "[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],"
        "[是否已缴],[交费日期],[单据编号]) "
        "select [小区名称],[楼宇名称],[门牌号],[业主名称],:fxmc,'',[房屋面积],1,1.2,0,0,[房屋面积],"
        "round([房屋面积]*1.2,2),:scrq,:bcrq,:jfqx,:damc,'超级用户',:sfyj,:jfrq,:djbh "
        "from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号]"
        " and [房屋信息].[小区编号]=[小区信息].[小区编号] order by [门牌号] limit :n"));
    const qint64 months = (rows + houses - 1) / houses;
    qint64 left = rows;
    for (qint64 m = 0; m < months; ++m) {
        const QDate start = kLastMonth.addMonths(int(-(months - 1 - m)));
        const QDate end = start.addMonths(1).addDays(-1);
        const bool paid = m < months - 1;
        const QString item = QString::fromUtf8(kItems[m % 4]);
        month.reset();
        month.bind(QStringLiteral("fxmc"), item);
        month.bind(QStringLiteral("scrq"), start.toString(QStringLiteral("yyyy-MM-dd")));
        month.bind(QStringLiteral("bcrq"), end.toString(QStringLiteral("yyyy-MM-dd")));
        month.bind(QStringLiteral("jfqx"), end.addDays(10).toString(QStringLiteral("yyyy-MM-dd")));
        month.bind(QStringLiteral("damc"), item + start.toString(QStringLiteral("yyyyMM")));
        month.bind(QStringLiteral("sfyj"), paid ? 1 : 0);
        month.bind(QStringLiteral("jfrq"), paid ? QVariant(end.addDays(5).toString(QStringLiteral("yyyy-MM-dd 10:00:00")))
                                                : QVariant());
        month.bind(QStringLiteral("djbh"), paid ? QStringLiteral("SF") + end.addDays(5).toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001")
                                                : QString());
        month.bind(QStringLiteral("n"), std::min<qint64>(left, houses));
        left -= month.exec();
    }
    tx.commit();
}

// A fresh file with `houses` houses and `rows` fee rows, opened by its own data module.
// When the environment variable `keepVar` names a file, that file is used instead: made there
// with the same register and history when missing, opened as it is when present (a large
// history takes a while to write, and benchmarks that only read can share it between runs).
struct Estate {
    QTemporaryDir dir;
    TzavuriDMForm dm;
    Estate(int houses, qint64 rows, const char* keepVar = nullptr) {
        if (keepVar && !qEnvironmentVariableIsEmpty(keepVar)) path_ = qEnvironmentVariable(keepVar);
        else path_ = dir.filePath(QStringLiteral("home.qhd"));
        if (QFileInfo::exists(path_)) {
            dm.openDatabase(path_, kKey);
            return;
        }
        createDeliveredDatabase(path_, kKey);
        dm.openDatabase(path_, kKey);
        fillDemoRegister(dm.mainADOC, houses);
        if (rows > 0) addFeeHistory(dm.mainADOC, rows, houses);
    }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// A field of the process's memory status in MB (Linux /proc): "VmRSS:" the resident set now,
// "VmHWM:" at its highest since the program started (or the last reset of the peak). Unlike the
// peak that getrusage() reports, VmHWM belongs to the running program alone: a child started by
// fork and exec inherits its parent's peak into getrusage().
inline double statusMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Median seconds per iteration, by benchmark label, for the ratios printed at the end. The
// median keeps one iteration that the machine happened to stall out of the figure.
inline std::map<std::string, double>& book() {
    static std::map<std::string, double> b;
    return b;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times the body once per iteration and records the median under `label`.
template <typename F>
void timeEach(benchmark::State& state, const std::string& label, F&& body) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    book()[label] = median(std::move(times));
}

// Prints "what: a / b = ratio (goal ...)"; a missing label prints a note instead.
inline void printRatio(const char* what, const std::string& a, const std::string& b, double goal) {
    const auto ia = book().find(a), ib = book().find(b);
    if (ia == book().end() || ib == book().end() || ib->second <= 0) {
        std::printf("%-58s  (not run)\n", what);
        return;
    }
    const double r = ia->second / ib->second;
    std::printf("%-58s  %9.3f ms / %9.3f ms = %6.2fx  (goal <= %.2fx) %s\n", what, ia->second * 1e3,
                ib->second * 1e3, r, goal, r <= goal ? "met" : "NOT MET");
}

// The main of a program whose benchmarks write as the super user on a fixed day: runs them,
// then prints their summary.
inline int runAsOperator(int argc, char** argv, const std::function<void()>& summary) {
    QCoreApplication app(argc, argv);
    setCurrentOperator(QStringLiteral("超级用户"));
    setTodayForTesting(QDate(2026, 12, 21));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    summary();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
