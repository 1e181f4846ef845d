// Payments per second when 1, 2, 4 and 8 counters collect fees on one database file at once,
// each counter with its own data module (its own connection) on its own thread, each paying
// one fee row at a time for a house of its own. Reports the rate and its ratio to one counter.
#include "core_bench_main.h"
#include "collection/fee_collection.h"
#include "common/current_operator.h"
#include "storage/sql_helpers.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

// Used both for the rows written per house and for the payment attempts per counter, so each
// attempt has a row to pay.
constexpr int kPaymentsPerCounter = 40;
const QByteArray kKey = "bench-key";

// Pads to three digits, so counter 7 gets B-007. fillFile and runCounter both take the name from
// here, which is how a counter finds its rows.
QString house(int counter) { return QStringLiteral("B-%1").arg(counter, 3, 10, QLatin1Char('0')); }

void fillFile(const QString& path, int counters) {
    createDeliveredDatabase(path, kKey);
    Connection conn;
    conn.open(path, kKey);
    Transaction tx(conn);
    Statement fee(conn, QStringLiteral("insert into [物业费明细] ([门牌号],[业主姓名],[费项名称],[应交费用],[上次日期],"
                                       "[本次日期],[是否已缴],[单据编号]) values(:mph,'业主','物业费',:je,:a,:a,0,'')"));
    for (int c = 0; c < counters; ++c) {
        runSql(conn, QStringLiteral("insert into [房屋信息] ([门牌号],[业主名称],[帐户余额]) values(:mph,'业主',0)"),
               {{"mph", house(c)}});
        for (int i = 0; i < kPaymentsPerCounter; ++i) {
            fee.bind(QStringLiteral("mph"), house(c));
            fee.bind(QStringLiteral("je"), 10.0 + i);
            // The month cycles with i: 0 gives 2026-01-01, 11 gives 2026-12-01 and 12 is January
            // again.
            fee.bind(QStringLiteral("a"), QStringLiteral("2026-%1-01").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
            fee.exec();
        }
    }
    tx.commit();
}

// One counter: load its house, keep one row ticked, pay; until its rows are all paid.
void runCounter(const QString& path, int counter, std::atomic<int>* failures) {
    // The data module is created inside the thread, so no connection is shared between counters.
    TzavuriDMForm dm;
    dm.openDatabase(path, kKey);
    FeeCollection fc(dm);
    fc.prepare();
    for (int i = 0; i < kPaymentsPerCounter; ++i) {
        try {
            fc.loadHouse(house(counter));
            // Toggles every row except row 0, which leaves a single row for pay(). These calls are
            // part of the measured time.
            for (int r = fc.workList()->recordCount() - 1; r >= 1; --r) fc.toggle(r);
            fc.pay(QStringLiteral("青禾"));
        } catch (const AppError&) {
            // A failed attempt is counted and not repeated. Only AppError is caught; any other
            // exception would leave the thread function and end the program.
            ++*failures;
        }
    }
    fc.close();
    dm.closeDatabase();
}

// Holds the rate of the one-counter run under key 1, so that later runs can divide by it.
std::map<int, double>& singleRate() {
    static std::map<int, double> rates;
    return rates;
}

void payments(benchmark::State& state) {
    const int counters = int(state.range(0));
    setCurrentOperator(QStringLiteral("收款员"));
    std::atomic<int> failures{0};
    double seconds = 0;
    for (auto _ : state) {
        // Payments use up the unpaid rows, so each iteration needs a freshly filled file.
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("home.qhd"));
        fillFile(path, counters);
        state.ResumeTiming();

        // The measured span includes starting the threads and opening and closing each connection,
        // not only the payments.
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < counters; ++c) threads.emplace_back(runCounter, path, c, &failures);
        // The threads hold a pointer to failures, so they must be joined before it goes out of
        // scope.
        for (std::thread& t : threads) t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // For example, 3 iterations of 4 counters attempt 480 payments; with 2 failures, 478 count.
    const double paid = double(state.iterations()) * counters * kPaymentsPerCounter - failures.load();
    const double rate = seconds > 0 ? paid / seconds : 0;
    // The library may call this function several times while it settles the iteration count; the
    // last call's rate stays.
    if (counters == 1) singleRate()[1] = rate;
    state.counters["payments_per_s"] = rate;
    // Reads 0 when the one-counter run was filtered out.
    state.counters["ratio_to_1"] = singleRate().count(1) && singleRate()[1] > 0 ? rate / singleRate()[1] : 0;
    state.counters["failed"] = failures.load();
}

// Arg(1) must stay first, since the other runs need its rate. Manual time makes the library use
// the value given to SetIterationTime.
BENCHMARK(payments)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
