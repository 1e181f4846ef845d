// A fixed-fee batch for 20,000 houses by floor area, generated and saved under a new ledger, the
// way "生成物业费" does it, beside the raw engine inserting the same 20,000 fee rows in one
// transaction row by row, and beside the floor: one insert … select of the same rows, the two
// taken in turn in every iteration.
#include "billing/fee_batch.h"
#include "fee_history.h"

#include <sqlcipher/sqlite3.h>

namespace {

// Three ways of writing one month's fees land in a single register file built on first use, and
// none of it is cleared between runs, so the fee table grows with every iteration and later
// benchmarks insert into a larger one. Medians go into bench::book() under fixed labels, and the
// summary in main looks them up by those same strings once all benchmarks have ended. A label
// changed on one side only is printed as not run.
constexpr int kHouses = 20000;

bench::Estate& estate() {
    // With zero fee rows asked for, the history step is skipped and only the houses are filled in.
    // The benchmarks first call this before their timed loops, so building the file stays out of
    // the figures.
    static bench::Estate e(kHouses, 0);
    return e;
}

// Both raw inserts repeat these three dates as literals; change them together or the rows compared
// will differ.
const FeePeriod kPeriod{QStringLiteral("2026-12-01"), QStringLiteral("2027-01-01"), QStringLiteral("2027-02-28")};

// The timed body covers the whole path from prepare to save. The counter gives each iteration its
// own ledger name, ending in wb1 to wb5.
void programBatch(benchmark::State& state) {
    FeeBatch batch(estate().dm);
    int n = 0;
    bench::timeEach(state, "program", [&] {
        batch.prepare();
        batch.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
        batch.generateFixed(kPeriod);
        const Outcome saved = batch.save(QStringLiteral("物业管理费wb%1").arg(++n), QString());
        if (!saved.ok) state.SkipWithError(saved.message.toStdString().c_str());
    });
}

void bindText(sqlite3_stmt* s, int i, const QByteArray& b) {
    // SQLITE_TRANSIENT makes the engine copy the bytes at once, which is needed because most
    // callers pass a temporary that dies at the end of the call. An empty array is bound as empty
    // text, not as NULL.
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void rawBulkInsert(benchmark::State& state) {
    sqlite3* db = estate().dm.mainADOC.handle();
    // The rows the batch writes, read beforehand: only the insert is timed.
    struct Row { QByteArray estate, building, house, owner; double area; };
    std::vector<Row> rows;
    {
        // Houses without an owner name are left out, as in insertSelect. The block ends this
        // statement's life before any timed insert begins.
        Statement st(estate().dm.mainADOC,
                     QStringLiteral("select [小区名称],[楼宇名称],[门牌号],[业主名称],[房屋面积] from [房屋信息],[楼宇信息],"
                                    "[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and"
                                    " [房屋信息].[小区编号]=[小区信息].[小区编号] and [业主名称]<>''"));
        while (st.step())
            rows.push_back({st.value(0).toString().toUtf8(), st.value(1).toString().toUtf8(),
                            st.value(2).toString().toUtf8(), st.value(3).toString().toUtf8(), st.value(4).toDouble()});
    }
    sqlite3_stmt* s = nullptr;
    // Prepared once outside the timing, so the raw figure holds binding and stepping but no
    // parsing of this insert. Its 21 placeholders follow the column list, and the bind numbers
    // below depend on that order.
    sqlite3_prepare_v2(db,
                       "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],"
                       "[费项周期],[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],"
                       "[档案名称],[记录人],[是否已缴],[交费日期],[单据编号]) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &s, nullptr);
    int n = 0;
    bench::timeEach(state, "raw", [&] {
        const QByteArray ledger = "raw" + QByteArray::number(++n);
        // One explicit transaction around the loop means one commit for the batch; without it
        // every row would commit by itself.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "insert into [物业费档案] ([档案名称]) values ('raw')", nullptr, nullptr, nullptr);
        for (const Row& r : rows) {
            bindText(s, 1, r.estate);
            bindText(s, 2, r.building);
            bindText(s, 3, r.house);
            bindText(s, 4, r.owner);
            bindText(s, 5, "物业管理费");
            bindText(s, 6, "");
            sqlite3_bind_double(s, 7, r.area);
            sqlite3_bind_int(s, 8, 1);
            sqlite3_bind_double(s, 9, 1.2);
            sqlite3_bind_double(s, 10, 1.0);
            sqlite3_bind_double(s, 11, 1.0);
            // Charged by floor area, so the quantity is the area itself: 80 gives a quantity of 80
            // and an amount of 80 * 1.2 = 96.
            sqlite3_bind_double(s, 12, r.area);
            sqlite3_bind_double(s, 13, r.area * 1.2);
            bindText(s, 14, "2026-12-01");
            bindText(s, 15, "2027-01-01");
            bindText(s, 16, "2027-02-28");
            bindText(s, 17, ledger);
            bindText(s, 18, "超级用户");
            sqlite3_bind_int(s, 19, 0);
            // An unpaid row has flag 0, a NULL payment date and an empty receipt number.
            sqlite3_bind_null(s, 20);
            bindText(s, 21, "");
            sqlite3_step(s);
            // A stepped statement must be reset before it accepts new bindings for the next house.
            sqlite3_reset(s);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    });
    sqlite3_finalize(s);
    state.counters["rows"] = double(rows.size());
}

// The same rows by one statement, the floor of the engine.
void insertSelect(sqlite3* db, const QByteArray& ledger) {
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "insert into [物业费档案] ([档案名称]) values ('raw')", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // Prepared on every call, so the floor's time includes parsing this statement once per batch.
    sqlite3_prepare_v2(db,
                       "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],"
                       "[费项周期],[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],"
                       "[档案名称],[记录人],[是否已缴],[交费日期],[单据编号]) "
                       "select [小区名称],[楼宇名称],[门牌号],[业主名称],'物业管理费','',[房屋面积],1,1.2,1,1,[房屋面积],"
                       "round([房屋面积]*1.2,2),'2026-12-01','2027-01-01','2027-02-28',?1,'超级用户',0,null,'' "
                       "from [房屋信息],[楼宇信息],[小区信息] where [房屋信息].[楼宇编号]=[楼宇信息].[楼宇编号] and"
                       " [房屋信息].[小区编号]=[小区信息].[小区编号] and [业主名称]<>''",
                       -1, &s, nullptr);
    bindText(s, 1, ledger);
    // A single step runs the whole insert, since the statement returns no rows.
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

// Alternating the two lets both meet a table of nearly the same size and the same state of the
// machine, which separate runs would not.
void batchAndInsertSelectInTurn(benchmark::State& state) {
    FeeBatch batch(estate().dm);
    std::vector<double> program, floor;
    int n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        batch.prepare();
        batch.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
        batch.generateFixed(kPeriod);
        const Outcome saved = batch.save(QStringLiteral("物业管理费turn%1").arg(++n), QString());
        if (!saved.ok) state.SkipWithError(saved.message.toStdString().c_str());
        program.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        t0 = std::chrono::steady_clock::now();
        // n was already raised by the save above, so turn3 is paired with select3.
        insertSelect(estate().dm.mainADOC.handle(), "select" + QByteArray::number(n));
        floor.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::book()["program in turn"] = bench::median(program);
    bench::book()["insert select in turn"] = bench::median(floor);
}

}  // namespace

// The count is fixed because every iteration leaves its rows in the file.
BENCHMARK(programBatch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(rawBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(batchAndInsertSelectInTurn)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return bench::runAsOperator(argc, argv, [] {
        std::printf("\nFixed-fee batch of %d houses, generated and saved / the raw bulk insert:\n", kHouses);
        // Lower is better: 900 ms against 600 ms gives 1.50x, which still meets the goal.
        bench::printRatio("batch / raw", "program", "raw", 1.5);
        bench::printRatio("batch / one insert ... select, taken in turn", "program in turn", "insert select in turn", 1.5);
    });
}
