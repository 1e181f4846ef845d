// Compaction of a large database beside a plain copy of the same file, in the same run. The file
// holds fee rows (a third of them deleted again, so there is free space to reclaim); its size is
// QINGHE_BENCH_COMPACT_MB megabytes (default 200). A large file takes minutes to build:
// QINGHE_BENCH_COMPACT_FILE names one to keep between runs (made there when missing).
//
// CompactNow is the compaction of the 数据压缩 window, each time on a fresh copy of the large
// file; CompactWithFullChecks is the earlier way (sqlcipher_export, then row counts of both files
// and a full integrity_check), kept here as the yardstick; PlainCopy copies the bytes and flushes
// them to the disk. Every page of an encrypted file costs a decryption to read and an encryption
// to write, and with this engine that, not the disk, bounds a compaction: ReadEveryPage reads
// each page of the large file once (quick_check) and BackupEveryPage copies it page by page
// through the engine (each page decrypted once and encrypted once), the floor to compare with.
#include "plain_copy.h"

#include "maintenance/database_files.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

const QByteArray kKey = "bench-key";

struct BigFile {
    QTemporaryDir dir;
    QString path = qEnvironmentVariableIsEmpty("QINGHE_BENCH_COMPACT_FILE")
                       ? dir.filePath(QStringLiteral("home.qhd"))
                       : qEnvironmentVariable("QINGHE_BENCH_COMPACT_FILE");
};

BigFile& bigFile() {
    static BigFile* file = [] {
        auto* f = new BigFile;
        const qint64 wanted = qEnvironmentVariableIntValue("QINGHE_BENCH_COMPACT_MB") > 0
                                  ? qEnvironmentVariableIntValue("QINGHE_BENCH_COMPACT_MB")
                                  : 200;
        if (QFileInfo::exists(f->path)) return f;
        createDeliveredDatabase(f->path, kKey);
        Connection conn;
        conn.open(f->path, kKey);
        sqlite3* db = conn.handle();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into [物业费明细]([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[计费单位],"
                           "[单位价格],[应交费用],[本次日期],[档案名称],[记录人],[是否已缴]) "
                           "values('青禾花园','青禾花园1栋',?1,?2,'物业管理费',88.5,1.2,106.2,'2026-12-31',?3,'超级用户',0)",
                           -1, &s, nullptr);
        for (int batch = 0; QFileInfo(f->path).size() < wanted * 1024 * 1024; ++batch) {
            sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
            for (int i = 0; i < 50000; ++i) {
                const QByteArray house = "0" + QByteArray::number(batch % 40) + "-" + QByteArray::number(i);
                const QByteArray owner = "业主" + QByteArray::number(i * 7919 % 100003);
                const QByteArray ledger = "物业管理费wb" + QByteArray::number(batch);
                sqlite3_bind_text(s, 1, house.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 2, owner.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 3, ledger.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(s);
                sqlite3_reset(s);
            }
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(s);
        conn.exec(QStringLiteral("delete from [物业费明细] where [编号] % 3 = 0"));
        return f;
    }();
    return *file;
}

void PlainCopy(benchmark::State& state) {
    BigFile& f = bigFile();
    const QString to = f.dir.filePath(QStringLiteral("copy.qhd"));
    for (auto _ : state) bench::plainCopy(f.path, to);
    QFile::remove(to);
    state.counters["MB"] = double(QFileInfo(f.path).size()) / 1048576.0;
}

void CompactNow(benchmark::State& state) {
    BigFile& f = bigFile();
    const QString db = f.dir.filePath(QStringLiteral("compacted.qhd"));
    TzavuriDMForm dm;
    DatabaseMaintenance files(dm, db, kKey);
    for (auto _ : state) {
        state.PauseTiming();
        dm.closeDatabase();
        bench::plainCopy(f.path, db);
        dm.openDatabase(db, kKey);
        state.ResumeTiming();
        const Outcome outcome = files.compact();
        if (!outcome.ok) state.SkipWithError(outcome.message.toUtf8().constData());
    }
    dm.closeDatabase();
    state.counters["MB"] = double(QFileInfo(db).size()) / 1048576.0;
    QFile::remove(db);
}

void ReadEveryPage(benchmark::State& state) {
    BigFile& f = bigFile();
    for (auto _ : state) {
        Connection conn;
        conn.open(f.path, kKey);
        if (Statement(conn, QStringLiteral("PRAGMA quick_check")).scalar().toString() != QStringLiteral("ok"))
            state.SkipWithError("quick_check");
    }
}

void BackupEveryPage(benchmark::State& state) {
    BigFile& f = bigFile();
    const QString to = f.dir.filePath(QStringLiteral("pages.qhd"));
    for (auto _ : state) {
        QFile::remove(to);
        Connection source;
        source.open(f.path, kKey);
        Connection target;
        target.open(to, kKey, Connection::Mode::CreateNew);
        target.exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
        sqlite3_backup* copy = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
        if (!copy || sqlite3_backup_step(copy, -1) != SQLITE_DONE) state.SkipWithError("backup");
        sqlite3_backup_finish(copy);
        target.close();
        const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }
    QFile::remove(to);
}

std::map<QString, qint64> counts(Connection& conn) {
    QStringList names;
    Statement tables(conn, QStringLiteral("select [name] from [sqlite_master] where [type]='table'"));
    while (tables.step()) names << tables.value(0).toString();
    std::map<QString, qint64> result;
    for (const QString& n : names)
        result[n] = Statement(conn, QStringLiteral("select count(*) from [%1]").arg(n)).scalar().toLongLong();
    return result;
}

void CompactWithFullChecks(benchmark::State& state) {
    BigFile& f = bigFile();
    const QString work = f.dir.filePath(QStringLiteral("home1.qhd"));
    for (auto _ : state) {
        QFile::remove(work);
        { QFile touch(work); touch.open(QIODevice::WriteOnly); }
        Connection source;
        source.open(f.path, kKey);
        Statement attach(source, QStringLiteral("ATTACH DATABASE :p AS [compact] KEY :k"));
        attach.bind(QStringLiteral(":p"), work);
        attach.bind(QStringLiteral(":k"), kKey);
        attach.exec();
        Statement(source, QStringLiteral("select sqlcipher_export('compact')")).step();
        source.exec(QStringLiteral("DETACH DATABASE [compact]"));
        const auto expected = counts(source);
        Connection copy;
        copy.open(work, kKey);
        if (counts(copy) != expected) state.SkipWithError("counts differ");
        if (!checkDatabase(copy).integrity.startsWith(QStringLiteral("ok"))) state.SkipWithError("integrity");
    }
    QFile::remove(work);
}

}  // namespace

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BackupEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CompactNow)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CompactWithFullChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
