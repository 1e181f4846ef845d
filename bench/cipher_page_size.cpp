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
#include "ten_year_estate.h"

#include <sqlcipher/sqlite3.h>

#include <random>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
    }
}

sqlite3* openRaw(const QString& path, int pageSize) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_key(db, bench::kKey.constData(), int(bench::kKey.size()));
    if (pageSize != 1024) run(db, QByteArray("PRAGMA cipher_page_size=" + QByteArray::number(pageSize)).constData());
    run(db, "PRAGMA cache_size=-65536");
    run(db, "PRAGMA temp_store=MEMORY");
    return db;
}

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
    run(db, QByteArray("PRAGMA big.cipher_page_size=" + QByteArray::number(pageSize)).constData());
    run(db, "SELECT sqlcipher_export('big')");
    run(db, "DETACH DATABASE [big]");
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

// Runs a statement with two texts bound.
void runBound(sqlite3* db, const char* sql, const QByteArray& first, const QByteArray& second) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, first.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, second.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

// One payment's transaction: the house's unpaid rows paid and its receipt written.
void pay(sqlite3* db, const QString& house, int n) {
    run(db, "begin immediate");
    const QByteArray number = "BENCH" + QByteArray::number(n);
    runBound(db, "update [物业费明细] set [是否已缴]=1,[交费日期]='2026-12-21 10:00:00',[单据编号]=?1 "
                 "where [门牌号]=?2 and [是否已缴]=0", number, house.toUtf8());
    runBound(db, "insert into [收款单] ([收费日期],[单据编号],[门牌号],[费用金额],[实收金额],[优惠金额],[收款方式],"
                 "[收款人]) values('2026-12-21 10:00:00',?1,?2,100,100,0,'现金','超级用户')", number, house.toUtf8());
    run(db, "commit");
}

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
    QStringList houses;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(sides[0].db, "select [门牌号] from [房屋信息]", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) houses << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    std::shuffle(houses.begin(), houses.end(), std::mt19937(4096));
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
                pay(s.db, houses.at(paid % houses.size()), paid);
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
