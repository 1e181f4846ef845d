// The dashboard's owner lookup over 100,000 houses: the first keystroke of a new lookup (after
// an earlier lookup ended), and the keystrokes that extend the text, beside one plain scan of
// the list's four lookup columns for the same text.
#include "app/dashboard_logic.h"
#include "fee_history.h"

#include <QApplication>

#include <array>

namespace {

constexpr int kHouses = 100000;

struct Lookup {
    bench::Estate estate{kHouses, 0};
    DashboardLogic logic{estate.dm};
    // The four lookup columns of every row, in lower case: what one scan looks through.
    std::vector<std::array<QString, 4>> lowered;
    Lookup() {
        logic.showWholeList();  // an earlier lookup, then ended
        logic.cancelLookup();
        Dataset& list = *logic.lookupList();
        if (!list.isOpen()) list.open();
        std::vector<int> cols;
        for (const QString& c : lookupColumns()) cols.push_back(list.fieldIndex(c));
        lowered.resize(size_t(list.recordCount()));
        for (int r = 0; r < list.recordCount(); ++r)
            for (int i = 0; i < 4; ++i) lowered[size_t(r)][size_t(i)] = list.value(r, cols[size_t(i)]).toString().toLower();
        list.close();  // the program decides itself when to load it
    }
};

Lookup& lookup() {
    static Lookup l;
    return l;
}

// One scan of the rows for the text: the floor a keystroke is measured against.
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

}  // namespace

BENCHMARK(firstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(extendingKeystrokes)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(scanVisibleRows)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nOwner lookup over %d houses, against one scan of the four lookup columns:\n", kHouses);
    bench::printRatio("first keystroke (\"1\") of a new lookup / one scan for \"1\"", "first", "scan1", 2.0);
    bench::printRatio("each keystroke (1, 13, 139, 1390) / one scan", "keystroke", "scan", 2.0);
    benchmark::Shutdown();
    return 0;
}
