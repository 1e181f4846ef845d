// The login's due-fee check over a growing history: 10,000, 100,000 and 1,000,000 fee rows of
// 20,000 houses. The check is asked on a day when nothing is due (it must prove that no row is)
// and on a day when the last month is due. The ratios printed at the end compare the largest
// history with the smallest.
#include "app/login_logic.h"
#include "fee_history.h"

#include <QCoreApplication>

namespace {

constexpr int kHouses = 20000;
const qint64 kSizes[] = {10000, 100000, 1000000};

bench::Estate& estate(qint64 rows) {
    static std::map<qint64, std::unique_ptr<bench::Estate>> files;
    auto& f = files[rows];
    if (!f) f = std::make_unique<bench::Estate>(kHouses, rows);
    return *f;
}

// The last month's rows fall due on 2027-01-10; the check looks ten days ahead.
const QDate kNothingDue(2026, 12, 20);
const QDate kSomeDue(2027, 1, 5);

void dueFeeCheck(benchmark::State& state, const QDate& day, const char* tag) {
    const qint64 rows = state.range(0);
    bench::Estate& e = estate(rows);
    LoginLogic logic(e.dm);
    bool due = false;
    bench::timeEach(state, std::string(tag) + std::to_string(rows), [&] {
        due = logic.hasDueFees(day);
        benchmark::DoNotOptimize(due);
    });
    state.counters["fee_rows"] = double(rows);
    state.counters["due"] = due;
}

void nothingDue(benchmark::State& state) { dueFeeCheck(state, kNothingDue, "none/"); }
void someDue(benchmark::State& state) { dueFeeCheck(state, kSomeDue, "some/"); }

}  // namespace

BENCHMARK(nothingDue)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(someDue)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nDue-fee check, growth with the history:\n");
    bench::printRatio("nothing due: 1,000,000 rows / 10,000 rows", "none/1000000", "none/10000", 2.0);
    bench::printRatio("nothing due: 100,000 rows / 10,000 rows", "none/100000", "none/10000", 2.0);
    bench::printRatio("last month due: 1,000,000 rows / 10,000 rows", "some/1000000", "some/10000", 2.0);
    bench::printRatio("last month due: 100,000 rows / 10,000 rows", "some/100000", "some/10000", 2.0);
    benchmark::Shutdown();
    return 0;
}
