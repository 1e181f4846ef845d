// Statements and summaries over 1,000,000 fee rows of 20,000 houses (50 months of history),
// each beside the raw engine running the same statement on the same connection (same page
// cache) and reading every column of every row. At the end it prints the ratios, and the peak
// memory of a fresh process that opens the file and computes the year summaries.
// QINGHE_BENCH_FEE_FILE names a file to keep the 1,000,000 rows in between runs (made there when
// missing); the benchmarks only read it.
#include "app/catalogue.h"
#include "collection/fee_statements.h"
#include "fee_history.h"
#include "raw_engine.h"

#include <QCoreApplication>
#include <QProcess>
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int kHouses = 20000;
constexpr qint64 kRows = 1000000;

bench::Estate& estate() {
    static bench::Estate e(kHouses, kRows, "QINGHE_BENCH_FEE_FILE");
    // The lists are looked up by name, as the program does after registering the catalogue.
    static const bool registered = (registerAllDatasets(), true);
    (void)registered;
    return e;
}

using M = FeeSummary::Method;
using S = FeeSummary::Status;

struct SummaryCase {
    const char* label;
    M method;
    S status;
    const char* from;
    const char* to;
    const char* item;
};

const SummaryCase kSummaries[] = {
    {"year rows paid", M::Rows, S::Paid, "2026-01-01", "2026-12-31", "所有费项"},
    {"year per house paid", M::PerHouse, S::Paid, "2026-01-01", "2026-12-31", "所有费项"},
    {"year per building paid", M::PerBuilding, S::Paid, "2026-01-01", "2026-12-31", "所有费项"},
    {"year per estate paid, one item", M::PerEstate, S::Paid, "2026-01-01", "2026-12-31", "水费"},
    {"year rows unpaid", M::Rows, S::Unpaid, "2026-01-01", "2026-12-31", "所有费项"},
};

// The statement the summary runs, and its parameters; with one item, the condition a person would
// write by hand on this engine, no way in ("+[费项名称]"; the program writes it as it must also run
// on the server), so the period's index leads as in the program.
QString rawStatement(const SummaryCase& c, std::map<QString, QString>* params) {
    const bool byItem = QString::fromUtf8(c.item) != QStringLiteral("所有费项");
    QString sql = FeeSummary::statementFor(c.method, c.status);
    if (byItem) {
        const int at = sql.indexOf(QStringLiteral(" and [是否已缴]"));
        sql.insert(at, QStringLiteral(" and +[费项名称]=:fxmc"));
        (*params)[QStringLiteral("fxmc")] = QString::fromUtf8(c.item);
    }
    if (c.status == S::Paid) (*params)[QStringLiteral("time1")] = QString::fromUtf8(c.from) + QStringLiteral(" 00:00:00");
    else (*params)[QStringLiteral("day1")] = QString::fromUtf8(c.from);
    (*params)[QStringLiteral("time2")] = QString::fromUtf8(c.to) + QStringLiteral(" 23:59:59");
    return sql;
}

void summaryProgram(benchmark::State& state) {
    const SummaryCase& c = kSummaries[state.range(0)];
    state.SetLabel(c.label);
    FeeSummary sum(estate().dm);
    int rows = 0;
    bench::timeEach(state, std::string("program/") + c.label, [&] {
        Dataset* ds = sum.compute(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.method, c.status,
                                  QString::fromUtf8(c.item));
        rows = ds->recordCount();
    });
    sum.closeAll();
    state.counters["rows"] = rows;
}

void summaryRaw(benchmark::State& state) {
    const SummaryCase& c = kSummaries[state.range(0)];
    state.SetLabel(c.label);
    std::map<QString, QString> params;
    const QString sql = rawStatement(c, &params);
    qint64 rows = 0;
    bench::timeEach(state, std::string("raw/") + c.label, [&] { rows = rawRead(estate().dm.mainADOC.handle(), sql, params); });
    state.counters["rows"] = double(rows);
}

// Catalogue datasets: the paid rows of a month (collected-fee query) and the unpaid list of the
// payment notices.
struct ListCase {
    const char* label;
    const char* dataset;
    std::map<QString, QString> params;
};

const ListCase& listCase(int i) {
    static const ListCase cases[] = {
        {"month of paid rows", "ADOQ_yskmxcx",
         {{QStringLiteral("time1"), QStringLiteral("2026-06-01 00:00:00")},
          {QStringLiteral("time2"), QStringLiteral("2026-06-30 23:59:59")}}},
        {"unpaid rows (notices)", "ADODS_jftz", {}},
    };
    return cases[i];
}

void listProgram(benchmark::State& state) {
    const ListCase& c = listCase(int(state.range(0)));
    state.SetLabel(c.label);
    Dataset* ds = estate().dm.dataset(QString::fromUtf8(c.dataset));
    bench::timeEach(state, std::string("program/") + c.label, [&] {
        ds->close();
        for (const auto& [k, v] : c.params) ds->setParam(k, v);
        ds->open();
    });
    state.counters["rows"] = ds->recordCount();
    ds->close();
}

void listRaw(benchmark::State& state) {
    const ListCase& c = listCase(int(state.range(0)));
    state.SetLabel(c.label);
    Dataset* ds = estate().dm.dataset(QString::fromUtf8(c.dataset));
    qint64 rows = 0;
    bench::timeEach(state, std::string("raw/") + c.label,
                    [&] { rows = rawRead(estate().dm.mainADOC.handle(), ds->sql(), c.params); });
    state.counters["rows"] = double(rows);
}

// Run as a child: open the file, compute the year summaries one after another, print the peak
// in MB (its own: getrusage() would give at least the parent's, whose pages the child began with).
int peakChild(const QString& path) {
    TzavuriDMForm dm;
    dm.openDatabase(path, bench::kKey);
    FeeSummary sum(dm);
    for (const SummaryCase& c : kSummaries) {
        sum.compute(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.method, c.status, QString::fromUtf8(c.item));
        sum.closeAll();
    }
    std::printf("%.1f\n", bench::statusMB("VmHWM:"));
    return 0;
}

}  // namespace

BENCHMARK(summaryProgram)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(summaryRaw)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(listProgram)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(listRaw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--peak-of") return peakChild(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const qlonglong cache = Statement(estate().dm.mainADOC, QStringLiteral("PRAGMA cache_size")).scalar().toLongLong();
    std::printf("\nOver %lld fee rows, the program / the raw engine with the same page cache (cache_size %lld):\n",
                qlonglong(kRows), cache);
    for (const SummaryCase& c : kSummaries)
        bench::printRatio(c.label, std::string("program/") + c.label, std::string("raw/") + c.label, 1.3);
    for (int i = 0; i < 2; ++i)
        bench::printRatio(listCase(i).label, std::string("program/") + listCase(i).label,
                          std::string("raw/") + listCase(i).label, 1.3);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-of"), estate().path()});
    child.waitForFinished(-1);
    const double mb = child.readAllStandardOutput().trimmed().toDouble();
    std::printf("peak memory of a process computing the year summaries: %.0f MB  (goal < 300 MB) %s\n", mb,
                mb < 300 ? "met" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
