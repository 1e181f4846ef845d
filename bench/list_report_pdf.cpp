// The property list report ("report 房产信息 --pdf") written as PDF for 10,000 and 100,000
// houses: laying out the pages and writing them to the file, against the goals of one and five
// seconds.
// The process's peak memory after each size, and how much the export itself added to the loaded
// rows, show how it grows with the number of pages. With QINGHE_BENCH_ESTATE_DIR set, also the
// 20,000 houses of the standard ten-year estate (ten_year_estate.h, ten years of fee rows beside
// them), shown as 20000.
#include "fee_history.h"
#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "reports/report_engine.h"
#include "reports/report_form.h"
#include "ten_year_estate.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>

namespace {

constexpr int kTenYearHouses = 20000;

bench::Estate& estate(int houses) {
    static std::map<int, std::unique_ptr<bench::Estate>> files;
    auto& f = files[houses];
    if (!f) {
        if (houses == kTenYearHouses) qputenv("QINGHE_BENCH_PDF_ESTATE", QFile::encodeName(bench::tenYearEstate(bench::kKey)));
        f = std::make_unique<bench::Estate>(houses, 0, houses == kTenYearHouses ? "QINGHE_BENCH_PDF_ESTATE" : nullptr);
        ADODS_fcxx(f->dm)->open();
    }
    return *f;
}

std::map<int, double> peakMB, exportPeakMB;

// Lets the highest resident set start again from the present one.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void listToPdf(benchmark::State& state) {
    const int houses = int(state.range(0));
    bench::Estate& e = estate(houses);
    TfcxxreportForm form;
    form.setDataset(ADODS_fcxx(e.dm));
    form.setCaptionValue(QStringLiteral("报表日期："), QStringLiteral("2026-12-21"));
    form.setCaptionValue(QStringLiteral("操作员："), QStringLiteral("超级用户"));
    form.setRecordCount(ADODS_fcxx(e.dm)->recordCount());
    const QString pdf = e.dir.filePath(QStringLiteral("fcxx.pdf"));
    int pages = 0;
    resetPeak();
    const double before = bench::statusMB("VmRSS:");
    bench::timeEach(state, std::to_string(houses), [&] {
        report::ReportCounts counts;
        const QString error = form.exportPdf(pdf, &counts);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        pages = counts.pages;
    });
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    peakMB[houses] = double(u.ru_maxrss) / 1024.0;
    exportPeakMB[houses] = bench::statusMB("VmHWM:") - before;
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(listToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(listToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QINGHE_BENCH_ESTATE_DIR"))
        benchmark::RegisterBenchmark("listToPdf", listToPdf)->Arg(kTenYearHouses)->Unit(benchmark::kMillisecond)->Iterations(3);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nProperty list to PDF:\n");
    for (const auto& [houses, goal] : std::map<int, double>{{10000, 1.0}, {kTenYearHouses, 0.0}, {100000, 5.0}}) {
        const auto it = bench::book().find(std::to_string(houses));
        if (it == bench::book().end()) continue;
        // The ten-year estate's size has no goal of its own.
        const std::string verdict = goal <= 0 ? std::string("(the ten-year estate)")
                                              : QStringLiteral("(goal <= %1 ms) %2").arg(goal * 1e3).arg(it->second <= goal ? "met" : "NOT MET").toStdString();
        std::printf("%7d rows: %8.0f ms  %s; process peak so far %.0f MB, of which the export added %.0f MB to the "
                    "loaded rows\n",
                    houses, it->second * 1e3, verdict.c_str(), peakMB[houses], exportPeakMB[houses]);
    }
    benchmark::Shutdown();
    return 0;
}
