// The ten-year estate (ten_year_estate.h): made when it is not there yet, then described (fee
// rows, unpaid share, receipts, size) and timed once as one plain scan of the fee rows through
// the bare engine, the yardstick the history-heavy windows are measured against.
#include "ten_year_estate.h"

#include "core_bench_main.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {

const QByteArray kKey = "bench-key";

Connection& estate() {
    static Connection* conn = [] {
        auto* c = new Connection;
        c->open(bench::tenYearEstate(kKey), kKey);
        return c;
    }();
    return *conn;
}

double scalar(const char* sql) { return Statement(estate(), QString::fromUtf8(sql)).scalar().toDouble(); }

// Every page of the fee rows read once, one column of each row looked at.
void PlainScan(benchmark::State& state) {
    sqlite3* db = estate().handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select sum([应交费用]) from [物业费明细]", -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_double(st, 0));
        sqlite3_finalize(st);
    }
    state.counters["fee_rows"] = scalar("select count(*) from [物业费明细]");
    state.counters["unpaid_pct"] = 100.0 * scalar("select count(*) from [物业费明细] where [是否已缴]=0") /
                                   state.counters["fee_rows"];
    state.counters["receipts"] = scalar("select count(*) from [收款单]");
    state.counters["discounted"] = scalar("select count(*) from [收款单] where [优惠金额]>0");
    state.counters["MB"] = double(QFileInfo(bench::tenYearEstatePath(bench::tenYearSize())).size()) / 1048576.0;
}

}  // namespace

BENCHMARK(PlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
