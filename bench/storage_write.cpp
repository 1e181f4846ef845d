// Writing 100,000 fee rows through the storage layer in one transaction, beside raw sqlite3
// statements doing the same work on the same schema, in the same run.
#include "core_bench_main.h"
#include "storage/connection.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {

// Rows per iteration; the same constant scales the item count below, so both benchmarks report
// rows per second on equal terms.
constexpr int kRows = 100000;
const QByteArray kKey = "bench-key";

// 21 columns and 21 named parameters in the same order. SQLite numbers named parameters by first
// appearance, so :ssxq is 1 and :djbh is 21. The raw version binds by these positions: reordering
// the values list means renumbering there, while storageLayer binds by name.
const char* const kInsert =
    "insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[表编号],[计费单位],"
    "[费项周期],[单位价格],[上次读数],[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],"
    "[档案名称],[记录人],[是否已缴],[交费日期],[单据编号]) values (:ssxq,:ssly,:mph,:yzxm,:fxmc,:bbh,:jfdw,"
    ":fxzq,:dwjg,:scds,:bcds,:bcyl,:yjfy,:scrq,:bcrq,:jfqx,:damc,:jlr,:sfyj,:jfrq,:djbh)";

// Both benchmarks call this with the timer paused, so making the file and schema is not measured
// and each iteration inserts into new tables.
void freshFile(QTemporaryDir& dir, Connection& conn) {
    conn.open(dir.filePath(QStringLiteral("bench.qhd")), kKey, Connection::Mode::CreateNew);
    // Committed here because SQLite refuses a begin inside an open transaction, and both callers
    // start their own.
    Transaction tx(conn);
    schema::createSchema(conn);
    tx.commit();
}

struct RowText {
    QString mph;
};

void storageLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before conn so that the connection is destroyed first and the folder is removed
        // after it.
        QTemporaryDir dir;
        Connection conn;
        freshFile(dir, conn);
        state.ResumeTiming();

        // One transaction for all the rows; otherwise SQLite would commit every insert separately
        // and the commits would dominate the time.
        Transaction tx(conn);
        Statement st(conn, QString::fromUtf8(kInsert));
        const QString estate = QStringLiteral("青禾花园"), building = QStringLiteral("青禾花园1栋");
        const QString owner = QStringLiteral("王伟"), item = QStringLiteral("物业管理费");
        const QString ledger = QStringLiteral("物业管理费wb261220"), who = QStringLiteral("超级用户");
        for (int i = 0; i < kRows; ++i) {
            st.bind(QStringLiteral("ssxq"), estate);
            st.bind(QStringLiteral("ssly"), building);
            // The only value that changes from row to row: 0101-0 up to 0101-99999.
            st.bind(QStringLiteral("mph"), QStringLiteral("0101-%1").arg(i));
            st.bind(QStringLiteral("yzxm"), owner);
            st.bind(QStringLiteral("fxmc"), item);
            st.bind(QStringLiteral("bbh"), QString());
            st.bind(QStringLiteral("jfdw"), 88.5);
            st.bind(QStringLiteral("fxzq"), 1);
            st.bind(QStringLiteral("dwjg"), 1.2);
            st.bind(QStringLiteral("scds"), 1.0);
            st.bind(QStringLiteral("bcds"), 1.0);
            st.bind(QStringLiteral("bcyl"), 88.5);
            st.bind(QStringLiteral("yjfy"), 106.2);
            st.bind(QStringLiteral("scrq"), QStringLiteral("2026-12-01"));
            st.bind(QStringLiteral("bcrq"), QStringLiteral("2026-12-31"));
            st.bind(QStringLiteral("jfqx"), QStringLiteral("2027-01-10"));
            st.bind(QStringLiteral("damc"), ledger);
            st.bind(QStringLiteral("jlr"), who);
            st.bind(QStringLiteral("sfyj"), false);
            // No payment date, to go with 是否已缴 false; the raw version binds null at position 20.
            st.bind(QStringLiteral("jfrq"), QVariant());
            st.bind(QStringLiteral("djbh"), QString());
            st.exec();
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The house number is passed as a
// temporary that is gone before sqlite3_step() runs. Positions count from 1.
void bindText(sqlite3_stmt* s, int i, const QByteArray& b) {
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The baseline: it takes the handle of the same kind of Connection, so file, key and schema match
// and the difference in time is the cost of the storage layer.
void rawSqlite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Connection conn;
        freshFile(dir, conn);
        sqlite3* db = conn.handle();
        state.ResumeTiming();

        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, kInsert, -1, &s, nullptr);
        // Byte strings made once before the loop, so only the house number is built per row.
        const QByteArray estate = "青禾花园", building = "青禾花园1栋", owner = "王伟", item = "物业管理费";
        const QByteArray ledger = "物业管理费wb261220", who = "超级用户", empty;
        for (int i = 0; i < kRows; ++i) {
            bindText(s, 1, estate);
            bindText(s, 2, building);
            bindText(s, 3, QByteArray("0101-") + QByteArray::number(i));
            bindText(s, 4, owner);
            bindText(s, 5, item);
            bindText(s, 6, empty);
            sqlite3_bind_double(s, 7, 88.5);
            sqlite3_bind_int(s, 8, 1);
            sqlite3_bind_double(s, 9, 1.2);
            sqlite3_bind_double(s, 10, 1.0);
            sqlite3_bind_double(s, 11, 1.0);
            sqlite3_bind_double(s, 12, 88.5);
            sqlite3_bind_double(s, 13, 106.2);
            bindText(s, 14, "2026-12-01");
            bindText(s, 15, "2026-12-31");
            bindText(s, 16, "2027-01-10");
            bindText(s, 17, ledger);
            bindText(s, 18, who);
            sqlite3_bind_int(s, 19, 0);
            sqlite3_bind_null(s, 20);
            bindText(s, 21, empty);
            sqlite3_step(s);
            // A stepped statement must be reset before it accepts new bindings; without this the
            // next row's binds fail with SQLITE_MISUSE.
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
    // Three iterations give 300,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

// The fixed count stops the library from choosing many more iterations, each of which would build
// a new database.
BENCHMARK(storageLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
