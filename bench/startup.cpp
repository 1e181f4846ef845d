// Start-up to the login window: the data module on the file, every window made, the login
// window shown, on a file of a small register and on one of about a gigabyte (2,000,000 fee rows
// of 20,000 houses). The splash is left out: it only shows a picture.
#include "app/login.h"
#include "app/startup.h"
#include "common/app_paths.h"
#include "fee_history.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

struct Install {
    QTemporaryDir dir;  // the program's folder, with data/home.qhd
    qint64 bytes = 0;
    Install(int houses, qint64 rows) {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        const QString path = dir.filePath(QStringLiteral("data/home.qhd"));
        createDeliveredDatabase(path, bench::kKey);
        TzavuriDMForm dm;
        dm.openDatabase(path, bench::kKey);
        fillDemoRegister(dm.mainADOC, houses);
        if (rows > 0) bench::addFeeHistory(dm.mainADOC, rows, houses);
        dm.closeDatabase();
        bytes = QFileInfo(path).size();
    }
};

Install& install(int which) {
    static Install small(200, 0);
    static Install large(20000, 2000000);
    return which == 0 ? small : large;
}

void startToLogin(benchmark::State& state) {
    Install& in = install(int(state.range(0)));
    setExecutableDirForTesting(in.dir.path());
    const std::string label = state.range(0) == 0 ? "small" : "large";
    bench::timeEach(state, label, [&] {
        QingheProgram program;
        if (!program.start(false)) {
            state.SkipWithError("start failed");
            return;
        }
        program.showLogin();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(program.login()->isVisible());
    });
    setExecutableDirForTesting({});
    state.counters["file_MB"] = double(in.bytes) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(startToLogin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QINGHE_DB_KEY", bench::kKey);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nStart-up to the login window:\n");
    const auto it = bench::book().find("large");
    if (it != bench::book().end())
        std::printf("%-58s  %9.3f ms  (goal <= 1000 ms) %s\n", "on the large file", it->second * 1e3,
                    it->second <= 1.0 ? "met" : "NOT MET");
    bench::printRatio("large file / small file", "large", "small", 1.5);
    benchmark::Shutdown();
    return 0;
}
