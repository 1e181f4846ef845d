// 收费图表 on the ten-year estate (ten_year_estate.h) and on one a tenth of its houses: the
// figures as the page reads them now (a connection of its own: the twelve months through the
// period-end index, the ageing per building alone) beside the way it read them before (the twelve
// months and the whole collection-rate report over all years, on the data module) and one plain
// scan of the fee rows, taken in turn in every iteration; and how long the window's own thread
// spends in a refresh (the reading goes to a thread of its own).
//
// A file made before the period-end index (schema version 6) is first timed as it is (the twelve
// months without the index) and then brought to version 7, as the program does on opening it.
// QINGHE_BENCH_BACK_TO_VERSION_6=1 takes a kept file back to version 6 first (the indexes of
// version 7 dropped), to time that again.
#include "app/dashboard_charts.h"
#include "collection/collection_rate.h"
#include "common/dates.h"
#include "storage/schema.h"

#include "fee_history.h"
#include "ten_year_estate.h"

#include <QApplication>
#include <sqlcipher/sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void plainScan(Connection& conn) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn.handle(), "select sum([应交费用]) from [物业费明细]", -1, &st, nullptr);
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
    sqlite3_finalize(st);
}

const QDate kDay(2026, 12, 21);

void figures(benchmark::State& state, const bench::TenYearSize& size, const std::string& name) {
    const QString path = bench::tenYearEstate(bench::kKey, size);
    {
        Connection bare;
        bare.open(path, bench::kKey);
        if (qEnvironmentVariableIntValue("QINGHE_BENCH_BACK_TO_VERSION_6") == 1) {
            bare.exec(QStringLiteral("DROP INDEX IF EXISTS [ix_物业费明细_期末收费率]"));
            bare.exec(QStringLiteral("DROP INDEX IF EXISTS [ix_物业费明细_欠费账龄]"));
            bare.exec(QStringLiteral("DROP INDEX IF EXISTS [ix_收款单_优惠]"));
            schema::setVersion(bare, 6);
        }
        if (schema::version(bare) < 7) {
            std::vector<double> t;
            for (int i = 0; i < 3; ++i) {
                const auto t0 = Clock::now();
                benchmark::DoNotOptimize(CollectionRateReport::monthlyRates(bare, kDay, 12).size());
                t.push_back(since(t0));
            }
            bench::book()[name + " months without the index"] = bench::median(t);
            const auto t0 = Clock::now();
            schema::upgrade(bare);
            bench::book()[name + " upgrade to version 7"] = since(t0);
        }
    }
    TzavuriDMForm dm;
    dm.openDatabase(path, bench::kKey);
    std::vector<double> scan, before, now, months, ageing;
    for (auto _ : state) {
        auto t0 = Clock::now();
        plainScan(dm.mainADOC);
        scan.push_back(since(t0));

        t0 = Clock::now();
        benchmark::DoNotOptimize(CollectionRateReport::monthlyRates(dm, kDay, 12).size());
        CollectionRateReport whole(dm);
        whole.compute({QStringLiteral("0000-01-01"), QStringLiteral("9999-12-31"), {}, {}}, dateText(kDay));
        benchmark::DoNotOptimize(whole.ageingBuildings().size());
        before.push_back(since(t0));

        t0 = Clock::now();
        Connection own;
        own.open(path, bench::kKey);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(CollectionRateReport::monthlyRates(own, kDay, 12).size());
        months.push_back(since(t1));
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(CollectionRateReport::buildingAgeing(own, dateText(kDay)).size());
        ageing.push_back(since(t2));
        now.push_back(since(t0));
    }
    bench::book()[name + " scan"] = bench::median(scan);
    bench::book()[name + " before"] = bench::median(before);
    bench::book()[name + " now"] = bench::median(now);
    bench::book()[name + " months"] = bench::median(months);
    bench::book()[name + " ageing"] = bench::median(ageing);

    // The window's thread: a refresh hands the reading over and returns.
    DashboardCharts page(dm, [&path]() -> DashboardCharts::Opener {
        return [path](Connection& conn) { conn.open(path, bench::kKey); };
    });
    std::vector<double> ui;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        page.refresh();
        ui.push_back(since(t0));
        page.waitUntilComputed();
    }
    bench::book()[name + " refresh on the window's thread"] = bench::median(ui);
    state.counters["fee_rows"] = Statement(dm.mainADOC, QStringLiteral("select count(*) from [物业费明细]")).scalar().toDouble();
}

void Small(benchmark::State& state) { figures(state, bench::tenYearSmallSize(), "small"); }
void TenYears(benchmark::State& state) { figures(state, bench::tenYearSize(), "ten years"); }

void printSeconds(const std::string& label) {
    const auto it = bench::book().find(label);
    if (it != bench::book().end()) std::printf("%-58s  %9.3f ms\n", label.c_str(), it->second * 1e3);
}

}  // namespace

BENCHMARK(Small)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setCurrentOperator(QStringLiteral("超级用户"));
    setTodayForTesting(kDay);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const char* size : {"small", "ten years"}) {
        const std::string s = size;
        bench::printRatio(("chart figures now / one scan, " + s).c_str(), s + " now", s + " scan", 1.0);
        bench::printRatio(("chart figures before / one scan, " + s).c_str(), s + " before", s + " scan", 1e9);
        for (const char* part : {" months", " ageing", " months without the index", " upgrade to version 7",
                                 " refresh on the window's thread"})
            printSeconds(s + part);
    }
    benchmark::Shutdown();
    return 0;
}
