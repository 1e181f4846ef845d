// The same office work on the encrypted file and on a local database server, in one run:
// one cash payment, one payment that ticks its house's 30 unpaid rows (timed after the window
// was opened, the rows ticked by "select all" inside the timing), a fixed-fee batch for 20,000
// houses, the daily report (the day's receipts and paid rows) and the fee summaries of a year over
// 1,000,000 fee rows, and 1, 2, 4 and 8 workstations paying at once (each its own data module, all
// opened before the timing starts, each payment ticking its house's 30 rows). The ratio server /
// file, and what 4 and 8 workstations pay against one, are printed at the end.
//
// The server: QINGHE_BENCH_SERVER names the socket folder of a cluster whose role "qinghe" may
// create databases, for example one started with
//   QINGHE_PG_DURABLE=1 tests/support/pg_cluster.sh start /tmp/qinghe-bench-pg   (fsync on, as in an office)
//   QINGHE_BENCH_SERVER=/tmp/qinghe-bench-pg build-bench/bench/bench_server_vs_file
//   tests/support/pg_cluster.sh stop /tmp/qinghe-bench-pg
#include "billing/fee_batch.h"
#include "collection/collected_queries.h"
#include "collection/fee_collection.h"
#include "collection/fee_statements.h"
#include "fee_history.h"
#include "storage/errors.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Runs three jobs through the program's own classes, once on the file and once on the server, so
// that only the engine behind TzavuriDMForm differs. Each job has its own pair of estates, built
// on first use and kept for the run; its benchmark picks one by argument and records the time
// under "job/engine", which main pairs up again for the ratios. This function supplies the
// connection text for every server connection, and ends the process with code 2 if the socket
// folder is not set.
QString serverInfo(const QString& dbname) {
    const QString socketDir = qEnvironmentVariable("QINGHE_BENCH_SERVER");
    if (socketDir.isEmpty()) {
        std::fprintf(stderr, "QINGHE_BENCH_SERVER is not set: see the head of bench/server_vs_file.cpp\n");
        std::exit(2);
    }
    return QStringLiteral("host=%1 user=qinghe dbname=%2").arg(socketDir, dbname);
}

// The same estate as bench::Estate, in a new database of its own on the server.
struct ServerEstate {
    QString name;
    TzavuriDMForm dm;
    ServerEstate(int houses, qint64 rows, const QString& dbname) : name(dbname) {
        {
            // PostgreSQL can't drop the database a session is connected to, so this connection
            // goes to "postgres" instead. "force" ends sessions an earlier run left on the old
            // copy. Both connections in this block are gone before dm opens the finished database.
            Connection admin;
            admin.openServer(serverInfo(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(name));  // our own name
            admin.exec(QStringLiteral("create database %1").arg(name));
            Connection build;
            build.openServer(serverInfo(name));
            createDeliveredServerDatabase(build);
        }
        dm.openServer(serverInfo(name));
        fillDemoRegister(dm.mainADOC, houses);
        // The batch estates pass 0 rows and so start without fee history.
        if (rows > 0) bench::addFeeHistory(dm.mainADOC, rows, houses);
    }
};

// The daily report's day: November's rows were paid on 2026-12-05; one receipt per house that day.
const QDate kReportDay(2026, 12, 5);

void addReceiptsOfTheDay(TzavuriDMForm& dm) {
    Transaction tx(dm.mainADOC);
    // One receipt for each house, numbered from its rowid padded to five digits: rowid 42 gives
    // '0000042', seven characters, and five of them from position 3 are '00042', so the number is
    // SF26120500042. The date must stay on kReportDay, or the report finds none of them.
    dm.mainADOC.exec(QStringLiteral(
        "insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],[收款人],[备注]) "
        "select '2026-12-05 10:00:00','SF261205'||substr('00000'||rowid,length('00000'||rowid)-4,5),[门牌号],[业主名称],100.5,100.5,0,'现金','超级用户','' "
        "from [房屋信息]"));
    tx.commit();
}

// Holds both sides of one job. They are built together, so even a run of the file side alone needs
// the server.
struct Engines {
    std::unique_ptr<bench::Estate> file;
    std::unique_ptr<ServerEstate> server;
    TzavuriDMForm& dm(bool onServer) { return onServer ? server->dm : file->dm; }
};

Engines& paymentEstates() {
    static Engines e{std::make_unique<bench::Estate>(8000, 100000),
                     std::make_unique<ServerEstate>(8000, 100000, QStringLiteral("qh_bench_pay"))};
    return e;
}

// 300 houses with 30 unpaid rows each: every payment ticks 30 rows.
Engines& tickingEstates() {
    static Engines* e = [] {
        auto* made = new Engines{std::make_unique<bench::Estate>(300, 9000),
                                 std::make_unique<ServerEstate>(300, 9000, QStringLiteral("qh_bench_tick"))};
        for (TzavuriDMForm* dm : {&made->file->dm, &made->server->dm})
            dm->mainADOC.exec(QStringLiteral("update [物业费明细] set [是否已缴]=0,[交费日期]=null,[单据编号]=''"));
        return made;
    }();
    return *e;
}

Engines& batchEstates() {
    static Engines e{std::make_unique<bench::Estate>(20000, 0),
                     std::make_unique<ServerEstate>(20000, 0, QStringLiteral("qh_bench_batch"))};
    return e;
}

Engines& reportEstates() {
    // The lambda runs once, so the day's receipts are added a single time to each side before any
    // caller sees the estates.
    static Engines* e = [] {
        auto* made = new Engines{std::make_unique<bench::Estate>(8000, 1000000),
                                 std::make_unique<ServerEstate>(8000, 1000000, QStringLiteral("qh_bench_report"))};
        addReceiptsOfTheDay(made->file->dm);
        addReceiptsOfTheDay(made->server->dm);
        return made;
    }();
    return *e;
}

// These words end the labels that main looks up.
const char* engineName(bool onServer) { return onServer ? "server" : "file"; }

// Argument 0 is the file and 1 the server, as in the other two benchmarks.
void payment(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    TzavuriDMForm& dm = paymentEstates().dm(onServer);
    QStringList houses;
    Statement st(dm.mainADOC, QStringLiteral("select [门牌号] from [房屋信息] order by [门牌号]"));
    while (st.step()) houses << st.value(0).toString();
    FeeCollection logic(dm);
    logic.prepare();
    int next = 0;
    bench::timeEach(state, std::string("payment/") + engineName(onServer), [&] {
        // Each pass takes the next house, since one already paid would have no unpaid month left
        // to collect. The index wraps only when the list runs out.
        logic.loadHouse(houses.at(next++ % houses.size()));
        logic.setMethod(QStringLiteral("现金"));
        const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
        benchmark::DoNotOptimize(paid.receiptNumber);
        // Inside the timed part, so getting ready for the next payment counts towards the figure.
        logic.clearForNextPayment();
    });
    logic.close();
}

void paymentTicking(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    TzavuriDMForm& dm = tickingEstates().dm(onServer);
    QStringList houses;
    Statement st(dm.mainADOC, QStringLiteral("select [门牌号] from [房屋信息] order by [门牌号]"));
    while (st.step()) houses << st.value(0).toString();
    FeeCollection logic(dm);
    logic.prepare();
    int next = 0;
    bench::timeEach(state, std::string("ticking/") + engineName(onServer), [&] {
        logic.loadHouse(houses.at(next++ % houses.size()));
        logic.clearSelection();
        logic.selectAll();
        logic.setMethod(QStringLiteral("现金"));
        const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
        benchmark::DoNotOptimize(paid.receiptNumber);
        logic.clearForNextPayment();
    });
    logic.close();
}

void fixedFeeBatch(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    FeeBatch batch(batchEstates().dm(onServer));
    const FeePeriod period{QStringLiteral("2026-12-01"), QStringLiteral("2027-01-01"), QStringLiteral("2027-02-28")};
    int n = 0;
    bench::timeEach(state, std::string("batch/") + engineName(onServer), [&] {
        batch.prepare();
        batch.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
        batch.generateFixed(period);
        // The count starts again at 1 for each engine; the names can't clash, because the two
        // sides are separate databases.
        const Outcome saved = batch.save(QStringLiteral("物业管理费wb%1").arg(++n), QString());
        if (!saved.ok) state.SkipWithError(saved.message.toStdString().c_str());
    });
}

void dailyReport(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    TzavuriDMForm& dm = reportEstates().dm(onServer);
    ReceiptQuery receipts(dm);
    PaidRowQuery paidRows(dm);
    // The window is opened once, outside the timing; only the queries and totals repeat.
    receipts.openWindow(kReportDay, kReportDay);
    bench::timeEach(state, std::string("report/") + engineName(onServer), [&] {
        receipts.query(kReportDay, kReportDay, ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), QString());
        const ReceiptTotals totals = receiptTotals(*receipts.receipts());
        paidRows.query(kReportDay, kReportDay, PaidRowQuery::allOperators(), PaidRowQuery::allItems(), QString());
        benchmark::DoNotOptimize(totals.count);
        benchmark::DoNotOptimize(paidRows.total());
        // An empty report would be quick and make the ratio meaningless, so it is reported as an
        // error instead.
        if (totals.count == 0) state.SkipWithError("no receipts on the report day");
    });
    receipts.closeWindow();
    paidRows.close();
}

// The fee summaries of one year over the same 1,000,000 rows (the summary window's ways of adding up).
struct SummaryCase {
    const char* label;
    FeeSummary::Method method;
    FeeSummary::Status status;
    const char* item;
};
const SummaryCase kSummaries[] = {
    {"rows paid", FeeSummary::Method::Rows, FeeSummary::Status::Paid, "所有费项"},
    {"per house paid", FeeSummary::Method::PerHouse, FeeSummary::Status::Paid, "所有费项"},
    {"per building paid", FeeSummary::Method::PerBuilding, FeeSummary::Status::Paid, "所有费项"},
    {"per estate paid, one item", FeeSummary::Method::PerEstate, FeeSummary::Status::Paid, "水费"},
    {"rows unpaid", FeeSummary::Method::Rows, FeeSummary::Status::Unpaid, "所有费项"},
};
constexpr int kSummaryCount = int(sizeof kSummaries / sizeof kSummaries[0]);

std::string summaryLabel(int i, bool onServer) {
    return std::string("summary ") + kSummaries[i].label + "/" + engineName(onServer);
}

void summaries(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    const SummaryCase& c = kSummaries[state.range(1)];
    state.SetLabel(c.label);
    FeeSummary sum(reportEstates().dm(onServer));
    int rows = 0;
    bench::timeEach(state, summaryLabel(int(state.range(1)), onServer), [&] {
        Dataset* ds = sum.compute(QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), c.method, c.status,
                                  QString::fromUtf8(c.item));
        rows = ds->recordCount();
    });
    sum.closeAll();
    state.counters["rows"] = rows;
}

// Payments each workstation makes in the run of several at once, each of a house of its own.
constexpr int kStationPayments = 100;

// 800 houses with 30 unpaid rows each, for 8 workstations × 100 payments.
Engines& stationEstates() {
    static Engines* e = [] {
        return new Engines{std::make_unique<bench::Estate>(8 * kStationPayments, 8 * kStationPayments * 30),
                           std::make_unique<ServerEstate>(8 * kStationPayments, 8 * kStationPayments * 30,
                                                          QStringLiteral("qh_bench_stations"))};
    }();
    return *e;
}

std::string stationsLabel(int n, bool onServer) { return "stations" + std::to_string(n) + "/" + engineName(onServer); }

// n workstations paying at once, each with a data module of its own opened (and its window
// prepared) before the timing starts, each paying houses of its own: "select all" ticks the
// house's 30 rows, then a cash payment. The time ends with the last workstation's last payment;
// the median of three runs, every row unpaid again before each.
void workstations(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    const int n = int(state.range(1));
    Engines& estates = stationEstates();
    TzavuriDMForm& owner = estates.dm(onServer);
    QStringList houses;
    {
        Statement st(owner.mainADOC, QStringLiteral("select [门牌号] from [房屋信息] order by [门牌号]"));
        while (st.step()) houses << st.value(0).toString();
    }
    if (houses.size() < 8 * kStationPayments) {
        state.SkipWithError("too few houses");
        return;
    }
    std::vector<double> perPayment;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every row unpaid again, outside the timing.
        owner.mainADOC.exec(QStringLiteral("update [物业费明细] set [是否已缴]=0,[交费日期]=null,[单据编号]=''"));
        std::atomic<int> ready{0}, failures{0};
        std::atomic<bool> go{false};
        std::vector<std::chrono::steady_clock::time_point> ends(static_cast<size_t>(n));
        std::vector<std::thread> threads;
        for (int w = 0; w < n; ++w)
            threads.emplace_back([&, w] {
                TzavuriDMForm dm;
                if (onServer)
                    dm.openServer(serverInfo(estates.server->name));
                else
                    dm.openDatabase(estates.file->path(), bench::kKey);
                FeeCollection logic(dm);
                logic.prepare();
                ++ready;
                while (!go.load()) std::this_thread::yield();
                for (int k = 0; k < kStationPayments; ++k) {
                    try {
                        logic.loadHouse(houses.at(w + k * n));
                        logic.clearSelection();
                        logic.selectAll();
                        logic.setMethod(QStringLiteral("现金"));
                        benchmark::DoNotOptimize(logic.pay(QStringLiteral("青禾物业")).receiptNumber);
                        logic.clearForNextPayment();
                    } catch (const AppError&) {
                        ++failures;
                    }
                }
                ends[size_t(w)] = std::chrono::steady_clock::now();
                logic.close();
                dm.closeDatabase();
            });
        while (ready.load() < n) std::this_thread::yield();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        go = true;
        for (std::thread& t : threads) t.join();
        const auto end = *std::max_element(ends.begin(), ends.end());
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        perPayment.push_back(seconds / (n * kStationPayments));
        failed += failures.load();
    }
    const double median = bench::median(std::move(perPayment));
    bench::book()[stationsLabel(n, onServer)] = median;
    state.counters["payments_per_s"] = median > 0 ? 1 / median : 0;
    state.counters["failed"] = failed;
}

// Prints how many times the payments per second of n workstations are those of one (against the
// goal unless it is 0).
void printGain(bool onServer, int n, double goal) {
    const auto one = bench::book().find(stationsLabel(1, onServer)), many = bench::book().find(stationsLabel(n, onServer));
    const std::string what = std::to_string(n) + " workstations against one, " + engineName(onServer);
    if (one == bench::book().end() || many == bench::book().end() || many->second <= 0) {
        std::printf("%-58s  (not run)\n", what.c_str());
        return;
    }
    const double gain = one->second / many->second;
    std::printf("%-58s  %7.0f / %7.0f payments/s = %5.2fx", what.c_str(), 1 / many->second, 1 / one->second, gain);
    if (goal > 0) std::printf("  (goal >= %.1fx) %s", goal, gain >= goal ? "met" : "NOT MET");
    std::printf("\n");
}

}  // namespace

BENCHMARK(payment)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(paymentTicking)->Arg(0)->Arg(1)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(fixedFeeBatch)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(dailyReport)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(summaries)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(workstations)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runAsOperator(argc, argv, [] {
        bench::printRatio("one payment: server / file", "payment/server", "payment/file", 2.0);
        bench::printRatio("one payment ticking 30 rows: server / file", "ticking/server", "ticking/file", 1.5);
        bench::printRatio("fixed-fee batch, 20,000 houses: server / file", "batch/server", "batch/file", 2.0);
        bench::printRatio("daily report over 1,000,000 fee rows: server / file", "report/server", "report/file", 1.5);
        for (int i = 0; i < kSummaryCount; ++i) {
            const std::string what = std::string("summary ") + kSummaries[i].label + ": server / file";
            bench::printRatio(what.c_str(), summaryLabel(i, true), summaryLabel(i, false), 1.5);
        }
        bench::printRatio("one of 1 workstation's payments: server / file", stationsLabel(1, true),
                          stationsLabel(1, false), 1.5);
        for (bool onServer : {false, true}) {
            printGain(onServer, 2, 0);  // no goal
            // The file takes one writer at a time: its goals are the server's alone.
            printGain(onServer, 4, onServer ? 2.5 : 0);
            printGain(onServer, 8, onServer ? 4.0 : 0);
        }
    });
}
