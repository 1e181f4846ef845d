// What the history indexes cost (the period end, the unpaid rows for their ageing, the discounted
// receipts, the reversed periods: schema versions 7, 9 and 10): the file's size, a payment's
// transaction and a month's fee rows of every house written by one insert … select, on two copies
// of the ten-year estate's small size (ten_year_estate.h), one with them and one without, both
// compacted; the payments and the batches taken in turn, through the bare engine.
#include "fee_history.h"
#include "plain_copy.h"
#include "raw_payment.h"
#include "ten_year_estate.h"

#include <sqlcipher/sqlite3.h>


namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

const char* const kHistoryIndexes[] = {"ix_物业费明细_期末收费率", "ix_物业费明细_欠费账龄",
                                       "ix_收款单_优惠", "ix_物业费明细_倒置期间"};

struct Side {
    Side(std::string n, QString file) : name(std::move(n)), path(std::move(file)) {}
    std::string name;
    QString path;
    sqlite3* db = nullptr;
    std::vector<double> payment, batch;
};

// A compacted copy of the estate, without the history indexes when asked (made once).
void makeCopy(const QString& source, const QString& target, bool withIndexes) {
    if (QFileInfo::exists(target)) return;
    const QString part = target + QStringLiteral(".making");
    bench::plainCopy(source, part);
    sqlite3* db = bench::rawOpen(part, bench::kKey);
    if (!withIndexes)
        for (const char* name : kHistoryIndexes) bench::rawExec(db, QByteArray("DROP INDEX IF EXISTS [") + name + "]");
    bench::rawExec(db, "VACUUM");
    sqlite3_close(db);
    QFile::rename(part, target);
}

void InTurn(benchmark::State& state) {
    const QString source = bench::tenYearEstate(bench::kKey, bench::tenYearSmallSize());
    Side sides[2] = {{"with", source + QStringLiteral(".with-history-indexes.qhd")},
                     {"without", source + QStringLiteral(".without-history-indexes.qhd")}};
    for (Side& s : sides) {
        makeCopy(source, s.path, s.name == "with");
        bench::book()[s.name + " MB"] = double(QFileInfo(s.path).size()) / 1048576.0;
        s.db = bench::rawOpen(s.path, bench::kKey);
        // The last month's rows of every house, as a batch writes a month.
        bench::rawExec(s.db, "create temp table [bench_batch] as select [所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],"
                             "[应交费用] from [物业费明细] where [本次日期]='2026-12-31'");
    }
    const QStringList houses = bench::rawHousesShuffled(sides[0].db, 28);
    int paid = 0, month = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i, ++paid)
            for (Side& s : sides) {
                const auto t0 = Clock::now();
                bench::rawPay(s.db, houses.at(paid % houses.size()), paid);
                s.payment.push_back(since(t0));
            }
        ++month;
        const QByteArray day1 = QDate(2027, 1, 1).addMonths(month).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray day2 = QDate(2027, 1, 1).addMonths(month + 1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        for (Side& s : sides) {
            const auto t0 = Clock::now();
            bench::rawExec(s.db, "begin immediate");
            bench::rawExecBound(s.db, "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[应交费用],"
                                      "[上次日期],[本次日期],[交费限期],[是否已缴],[单据编号]) select [所属小区],[所属楼宇],"
                                      "[门牌号],[业主姓名],[费项名称],[应交费用],?1,?2,?2,0,'' from [bench_batch]",
                                day1, day2);
            bench::rawExec(s.db, "commit");
            s.batch.push_back(since(t0));
        }
    }
    for (Side& s : sides) {
        bench::book()[s.name + " payment"] = bench::median(s.payment);
        bench::book()[s.name + " batch"] = bench::median(s.batch);
        sqlite3_close(s.db);
    }
}

}  // namespace

BENCHMARK(InTurn)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return bench::runAsOperator(argc, argv, [] {
        bench::printRatio("a payment's transaction, with / without the history indexes", "with payment", "without payment", 1e9);
        bench::printRatio("a month's fee rows (one insert ... select), with / without", "with batch", "without batch", 1e9);
        std::printf("file size, with / without the history indexes: %.1f / %.1f MB\n", bench::book()["with MB"],
                    bench::book()["without MB"]);
    });
}
