// The dashboard's owner lookup over 100,000 houses (with QINGHE_BENCH_ESTATE_DIR set: the 20,000
// houses of the standard ten-year estate, ten_year_estate.h): the first keystroke of a new lookup
// (after an earlier lookup ended), and the keystrokes that extend the text, beside the best a
// person would write by hand for the same texts over the same loaded rows (bench/README.md argues
// it), beside the plain scan of the four lookup columns used before, and beside a LIKE statement on
// the four columns through the bare engine.
#include "app/dashboard_logic.h"
#include "fee_history.h"
#include "raw_engine.h"
#include "ten_year_estate.h"

#include <QApplication>

#include <array>
#include <memory>

namespace {

constexpr int kHouses = 100000;

bool onTenYears() { return !qEnvironmentVariableIsEmpty("QINGHE_BENCH_ESTATE_DIR"); }

TzavuriDMForm& openTenYears(TzavuriDMForm& dm) {
    dm.openDatabase(bench::tenYearEstate(bench::kKey), bench::kKey);
    return dm;
}

struct Lookup {
    std::unique_ptr<bench::Estate> estate;
    TzavuriDMForm tenYears;
    TzavuriDMForm& dm;
    DashboardLogic logic{dm};
    // The four lookup columns of every row, in lower case: what one scan looks through.
    std::vector<std::array<QString, 4>> lowered;
    // The same four texts of a row joined into one (a mark between them that no typed text holds):
    // what the hand-written search looks through.
    std::vector<QString> joined;
    Lookup()
        : estate(onTenYears() ? nullptr : std::make_unique<bench::Estate>(kHouses, 0)),
          dm(estate ? estate->dm : openTenYears(tenYears)) {
        logic.showWholeList();  // an earlier lookup, then ended
        logic.cancelLookup();
        Dataset& list = *logic.lookupList();
        if (!list.isOpen()) list.open();
        std::vector<int> cols;
        for (const QString& c : lookupColumns()) cols.push_back(list.fieldIndex(c));
        lowered.resize(size_t(list.recordCount()));
        joined.resize(lowered.size());
        for (int r = 0; r < list.recordCount(); ++r)
            for (int i = 0; i < 4; ++i) {
                QString& v = lowered[size_t(r)][size_t(i)];
                v = list.value(r, cols[size_t(i)]).toString().toLower();
                joined[size_t(r)] += v + QChar(0x1f);
            }
        list.close();  // the program decides itself when to load it
    }
};
Lookup& lookup() {
    static Lookup l;
    return l;
}

// One scan of the rows for the text: the four columns of every row looked through one by one.
int scanOnce(const QString& text) {
    int n = 0;
    for (const auto& row : lookup().lowered)
        for (const QString& v : row)
            if (v.contains(text)) {
                ++n;
                break;
            }
    return n;
}

// The hand-written search: each row's joined text looked through once (QString's own search),
// the rows found kept; an extended text is sought only in the rows the shorter one found.
std::vector<int> searchAll(const QString& text) {
    const QString t = text.toLower();
    std::vector<int> rows;
    const std::vector<QString>& joined = lookup().joined;
    for (size_t r = 0; r < joined.size(); ++r)
        if (joined[r].contains(t)) rows.push_back(int(r));
    return rows;
}

std::vector<int> searchWithin(const std::vector<int>& found, const QString& text) {
    const QString t = text.toLower();
    std::vector<int> rows;
    for (int r : found)
        if (lookup().joined[size_t(r)].contains(t)) rows.push_back(r);
    return rows;
}

void firstKeystroke(benchmark::State& state) {
    Lookup& l = lookup();
    l.logic.typeLookup(QStringLiteral("1"));  // the list is loaded by a lookup before the timed ones
    l.logic.cancelLookup();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        l.logic.typeLookup(QStringLiteral("1"));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        l.logic.cancelLookup();
    }
    bench::book()["first"] = bench::median(std::move(times));
}

void extendingKeystrokes(benchmark::State& state) {
    Lookup& l = lookup();
    static const QString typed[] = {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("139"),
                                    QStringLiteral("1390")};
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state) {
        double lookupTime = 0;
        for (const QString& t : typed) {
            const auto t0 = std::chrono::steady_clock::now();
            l.logic.typeLookup(t);
            lookupTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        times.push_back(lookupTime / 4);
        rows = l.logic.lookupList()->recordCount();
        l.logic.cancelLookup();
    }
    bench::book()["keystroke"] = bench::median(std::move(times));
    state.counters["rows_left"] = rows;
}

// The floor: for each of the same texts, one scan of every row (the visible rows before the
// first keystroke), averaged like the keystrokes.
void scanVisibleRows(benchmark::State& state) {
    static const QString typed[] = {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("139"),
                                    QStringLiteral("1390")};
    std::vector<double> times, firstTimes;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& t : typed) {
            n = scanOnce(t);
            if (&t == &typed[0])
                firstTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 4);
    }
    bench::book()["scan"] = bench::median(std::move(times));
    bench::book()["scan1"] = bench::median(std::move(firstTimes));
    state.counters["rows"] = n;
}

const QString kTyped[] = {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("139"), QStringLiteral("1390")};

// The best by hand: the first text through every row, each longer one through the rows left.
void byHand(benchmark::State& state) {
    std::vector<double> times, firstTimes;
    size_t left = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<int> rows = searchAll(kTyped[0]);
        firstTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        for (size_t i = 1; i < std::size(kTyped); ++i) rows = searchWithin(rows, kTyped[i]);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 4);
        left = rows.size();
    }
    bench::book()["hand"] = bench::median(std::move(times));
    bench::book()["hand1"] = bench::median(std::move(firstTimes));
    state.counters["rows_left"] = double(left);
}

// What a statement would do: LIKE on the four columns (no index serves a text found anywhere in a
// value), the rows read from the file for every keystroke, through the bare engine.
void likeStatement(benchmark::State& state) {
    const QString sql = QStringLiteral(
        "select [门牌号],[业主名称],[电话],[手机] from [房屋信息] where [门牌号] like :t or [业主名称] like :t "
        "or [电话] like :t or [手机] like :t");
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& t : kTyped)
            benchmark::DoNotOptimize(rawRead(lookup().dm.mainADOC.handle(), sql, {{QStringLiteral("t"), QLatin1Char('%') + t + QLatin1Char('%')}}));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 4);
    }
    bench::book()["like"] = bench::median(std::move(times));
}

}  // namespace

BENCHMARK(byHand)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(likeStatement)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(firstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(extendingKeystrokes)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(scanVisibleRows)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nOwner lookup over %zu houses, against the best by hand, the plain scan and a LIKE statement:\n",
                lookup().lowered.size());
    bench::printRatio("first keystroke (\"1\") / by hand", "first", "hand1", 2.0);
    bench::printRatio("each keystroke (1, 13, 139, 1390) / by hand", "keystroke", "hand", 2.0);
    bench::printRatio("first keystroke (\"1\") / one scan for \"1\"", "first", "scan1", 2.0);
    bench::printRatio("each keystroke / one scan", "keystroke", "scan", 2.0);
    bench::printRatio("each keystroke / the LIKE statement", "keystroke", "like", 2.0);
    benchmark::Shutdown();
    return 0;
}
