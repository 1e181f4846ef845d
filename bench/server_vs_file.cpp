// The same office work on the encrypted file and on a local database server, in one run:
// one cash payment, one payment that ticks its house's 30 unpaid rows (timed after the window
// was opened, the rows ticked by "select all" inside the timing), a fixed-fee batch for 20,000
// houses, and the daily report (the day's receipts and paid rows) over 1,000,000 fee rows. The
// ratio server / file is printed at the end.
//
// The server: QINGHE_BENCH_SERVER names the socket folder of a cluster whose role "qinghe" may
// create databases, for example one started with
//   QINGHE_PG_DURABLE=1 tests/support/pg_cluster.sh start /tmp/qinghe-bench-pg   (fsync on, as in an office)
//   QINGHE_BENCH_SERVER=/tmp/qinghe-bench-pg build-bench/bench/bench_server_vs_file
//   tests/support/pg_cluster.sh stop /tmp/qinghe-bench-pg
#include "billing/fee_batch.h"
#include "collection/collected_queries.h"
#include "collection/fee_collection.h"
#include "fee_history.h"

#include <cstdlib>

namespace {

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
        if (rows > 0) bench::addFeeHistory(dm.mainADOC, rows, houses);
    }
};

// The daily report's day: November's rows were paid on 2026-12-05; one receipt per house that day.
const QDate kReportDay(2026, 12, 5);

void addReceiptsOfTheDay(TzavuriDMForm& dm) {
    Transaction tx(dm.mainADOC);
    dm.mainADOC.exec(QStringLiteral(
        "insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],[优惠金额],[收款方式],[收款人],[备注]) "
        "select '2026-12-05 10:00:00','SF261205'||substr('00000'||rowid,length('00000'||rowid)-4,5),[门牌号],[业主名称],100.5,100.5,0,'现金','超级用户','' "
        "from [房屋信息]"));
    tx.commit();
}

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
    static Engines* e = [] {
        auto* made = new Engines{std::make_unique<bench::Estate>(8000, 1000000),
                                 std::make_unique<ServerEstate>(8000, 1000000, QStringLiteral("qh_bench_report"))};
        addReceiptsOfTheDay(made->file->dm);
        addReceiptsOfTheDay(made->server->dm);
        return made;
    }();
    return *e;
}

const char* engineName(bool onServer) { return onServer ? "server" : "file"; }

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
        logic.loadHouse(houses.at(next++ % houses.size()));
        logic.setMethod(QStringLiteral("现金"));
        const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
        benchmark::DoNotOptimize(paid.receiptNumber);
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
        const Outcome saved = batch.save(QStringLiteral("物业管理费wb%1").arg(++n), QString());
        if (!saved.ok) state.SkipWithError(saved.message.toStdString().c_str());
    });
}

void dailyReport(benchmark::State& state) {
    const bool onServer = state.range(0) != 0;
    TzavuriDMForm& dm = reportEstates().dm(onServer);
    ReceiptQuery receipts(dm);
    PaidRowQuery paidRows(dm);
    receipts.openWindow(kReportDay, kReportDay);
    bench::timeEach(state, std::string("report/") + engineName(onServer), [&] {
        receipts.query(kReportDay, kReportDay, ReceiptQuery::allOperators(), ReceiptQuery::allMethods(), QString());
        const ReceiptTotals totals = receiptTotals(*receipts.receipts());
        paidRows.query(kReportDay, kReportDay, PaidRowQuery::allOperators(), PaidRowQuery::allItems(), QString());
        benchmark::DoNotOptimize(totals.count);
        benchmark::DoNotOptimize(paidRows.total());
        if (totals.count == 0) state.SkipWithError("no receipts on the report day");
    });
    receipts.closeWindow();
    paidRows.close();
}

}  // namespace

BENCHMARK(payment)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(paymentTicking)->Arg(0)->Arg(1)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(fixedFeeBatch)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(dailyReport)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runAsOperator(argc, argv, [] {
        bench::printRatio("one payment: server / file", "payment/server", "payment/file", 2.0);
        bench::printRatio("one payment ticking 30 rows: server / file", "ticking/server", "ticking/file", 1.5);
        bench::printRatio("fixed-fee batch, 20,000 houses: server / file", "batch/server", "batch/file", 2.0);
        bench::printRatio("daily report over 1,000,000 fee rows: server / file", "report/server", "report/file", 2.0);
    });
}
