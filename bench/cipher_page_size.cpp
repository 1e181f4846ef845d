// The cipher's page size: today's 1 KB pages beside 4 KB pages (PRAGMA cipher_page_size) on the
// ten-year estate (ten_year_estate.h). Both files are made from it by the engine's own export (the
// way a compaction rebuilds a file), timed, and kept beside it; then the year's paid rows, the
// charts' two statements, one plain scan and a payment's transaction are run on both in turn,
// through the bare engine (the program opens 1 KB files only). Measuring only: what the program
// writes is unchanged.
#include "collection/collection_rate.h"
#include "collection/fee_statements.h"

#include "fee_history.h"
#include "raw_engine.h"
#include "raw_payment.h"
#include "ten_year_estate.h"

#include <sqlcipher/sqlite3.h>


namespace {

using bench::rawExec;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

sqlite3* openRaw(const QString& path, int pageSize) { return bench::rawOpen(path, bench::kKey, pageSize); }

// The estate exported into a fresh file of the page size (made once); the seconds it took.
double exported(const QString& source, const QString& target, int pageSize) {
    if (QFileInfo::exists(target)) return -1;
    QFile::remove(target + QStringLiteral(".making"));
    const auto t0 = Clock::now();
    sqlite3* db = openRaw(source, 1024);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS [big] KEY ?2", -1, &st, nullptr);
    const QByteArray part = QFile::encodeName(target + QStringLiteral(".making"));
    sqlite3_bind_text(st, 1, part.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, bench::kKey.constData(), int(bench::kKey.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    rawExec(db, QByteArray("PRAGMA big.cipher_page_size=" + QByteArray::number(pageSize)).constData());
    rawExec(db, "SELECT sqlcipher_export('big')");
    rawExec(db, "DETACH DATABASE [big]");
    sqlite3_close(db);
    QFile::rename(target + QStringLiteral(".making"), target);
    return since(t0);
}

struct Side {
    Side(int size, QString file) : pageSize(size), path(std::move(file)) {}
    int pageSize;
    QString path;
    sqlite3* db = nullptr;
    std::vector<double> scan, year, charts, payment;
};

void InTurn(benchmark::State& state) {
    const QString source = bench::tenYearEstate(bench::kKey);
    Side sides[2] = {{1024, source + QStringLiteral(".1k.qhd")}, {4096, source + QStringLiteral(".4k.qhd")}};
    for (Side& s : sides) {
        const double made = exported(source, s.path, s.pageSize);
        if (made >= 0) bench::book()[std::to_string(s.pageSize) + " export"] = made;
        s.db = openRaw(s.path, s.pageSize);
        bench::book()[std::to_string(s.pageSize) + " MB"] = double(QFileInfo(s.path).size()) / 1048576.0;
    }
    const std::map<QString, QString> yearParams{{QStringLiteral("time1"), QStringLiteral("2026-01-01 00:00:00")},
                                                {QStringLiteral("time2"), QStringLiteral("2026-12-31 23:59:59")}};
    const QString yearSql = FeeSummary::statementFor(FeeSummary::Method::Rows, FeeSummary::Status::Paid);
    const std::map<QString, QString> chartParams{{QStringLiteral("day1"), QStringLiteral("2026-01-01")},
                                                 {QStringLiteral("day2"), QStringLiteral("2026-12-31 23:59:59")},
                                                 {QStringLiteral("asof"), QStringLiteral("2026-12-21")}};
    const QStringList houses = bench::rawHousesShuffled(sides[0].db, 4096);
    int paid = 0;
    for (auto _ : state) {
        for (Side& s : sides) {
            auto t0 = Clock::now();
            benchmark::DoNotOptimize(rawRead(s.db, QStringLiteral("select sum([应交费用]) from [物业费明细]"), {}));
            s.scan.push_back(since(t0));
            t0 = Clock::now();
            benchmark::DoNotOptimize(rawRead(s.db, yearSql, yearParams));
            s.year.push_back(since(t0));
            t0 = Clock::now();
            for (const QString& sql : collection_rate::chartStatementTexts()) benchmark::DoNotOptimize(rawRead(s.db, sql, chartParams));
            s.charts.push_back(since(t0));
        }
        for (int i = 0; i < 50; ++i, ++paid)
            for (Side& s : sides) {
                const auto t0 = Clock::now();
                bench::rawPay(s.db, houses.at(paid % houses.size()), paid);
                s.payment.push_back(since(t0));
            }
    }
    for (Side& s : sides) {
        const std::string p = std::to_string(s.pageSize);
        bench::book()[p + " scan"] = bench::median(s.scan);
        bench::book()[p + " year"] = bench::median(s.year);
        bench::book()[p + " charts"] = bench::median(s.charts);
        bench::book()[p + " payment"] = bench::median(s.payment);
        sqlite3_close(s.db);
    }
}

}  // namespace

BENCHMARK(InTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return bench::runAsOperator(argc, argv, [] {
        for (const char* what : {"scan", "year", "charts", "payment", "export"})
            bench::printRatio((std::string("1 KB / 4 KB pages, ") + what).c_str(), std::string("1024 ") + what,
                              std::string("4096 ") + what, 1e9);
        std::printf("file size, 1 KB / 4 KB pages: %.0f / %.0f MB\n", bench::book()["1024 MB"], bench::book()["4096 MB"]);
    });
}
