// "收费率统计" over 1,000,000 fee rows (10,000 houses, 100 months each, four in five paid): the
// amounts per item and building with the shared-out discounts and the ageing per house for one
// year; the whole history; the twelve months of the charts page. With QINGHE_BENCH_ESTATE_DIR set
// it runs on the standard ten-year estate (ten_year_estate.h) instead, beside one plain scan.
#include "collection/collection_rate.h"
#include "register/demo_register.h"
#include "storage/database_file.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include "core_bench_main.h"
#include "raw_engine.h"
#include "ten_year_estate.h"

#include <QDate>
#include <QTemporaryDir>

namespace {

// These two sizes multiply: every house gets one fee row per month, so 10,000 × 100 gives the
// 1,000,000 rows.
constexpr int kHouses = 10000;
constexpr int kMonths = 100;
const QByteArray kKey = "bench-key";

struct Ledger {
    QTemporaryDir dir;
    TzavuriDMForm dm;
    Ledger() {
        if (!qEnvironmentVariableIsEmpty("QINGHE_BENCH_ESTATE_DIR")) {
            dm.openDatabase(bench::tenYearEstate(kKey), kKey);
            return;
        }
        const QString path = dir.filePath(QStringLiteral("home.qhd"));
        createDeliveredDatabase(path, kKey);
        dm.openDatabase(path, kKey);
        fillDemoRegister(dm.mainADOC, kHouses);
        Transaction tx(dm.mainADOC);
        Statement fill(dm.mainADOC, QStringLiteral(
            "with recursive m(i) as (select 0 union all select i+1 from m where i<:n) "
            "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[应交费用],[上次日期],"
            "[本次日期],[交费限期],[是否已缴],[单据编号]) "
            "select x.[小区名称],l.[楼宇名称],h.[门牌号],h.[业主名称],case when m.i%2=0 then '物业管理费' else '水费' end,"
            "round(h.[房屋面积]*1.2,2),date('2017-01-01','+'||m.i||' months'),"
            "date('2017-01-01','+'||(m.i+1)||' months','-1 day'),date('2017-01-01','+'||(m.i+1)||' months','+9 days'),"
            "case when abs(random())%5<>0 then 1 else 0 end,'' "
            "from [房屋信息] h join [楼宇信息] l on l.[楼宇编号]=h.[楼宇编号] join [小区信息] x on x.[小区编号]=h.[小区编号], m"));
        fill.bind(QStringLiteral("n"), kMonths - 1);
        fill.exec();
        tx.commit();
    }
};

// Built on the first call and then shared by the benchmarks, which must therefore leave its rows
// as they are.
Ledger& ledger() {
    static Ledger l;
    return l;
}

void computeRange(benchmark::State& state, const QString& from, const QString& to) {
    // Constructing the report calls ledger(), so a first build of the data happens before the
    // timed loop.
    CollectionRateReport report(ledger().dm);
    for (auto _ : state) {
        // The end of the range also serves as the ageing day, matching asof in rawOneYear.
        report.compute({from, to, {}, {}}, to);
        benchmark::DoNotOptimize(report.total().billed.fen());
    }
    state.counters["fee_rows"] = Statement(ledger().dm.mainADOC, QStringLiteral("select count(*) from [物业费明细]"))
                                     .scalar().toDouble();
    state.counters["houses_owing"] = double(report.ageingHouses().size());
}

// The same three statements through the bare engine on the same connection, every row read.
void rawOneYear(benchmark::State& state) {
    // Keep these values equal to the range in oneYear, or the two timings no longer compare.
    const std::map<QString, QString> params{{QStringLiteral("day1"), QStringLiteral("2024-01-01")},
                                            {QStringLiteral("time2"), QStringLiteral("2024-12-31 23:59:59")},
                                            {QStringLiteral("xq"), QString()},
                                            {QStringLiteral("ly"), QString()},
                                            {QStringLiteral("asof"), QStringLiteral("2024-12-31")}};
    const QStringList statements = collection_rate::statementTexts();
    for (auto _ : state)
        for (const QString& sql : statements) benchmark::DoNotOptimize(rawRead(ledger().dm.mainADOC.handle(), sql, params));
}

void oneYear(benchmark::State& state) { computeRange(state, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")); }
void wholeHistory(benchmark::State& state) { computeRange(state, QStringLiteral("2000-01-01"), QStringLiteral("2030-12-31")); }

// Does the work of oneYear plus fillLists(), so the difference between the two is the cost of
// filling the lists.
void oneYearIntoTheLists(benchmark::State& state) {
    CollectionRateReport report(ledger().dm);
    for (auto _ : state) {
        report.compute({QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), {}, {}}, QStringLiteral("2024-12-31"));
        report.fillLists();
    }
    state.counters["house_rows"] = double(report.ageingHouseList()->recordCount());
}

void chartMonths(benchmark::State& state) {
    for (auto _ : state) {
        const auto months = CollectionRateReport::monthlyRates(ledger().dm, QDate(2024, 12, 1), 12);
        benchmark::DoNotOptimize(months.size());
    }
}

// Every page of the fee rows read once, one column of each row looked at.
void plainScan(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Statement(ledger().dm.mainADOC, QStringLiteral("select sum([应交费用]) from [物业费明细]")).scalar());
}

// The same over the table itself: with the period-end index (which holds 应交费用) the plain scan
// above reads that index instead of the table.
void tableScan(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Statement(ledger().dm.mainADOC, QStringLiteral("select sum([应交费用]) from [物业费明细] not indexed")).scalar());
}

// Each of the three statements alone through the bare engine, the file's rows of the amounts (3:
// through the period-end index) and the file's discounts of a long and a short range (4: from
// every discounted receipt, 5: from the range's rows), over the whole history (second argument 0)
// or one month (1): where the report's time goes.
void rawEachWholeHistory(benchmark::State& state) {
    const bool month = state.range(1) == 1;
    const std::map<QString, QString> params{{QStringLiteral("day1"), month ? QStringLiteral("2024-06-01") : QStringLiteral("2000-01-01")},
                                            {QStringLiteral("time2"), month ? QStringLiteral("2024-06-30 23:59:59") : QStringLiteral("2030-12-31 23:59:59")},
                                            {QStringLiteral("xq"), QString()},
                                            {QStringLiteral("ly"), QString()},
                                            {QStringLiteral("asof"), QStringLiteral("2026-12-21")}};
    const QString sql = ((collection_rate::statementTexts() << collection_rate::amountRowsText()) + collection_rate::fileDiscountTexts()).at(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rawRead(ledger().dm.mainADOC.handle(), sql, params));
}

void oneMonth(benchmark::State& state) { computeRange(state, QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")); }
// The window's own period on the estate's last day: the month so far.
void defaultPeriod(benchmark::State& state) {
    computeRange(state, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-21"));
}

}  // namespace

BENCHMARK(plainScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(tableScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(defaultPeriod)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rawEachWholeHistory)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oneMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oneYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rawOneYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oneYearIntoTheLists)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(wholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(chartMonths)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
