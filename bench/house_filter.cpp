// Opening the owner lookup list over 50,000 houses, then narrowing it by a typed text the way
// the dashboard does on every keystroke.
#include "estate/estate_datasets.h"
#include "register/demo_register.h"
#include "storage/database_file.h"
#include "storage/zavuriDM.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times two operations on the owner list of one temporary register, built once and shared: a full
// close and reopen, and a change of filter on the list while it stays open. The filter benchmark
// opens the list itself if needed, so either can run alone.
constexpr int kHouses = 50000;
const QByteArray kKey = "bench-key";

struct Register {
    // Declared before dm so that it is destroyed after it: the data module goes first, then the
    // directory holding its file.
    QTemporaryDir dir;
    TzavuriDMForm dm;
    Register() {
        const QString path = dir.filePath(QStringLiteral("home.qhd"));
        createDeliveredDatabase(path, kKey);
        dm.openDatabase(path, kKey);
        fillDemoRegister(dm.mainADOC, kHouses);
    }
};

Register& reg() {
    static Register r;
    return r;
}

const QStringList kLookupColumns{QStringLiteral("门牌号"), QStringLiteral("业主名称"),
                                 QStringLiteral("电话"), QStringLiteral("手机")};

void openOwnerList(benchmark::State& state) {
    Dataset& ds = *ADODS_yzcxxx(reg().dm);
    for (auto _ : state) {
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

void filterByTypedText(benchmark::State& state) {
    Dataset& ds = *ADODS_yzcxxx(reg().dm);
    if (!ds.isOpen()) ds.open();
    // What an operator types, one keystroke after another.
    const QStringList typed{QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("139"),
                            QStringLiteral("王"), QStringLiteral("0101-05"), QStringLiteral("'")};
    int i = 0;
    for (auto _ : state) {
        // The texts repeat in a cycle of six, so the seventh iteration filters by "1" again.
        ds.setFilter(typed[i++ % typed.size()], kLookupColumns);
        benchmark::DoNotOptimize(ds.recordCount());
    }
    // Counts the rows left by the last text applied, so it depends on how many iterations ran.
    state.counters["rows"] = ds.recordCount();
}

}  // namespace

BENCHMARK(openOwnerList)->Unit(benchmark::kMillisecond)->Iterations(5);
// With no fixed count the library chooses the iterations, and the reported time averages over the
// different texts.
BENCHMARK(filterByTypedText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
