// Start-up to the login window: the data module on the file, every window made, the login
// window shown, on a file of a small register and on one of about a gigabyte (2,000,000 fee rows
// of 20,000 houses). The splash is left out: it only shows a picture. Timed twice: inside this
// process, and from the start of a fresh process (this program run again with --start-child)
// until it says the login window is shown, which takes in the process's own start and Qt's.
// With QINGHE_BENCH_ESTATE_DIR set the ten-year estate (ten_year_estate.h) is a third file.
#include "app/login.h"
#include "app/startup.h"
#include "common/app_paths.h"
#include "fee_history.h"
#include "ten_year_estate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

struct Install {
    QTemporaryDir dir;  // the program's folder, with data/home.qhd
    qint64 bytes = 0;
    // The program's folder with its file linked to an existing one.
    explicit Install(const QString& file) {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QFile::link(file, dir.filePath(QStringLiteral("data/home.qhd")));
        bytes = QFileInfo(file).size();
    }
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
    if (which == 2) {
        static Install tenYears(bench::tenYearEstate(bench::kKey));
        return tenYears;
    }
    return which == 0 ? small : large;
}

const char* labelOf(int which) { return which == 0 ? "small" : which == 1 ? "large" : "ten years"; }

// The child: starts the program in the folder and says when the login window is shown.
int startChild(int argc, char** argv) {
    QApplication app(argc, argv);
    setExecutableDirForTesting(QString::fromLocal8Bit(argv[2]));
    QingheProgram program;
    if (!program.start(false)) return 1;
    program.showLogin();
    QCoreApplication::processEvents();
    std::printf("shown %d\n", program.login()->isVisible() ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

void processStartToLogin(benchmark::State& state) {
    Install& in = install(int(state.range(0)));
    std::vector<double> times;
    for (auto _ : state) {
        QProcess child;
        const auto t0 = std::chrono::steady_clock::now();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-child"), in.dir.path()});
        if (!child.waitForReadyRead(60000) || !child.readLine().startsWith("shown 1")) state.SkipWithError("child");
        // The time ends here; the child's ending is not counted.
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        child.waitForFinished(60000);
    }
    bench::book()[std::string(labelOf(int(state.range(0)))) + " from process start"] = bench::median(std::move(times));
}

void startToLogin(benchmark::State& state) {
    Install& in = install(int(state.range(0)));
    setExecutableDirForTesting(in.dir.path());
    const std::string label = labelOf(int(state.range(0)));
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

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1);
    if (!qEnvironmentVariableIsEmpty("QINGHE_BENCH_ESTATE_DIR")) b->Arg(2);
}

BENCHMARK(startToLogin)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(processStartToLogin)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QINGHE_DB_KEY", bench::kKey);
    if (argc == 3 && qstrcmp(argv[1], "--start-child") == 0) return startChild(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nStart-up to the login window:\n");
    const auto it = bench::book().find("large");
    if (it != bench::book().end())
        std::printf("%-58s  %9.3f ms  (goal <= 1000 ms) %s\n", "on the large file", it->second * 1e3,
                    it->second <= 1.0 ? "met" : "NOT MET");
    bench::printRatio("large file / small file", "large", "small", 1.5);
    for (const char* which : {"small", "large", "ten years"}) {
        const auto from = bench::book().find(std::string(which) + " from process start");
        if (from != bench::book().end())
            std::printf("%-58s  %9.3f ms  (goal <= 1000 ms) %s\n", (std::string("from process start, ") + which).c_str(),
                        from->second * 1e3, from->second <= 1.0 ? "met" : "NOT MET");
    }
    benchmark::Shutdown();
    return 0;
}
