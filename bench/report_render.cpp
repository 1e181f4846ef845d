// The property list over 10,000 houses: rendering its pages, and rendering plus writing the
// PDF, the way "导出PDF" and "qinghe-admin report 房产信息 --pdf" do.
#include "register/demo_register.h"
#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "reports/report_engine.h"
#include "reports/report_form.h"
#include "storage/database_file.h"
#include "storage/zavuriDM.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>


namespace {

constexpr int kHouses = 10000;
const QByteArray kKey = "bench-key";

// dir is declared before dm, so it is destroyed after it: the data module goes first, then the
// folder holding its file.
struct Register {
    QTemporaryDir dir;
    TzavuriDMForm dm;
    Register() {
        const QString path = dir.filePath(QStringLiteral("home.qhd"));
        createDeliveredDatabase(path, kKey);
        dm.openDatabase(path, kKey);
        fillDemoRegister(dm.mainADOC, kHouses);
        // Opened after the fill, because both benchmarks render and count the rows of this one
        // open dataset.
        ADODS_fcxx(dm)->open();
    }
};

// Built on the first call, which comes from fillForm ahead of the timed loops, so creating and
// filling the database is not measured.
Register& reg() {
    static Register r;
    return r;
}

void fillForm(TfcxxreportForm& form) {
    form.setDataset(ADODS_fcxx(reg().dm));
    form.setCaptionValue(QStringLiteral("报表日期："), QStringLiteral("2024-03-05"));
    form.setCaptionValue(QStringLiteral("操作员："), QStringLiteral("超级用户"));
    form.setCaptionValue(report::kRecordCountKey, QString::number(ADODS_fcxx(reg().dm)->recordCount()));
}

void renderPages(benchmark::State& state) {
    TfcxxreportForm form;
    fillForm(form);
    int pages = 0;
    // The form is filled once outside the loop; each pass times a complete render from the same
    // open rows.
    for (auto _ : state) {
        const report::RenderedReport r = form.render();
        pages = r.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["rows"] = ADODS_fcxx(reg().dm)->recordCount();
    state.counters["pages"] = pages;
}

void renderToPdf(benchmark::State& state) {
    TfcxxreportForm form;
    fillForm(form);
    const QString pdf = reg().dir.filePath(QStringLiteral("fcxx.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const report::RenderedReport r = form.render();
        const QString error = report::writePdf(r, pdf);
        // A failed write marks the run as an error, so its time is not taken for a valid result.
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        pages = r.pageCount();
    }
    state.counters["rows"] = ADODS_fcxx(reg().dm)->recordCount();
    state.counters["pages"] = pages;
    // Taken after the loop, from the file on disk: 2,048,000 bytes would show as 2000.
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
}

}  // namespace

// Fixed counts keep the library from choosing its own number of passes.
BENCHMARK(renderPages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(renderToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Must come before QApplication, which loads the platform plugin when constructed; offscreen
    // needs no display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
