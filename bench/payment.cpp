// One cash payment of a house's unpaid month, the way the open collection window makes it
// (choose the house, pay; then the window readies itself for the next), beside the raw engine making the same writes in one
// transaction: the receipt number, the receipt, the fee rows marked paid. Over 10,000, 100,000
// and 1,000,000 fee rows of 8,000 houses: at a million every house has ten years of paid history.
// With QINGHE_BENCH_ESTATE_DIR set, also on a copy of the standard ten-year estate (ten_year_estate.h:
// 2,400,000 fee rows of 20,000 houses, arrears over the years), shown as 2400000.
// A second raw transaction also writes the audit row the program keeps of every payment; a third
// figure takes a program payment and such a raw one in turn, so that the order of the runs favours
// neither.
#include "collection/fee_collection.h"
#include "fee_history.h"
#include "plain_copy.h"
#include "ten_year_estate.h"

#include <sqlcipher/sqlite3.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kHouses = 8000;
constexpr qint64 kTenYearRows = 2400000;
const qint64 kSizes[] = {10000, 100000, 1000000};

bool onTenYears() { return !qEnvironmentVariableIsEmpty("QINGHE_BENCH_ESTATE_DIR"); }

// The ten-year estate is paid on a copy: the estate itself stays as the other benchmarks expect it.
std::unique_ptr<bench::Estate> estateOf(qint64 rows) {
    if (rows != kTenYearRows) return std::make_unique<bench::Estate>(kHouses, rows);
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("ten-years.qhd"));
    bench::plainCopy(bench::tenYearEstate(bench::kKey), copy);
    qputenv("QINGHE_BENCH_PAYMENT_COPY", QFile::encodeName(copy));
    return std::make_unique<bench::Estate>(kHouses, rows, "QINGHE_BENCH_PAYMENT_COPY");
}

struct PayFile {
    std::unique_ptr<bench::Estate> owner;
    bench::Estate& estate;
    QStringList houses;  // every house number, each paid at most once
    int next = 0;
    explicit PayFile(qint64 rows) : owner(estateOf(rows)), estate(*owner) {
        Statement st(estate.dm.mainADOC, QStringLiteral("select [门牌号] from [房屋信息] order by [门牌号]"));
        while (st.step()) houses << st.value(0).toString();
        // Paid in the order a counter meets them, not in house-number order (which keeps each
        // next house's rows beside the last one's in the cache); the same order every run.
        std::shuffle(houses.begin(), houses.end(), std::mt19937(20261221));
        // On a shared disk the wait for the commit to reach it swamps the rest; without that
        // wait (both sides alike) the ratio shows what the program itself adds.
        if (qEnvironmentVariableIntValue("QINGHE_BENCH_NO_SYNC") == 1)
            estate.dm.mainADOC.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
    QString nextHouse() { return houses.at(next++ % houses.size()); }
};

PayFile& file(qint64 rows) {
    static std::map<qint64, std::unique_ptr<PayFile>> files;
    auto& f = files[rows];
    if (!f) f = std::make_unique<PayFile>(rows);
    return *f;
}

void programPayment(benchmark::State& state) {
    PayFile& f = file(state.range(0));
    FeeCollection logic(f.estate.dm);
    logic.prepare();  // the window is opened once and takes one payment after another
    std::vector<double> times;
    for (auto _ : state) {
        const QString house = f.nextHouse();
        const auto t0 = std::chrono::steady_clock::now();
        logic.loadHouse(house);
        logic.setMethod(QStringLiteral("现金"));
        const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(paid.receiptNumber);
        logic.clearForNextPayment();
    }
    bench::book()["program/" + std::to_string(state.range(0))] = bench::median(std::move(times));
    logic.close();
}

void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The raw engine's payment; withAudit adds the audit row the program writes with every payment
// (the one persistent write the bare payment leaves out).
class RawPayer {
public:
    RawPayer(sqlite3* db, bool withAudit) : db_(db), withAudit_(withAudit) {
        sqlite3_prepare_v2(db, "insert into [操作日志] ([操作时间],[操作人员],[工作站],[操作类型],[门牌号],[单据编号],"
                               "[变更前金额],[变更后金额],[说明]) values(?1,'超级用户','bench','收费',?2,?3,0,106.2,"
                               "'收款方式：现金，费用金额：106.20')",
                           -1, &audit_, nullptr);
        sqlite3_prepare_v2(db, "insert into [收款单号] ([收费日期],[单据编号]) values(?1,?2)", -1, &number_, nullptr);
        sqlite3_prepare_v2(db, "insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额],"
                               "[优惠金额],[收款方式],[收款人],[备注]) values(?1,?2,?3,'业主',106.2,106.2,0,'现金','超级用户','')",
                           -1, &receipt_, nullptr);
        sqlite3_prepare_v2(db, "update [物业费明细] set [是否已缴]=1,[交费日期]=?1,[单据编号]=?2 where [门牌号]=?3 and [是否已缴]=0",
                           -1, &paid_, nullptr);
    }
    ~RawPayer() {
        sqlite3_finalize(number_);
        sqlite3_finalize(receipt_);
        sqlite3_finalize(paid_);
        sqlite3_finalize(audit_);
    }
    RawPayer(const RawPayer&) = delete;
    RawPayer& operator=(const RawPayer&) = delete;

    void pay(const QString& houseNumber) {
        const QByteArray house = houseNumber.toUtf8();
        // Numbers go on from one raw payer to the next: a repeated one would be refused and make
        // that payment cheaper.
        static int seq = 0;
        const QByteArray no = "RW261221" + QByteArray::number(++seq).rightJustified(5, '0');
        exec(db_, "begin");
        sqlite3_bind_text(number_, 1, "2026-12-21", -1, SQLITE_STATIC);
        sqlite3_bind_text(number_, 2, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(number_);
        sqlite3_reset(number_);
        sqlite3_bind_text(receipt_, 1, "2026-12-21 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(receipt_, 2, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(receipt_, 3, house.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(receipt_);
        sqlite3_reset(receipt_);
        sqlite3_bind_text(paid_, 1, "2026-12-21 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(paid_, 2, no.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(paid_, 3, house.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(paid_);
        sqlite3_reset(paid_);
        if (withAudit_) {
            sqlite3_bind_text(audit_, 1, "2026-12-21 10:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(audit_, 2, house.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(audit_, 3, no.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(audit_);
            sqlite3_reset(audit_);
        }
        exec(db_, "commit");
    }

private:
    sqlite3* db_;
    bool withAudit_;
    sqlite3_stmt *number_ = nullptr, *receipt_ = nullptr, *paid_ = nullptr, *audit_ = nullptr;
};

void rawPaymentOf(benchmark::State& state, bool withAudit) {
    PayFile& f = file(state.range(0));
    RawPayer raw(f.estate.dm.mainADOC.handle(), withAudit);
    bench::timeEach(state, (withAudit ? "raw+audit/" : "raw/") + std::to_string(state.range(0)),
                    [&] { raw.pay(f.nextHouse()); });
}

void rawPayment(benchmark::State& state) { rawPaymentOf(state, false); }
void rawPaymentWithAudit(benchmark::State& state) { rawPaymentOf(state, true); }

// One program payment and one raw payment with the audit row, taken in turn on the same file, so
// that neither side gains from running after the other (a later run finds the file's pages and
// the journal warmer: run one after the other, the raw+audit figures came out below the raw ones
// although they write a row more).
void paymentsInTurn(benchmark::State& state) {
    PayFile& f = file(state.range(0));
    FeeCollection logic(f.estate.dm);
    logic.prepare();
    RawPayer raw(f.estate.dm.mainADOC.handle(), true);
    std::vector<double> program, bare;
    for (auto _ : state) {
        const QString house = f.nextHouse();
        auto t0 = std::chrono::steady_clock::now();
        logic.loadHouse(house);
        logic.setMethod(QStringLiteral("现金"));
        const PaymentResult paid = logic.pay(QStringLiteral("青禾物业"));
        program.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(paid.receiptNumber);
        logic.clearForNextPayment();
        const QString other = f.nextHouse();
        t0 = std::chrono::steady_clock::now();
        raw.pay(other);
        bare.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::book()["in turn, program/" + std::to_string(state.range(0))] = bench::median(std::move(program));
    bench::book()["in turn, raw+audit/" + std::to_string(state.range(0))] = bench::median(std::move(bare));
    logic.close();
}

}  // namespace

void registerAll() {
    std::vector<qint64> sizes(std::begin(kSizes), std::end(kSizes));
    if (onTenYears()) sizes.push_back(kTenYearRows);
    for (auto [name, fn] : {std::pair{"programPayment", &programPayment}, std::pair{"rawPayment", &rawPayment},
                            std::pair{"rawPaymentWithAudit", &rawPaymentWithAudit}, std::pair{"paymentsInTurn", &paymentsInTurn}}) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (qint64 n : sizes) b->Arg(n);
        b->Unit(benchmark::kMillisecond)->Iterations(300);
    }
}

int main(int argc, char** argv) {
    registerAll();
    return bench::runAsOperator(argc, argv, [] {
        std::printf("\nOne cash payment, the program / the raw engine's one transaction:\n");
        for (qint64 n : kSizes) {
            const std::string a = "program/" + std::to_string(n), b = "raw/" + std::to_string(n);
            bench::printRatio(("at " + std::to_string(n) + " fee rows").c_str(), a, b, 1.3);
        }
        std::printf("\nThe same, the raw transaction writing the audit row too:\n");
        for (qint64 n : kSizes) {
            const std::string a = "program/" + std::to_string(n), b = "raw+audit/" + std::to_string(n);
            bench::printRatio(("at " + std::to_string(n) + " fee rows").c_str(), a, b, 1.3);
        }
        std::printf("\nThe program and the raw transaction with the audit row taken in turn, one payment each:\n");
        for (qint64 n : kSizes) {
            const std::string a = "in turn, program/" + std::to_string(n), b = "in turn, raw+audit/" + std::to_string(n);
            bench::printRatio(("at " + std::to_string(n) + " fee rows").c_str(), a, b, 1.3);
        }
        if (onTenYears()) {
            std::printf("\nOn the ten-year estate (2,400,000 rows of 20,000 houses):\n");
            bench::printRatio("the program / the raw transaction with the audit row, in turn", "in turn, program/2400000",
                              "in turn, raw+audit/2400000", 1.3);
            bench::printRatio("the program on ten years / at 10,000 rows, in turn (flat)", "in turn, program/2400000",
                              "in turn, program/10000", 1.3);
        }
        bench::printRatio("program at 1,000,000 rows / at 10,000 rows (flat)", "program/1000000", "program/10000", 1.3);
        bench::printRatio("the same, taken in turn (flat)", "in turn, program/1000000", "in turn, program/10000", 1.3);
    });
}
