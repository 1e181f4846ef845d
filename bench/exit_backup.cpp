// The automatic backup at exit beside a plain copy of the same file flushed to the disk (`cp` and
// `sync`), and beside the nightly backup (`backup --auto`: the engine's page-by-page copy and a
// quick_check of the copy), taken in turn in every iteration so that the disk's moods fall on all
// three alike. Run on the ten-year estate (ten_year_estate.h) and on one a tenth of its houses.
#include "common/auto_backup.h"

#include "fee_history.h"
#include "plain_copy.h"
#include "ten_year_estate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

double seconds(const std::function<void()>& body) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void inTurn(benchmark::State& state, const bench::TenYearSize& size, const std::string& name) {
    const QString db = bench::tenYearEstate(bench::kKey, size);
    QTemporaryDir out(QFileInfo(db).absolutePath() + QStringLiteral("/backup-XXXXXX"));
    const QString copy = out.filePath(QStringLiteral("copy.qhd"));
    const QDate today(2026, 12, 21);
    std::vector<double> cp, atExit, nightly;
    for (auto _ : state) {
        cp.push_back(seconds([&] { bench::plainCopy(db, copy); }));
        QFile::remove(copy);
        atExit.push_back(seconds([&] {
            if (runExitBackup(db, bench::kKey, out.path(), today).result != BackupResult::Done)
                state.SkipWithError("exit backup");
        }));
        nightly.push_back(seconds([&] {
            if (runAutoBackup(db, bench::kKey, out.path(), today).result != BackupResult::Done)
                state.SkipWithError("nightly backup");
        }));
    }
    bench::book()[name + " cp"] = bench::median(cp);
    bench::book()[name + " exit"] = bench::median(atExit);
    bench::book()[name + " nightly"] = bench::median(nightly);
    state.counters["MB"] = double(QFileInfo(db).size()) / 1048576.0;
}

void Small(benchmark::State& state) { inTurn(state, bench::tenYearSmallSize(), "small"); }
void TenYears(benchmark::State& state) { inTurn(state, bench::tenYearSize(), "ten years"); }

}  // namespace

BENCHMARK(Small)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return bench::runAsOperator(argc, argv, [] {
        for (const char* size : {"small", "ten years"}) {
            const std::string s = size;
            bench::printRatio(("backup at exit / cp+sync, " + s).c_str(), s + " exit", s + " cp", 2.0);
            bench::printRatio(("nightly backup / cp+sync, " + s).c_str(), s + " nightly", s + " cp", 1e9);
        }
    });
}
