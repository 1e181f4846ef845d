// The fault test: real processes killed with SIGKILL at random moments during a demonstration
// register, a fee batch save, payments, a backup, a compaction, a key change, a restore, an .xlsx
// import, a repair and (in the server run) a move to the server. After every kill the file opens
// with the stored key, passes integrity_check, and the interrupted operation is either whole or
// absent.
//
// The CI run makes QINGHE_FAULT_ROUNDS (default 3) kills per operation; scripts/fault-test.sh
// makes many more. QINGHE_FAULT_SEED repeats a run (the seed is printed).
#include "fault_support.h"

#include "common/db_key.h"
#include "maintenance/database_files.h"
#include "common/audit_log.h"
#include "storage/connection.h"
#include "storage/sql_helpers.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kHouses = 4000;

int rounds() {
    // An unset variable or one that is not a number reads as 0, so it falls back to 3, as do
    // negative values.
    const int n = qEnvironmentVariableIntValue("QINGHE_FAULT_ROUNDS");
    return n > 0 ? n : 3;
}

// One generator serves the whole process and prints its seed at the first draw. The same seed
// gives the same draws only when the same tests run in the same order with the same rounds; the
// moments also scale with the measured time of a whole run.
std::mt19937& randomness() {
    static std::mt19937 gen = [] {
        const unsigned seed = qEnvironmentVariableIsSet("QINGHE_FAULT_SEED")
                                  ? unsigned(qEnvironmentVariableIntValue("QINGHE_FAULT_SEED"))
                                  : std::random_device{}();
        std::printf("QINGHE_FAULT_SEED=%u\n", seed);
        return std::mt19937(seed);
    }();
    return gen;
}

// A moment within a run of `whole` milliseconds, now and then a little after it.
int randomMoment(int whole) { return std::uniform_int_distribution<int>(1, whole + whole / 10)(randomness()); }

// SetUp leaves an empty initialised register; tests that need houses call demo() themselves.
// Members are built in the order they are declared, so `dir` must stay ahead of the paths made
// from it, and `backups` ahead of `env`.
class KilledOperations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(fault::run(admin, {QStringLiteral("init"), db}, env).code, 0);
    }

    void demo() {
        const fault::Run r = fault::run(admin, {QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"),
                                                QString::number(kHouses)}, env);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    // Kills rounds() runs of the program at random moments of a whole run (`whole` ms); after
    // each the file must be sound, then `check` looks at what the operation left.
    void killAtRandomMoments(const QString& exe, const std::function<QStringList(int)>& args, int whole,
                             const std::function<void(int)>& check) {
        for (int i = 0; i < rounds(); ++i) {
            // For a whole run of 1000 ms this draws from 1 to 1100, so some runs finish before
            // their kill and the finished state is checked as well.
            const int moment = randomMoment(whole);
            SCOPED_TRACE(QStringLiteral("killed after %1 of %2 ms").arg(moment).arg(whole).toStdString());
            // The result is ignored on purpose: killed or finished, the file has to pass the same
            // checks. The round number goes to `args` so that a test can give each round its own
            // name.
            fault::runAndKill(exe, args(i), env, moment);
            expectSound();
            // A failed ASSERT in expectSound leaves that function alone, so the loop has to look
            // for it and stop before querying a broken file.
            if (HasFatalFailure()) return;
            check(i);
        }
    }
    void killAtRandomMoments(const QString& exe, const QStringList& args, const std::function<void(int)>& check) {
        // Measuring performs the operation once to its end on the real database before the first
        // kill. It suits operations that can be repeated there; the others measure elsewhere and
        // call the longer form.
        killAtRandomMoments(exe, [&](int) { return args; }, fault::timeRun(exe, args, env), check);
    }

    // Resolved anew at each call, because a key change, finished or cut off, may have replaced the
    // key since the last one.
    QByteArray key() { return resolveDatabaseKey(db); }
    qint64 scalar(const QString& sql) { return fault::count(db, key(), sql); }

    // Opens with the stored key and passes integrity_check.
    void expectSound() {
        const fault::FileState state = fault::inspect(db);
        ASSERT_TRUE(state.opens) << state.error.toStdString();
        ASSERT_EQ(state.integrity, QStringLiteral("ok"));
    }

    QTemporaryDir dir;
    QString db = dir.filePath(QStringLiteral("data/home.qhd"));
    QString backups = dir.filePath(QStringLiteral("bak"));
    QProcessEnvironment env = fault::environment(backups);
    QString admin = fault::program(QStringLiteral("qinghe-admin"));
    QString worker = fault::program(QStringLiteral("qinghe-fault-worker"));
};

}  // namespace

TEST_F(KilledOperations, DemoRegisterIsWholeOrAbsent) {
    const QStringList args = {QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"), QString::number(kHouses)};
    const QString spare = dir.filePath(QStringLiteral("spare/home.qhd"));
    ASSERT_EQ(fault::run(admin, {QStringLiteral("init"), spare}, env).code, 0);
    // Timed on a spare database, since a finished run on `db` would fill the register that the
    // first round needs empty.
    const int whole = fault::timeRun(admin, {QStringLiteral("--db"), spare, QStringLiteral("demo"), QStringLiteral("--houses"),
                                             QString::number(kHouses)}, env);
    killAtRandomMoments(admin, [&](int) { return args; }, whole, [&](int) {
        const qint64 houses = scalar(QStringLiteral("select count(*) from [房屋信息]"));
        EXPECT_TRUE(houses == 0 || houses == kHouses) << houses;
        // After an absent register the database is still empty and the next round can use it as it
        // is.
        if (houses == kHouses) {  // a whole register: start the next round on an empty one
            ASSERT_TRUE(QFile::remove(db));
            ASSERT_EQ(fault::run(admin, {QStringLiteral("init"), db}, env).code, 0);
        }
    });
}

TEST_F(KilledOperations, FeeBatchSaveIsWholeOrAbsent) {
    demo();
    // The batch writes one detail row per house with an owner, so this is the row count of a whole
    // save.
    const qint64 owned = scalar(QStringLiteral("select count(*) from [房屋信息] where [业主名称]<>''"));
    const int whole = fault::timeRun(worker, {QStringLiteral("batch"), db, QStringLiteral("物业管理费wb-whole")}, env);
    // Rounds 0, 1 and 2 save under names ending in wb-0, wb-1 and wb-2, and the timing run under
    // wb-whole, so the rows of one round are counted apart from all others.
    auto ledger = [](int round) { return QStringLiteral("物业管理费wb-%1").arg(round); };
    killAtRandomMoments(worker, [&](int round) { return QStringList{QStringLiteral("batch"), db, ledger(round)}; }, whole,
                        [&](int round) {
                            Connection conn;
                            conn.open(db, key());
                            Statement rows(conn, QStringLiteral("select count(*) from [物业费明细] where [档案名称]=:d"));
                            rows.bind(QStringLiteral(":d"), ledger(round));
                            Statement ledgers(conn, QStringLiteral("select count(*) from [物业费档案] where [档案名称]=:d"));
                            ledgers.bind(QStringLiteral(":d"), ledger(round));
                            const qint64 n = rows.scalar().toLongLong();
                            EXPECT_TRUE(n == 0 || n == owned) << n;
                            // The ledger entry and its rows must stand or fall together: no rows
                            // means no entry, a full set means exactly one.
                            EXPECT_EQ(ledgers.scalar().toLongLong(), n == 0 ? 0 : 1);
                        });
}

TEST_F(KilledOperations, EachPaymentIsWholeOrAbsent) {
    demo();
    // Paying needs something owed, so one batch of fees is saved in full first.
    ASSERT_EQ(fault::run(worker, {QStringLiteral("batch"), db, QStringLiteral("物业管理费wb")}, env).code, 0);
    // The unit that must be whole is one payment, not the run of 40: a kill may leave, say, 17
    // houses paid. The queries therefore compare receipts with paid rows and expect no fixed
    // number. The timing run has already paid up to 40 houses, and later rounds go on with those
    // still unpaid.
    killAtRandomMoments(worker, {QStringLiteral("pay"), db, QStringLiteral("40")}, [&](int) {
        // Every receipt has its paid rows, for its amount, and every paid row its receipt.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [收款单] r where not exists (select 1 from [物业费明细] f "
                                        "where f.[单据编号]=r.[单据编号] and f.[是否已缴]=1)")), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [物业费明细] f where f.[是否已缴]=1 and not exists "
                                        "(select 1 from [收款单] r where r.[单据编号]=f.[单据编号])")), 0);
        // Amounts are summed as floating point, so a difference up to 0.005 passes. A receipt
        // without rows gives a NULL sum and is not counted here; the first query catches it.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [收款单] r where abs(r.[费用金额] - (select sum(f.[应交费用]) "
                                        "from [物业费明细] f where f.[单据编号]=r.[单据编号])) > 0.005")), 0);
        // Finds receipts that share a number, which the queries above accept: two receipts with
        // one number count as 2 on the left and 1 on the right.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [收款单]")),
                  scalar(QStringLiteral("select count(distinct [单据编号]) from [物业费明细] where [是否已缴]=1")));
    });
}

TEST_F(KilledOperations, BackupIsSoundOrKeepsTheEarlierCopy) {
    demo();
    const QString copy = QDir(backups).filePath(QStringLiteral("home%1.qhb").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
    // The timing run leaves a complete copy, so from the first kill on there is an earlier one to
    // keep. The register does not change between rounds, so an old copy and a new one must both
    // hold all 4000 houses.
    killAtRandomMoments(admin, {QStringLiteral("--db"), db, QStringLiteral("backup"), QStringLiteral("--auto")}, [&](int) {
        const fault::FileState state = fault::inspectWithKey(copy, key());
        EXPECT_EQ(state.integrity, QStringLiteral("ok")) << state.error.toStdString();
        EXPECT_EQ(state.houses, kHouses);
    });
}

TEST_F(KilledOperations, CompactionKeepsTheDatabaseAndItsLeftoverGoesAtTheNextStart) {
    demo();
    killAtRandomMoments(admin, {QStringLiteral("--db"), db, QStringLiteral("compact")}, [&](int) {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [房屋信息]")), kHouses);
        // Called after the file has been opened and counted, so the database is also shown to work
        // while a leftover still lies beside it.
        removeLeftoverWorkFiles(db);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/home1.qhd"))));
    });
}

TEST_F(KilledOperations, KeyChangeLeavesAKeyThatOpensTheFile) {
    demo();
    // Each killed run starts from the key the round before ended with, and the timing run has
    // already changed it once. The soundness check in the loop resolves the key; the count then
    // shows that the rows can be read with it.
    killAtRandomMoments(admin, {QStringLiteral("--db"), db, QStringLiteral("rekey"), QStringLiteral("--random")}, [&](int) {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [房屋信息]")), kHouses);
    });
}

// A restore killed at any moment leaves either the file it would replace or the restored one, and
// the restored one always with its 数据恢复 row (written before it is put in place); the copy of
// the replaced file goes at the next start.
TEST_F(KilledOperations, RestoreLeavesOneFileOrTheOtherAndTheRestoredOneHasItsLogRow) {
    demo();
    ASSERT_EQ(fault::run(admin, {QStringLiteral("--db"), db, QStringLiteral("backup"), QStringLiteral("--auto")}, env).code, 0);
    const QString backup =
        QDir(backups).filePath(QStringLiteral("home%1.qhb").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
    const QString restoreLog = QStringLiteral("select count(*) from [操作日志] where [操作类型]='%1'").arg(audit_op::kRestore);
    ASSERT_EQ(fault::count(backup, key(), restoreLog), 0);
    // The current file differs from the backup by the houses taken away.
    auto takeHouses = [&] {
        Connection conn;
        conn.open(db, key());
        runSql(conn, QStringLiteral("delete from [房屋信息] where rowid in (select rowid from [房屋信息] limit 5)"));
    };
    takeHouses();
    killAtRandomMoments(worker, {QStringLiteral("restore"), db, backup}, [&](int) {
        const qint64 houses = scalar(QStringLiteral("select count(*) from [房屋信息]"));
        EXPECT_TRUE(houses == kHouses || houses == kHouses - 5) << houses;
        if (houses == kHouses) {
            EXPECT_EQ(scalar(restoreLog), 1);
        }
        removeReplacedCopy(db);
        EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral(".keep")));
        if (houses == kHouses) takeHouses();
    });
}

// A house list import killed at any moment leaves all its houses or none.
TEST_F(KilledOperations, XlsxImportIsWholeOrAbsent) {
    demo();
    constexpr int kListed = 3000;
    const QString list = dir.filePath(QStringLiteral("houses.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(list).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "sheet1");
    const char* header[] = {"门牌号", "房屋户型", "房屋朝向", "所属单元", "所属楼层", "房屋面积", "使用面积"};
    for (int c = 0; c < 7; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    for (int r = 1; r <= kListed; ++r) {
        worksheet_write_string(sheet, lxw_row_t(r), 0, QStringLiteral("K-%1").arg(r).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, "两室", nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 5, 80 + r % 7, nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const QString listed = QStringLiteral("select count(*) from [房屋信息] where [门牌号] like 'K-%'");
    killAtRandomMoments(worker, {QStringLiteral("import"), db, list}, [&](int) {
        const qint64 n = scalar(listed);
        EXPECT_TRUE(n == 0 || n == kListed) << n;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [房屋信息]")), kHouses + n);
        if (n == kListed) {
            Connection conn;
            conn.open(db, key());
            runSql(conn, QStringLiteral("delete from [房屋信息] where [门牌号] like 'K-%'"));
        }
    });
}

// A repair killed at any moment leaves the damaged file as it was and no half-written new file.
TEST_F(KilledOperations, RepairLeavesTheSourceAndNoHalfTarget) {
    demo();
    const QString target = dir.filePath(QStringLiteral("data/repaired.qhd"));
    const QStringList args{QStringLiteral("repair"), db, QStringLiteral("--to"), target};
    const int whole = fault::timeRun(admin, args, env);
    ASSERT_TRUE(QFile::remove(target));
    killAtRandomMoments(admin, [&](int) { return args; }, whole, [&](int) {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [房屋信息]")), kHouses);
        if (QFileInfo::exists(target)) {
            const fault::FileState state = fault::inspectWithKey(target, key());
            EXPECT_EQ(state.integrity, QStringLiteral("ok")) << state.error.toStdString();
            EXPECT_EQ(state.houses, kHouses);
            ASSERT_TRUE(QFile::remove(target));
        }
        removeLeftoverWorkFiles(target);
    });
}

// A move of the file to the database server killed at any moment leaves the server's database
// empty (its one transaction rolled back with the lost connection) or whole; the file is untouched.
// Runs in the server run of these tests, where the tests' cluster is there.
TEST_F(KilledOperations, MigrateLeavesTheServerDatabaseEmptyOrWhole) {
    if (!testsOnServer()) GTEST_SKIP() << "runs in the server run of these tests";
    demo();
    auto target = std::make_unique<ServerTestDatabase>(false);
    auto args = [&](int) {
        // The tests' own role stands for the workstations' role (it may not create one).
        return QStringList{QStringLiteral("--db"), db, QStringLiteral("migrate"), QStringLiteral("--to"),
                           target->conninfo(), QStringLiteral("--workstation"), QStringLiteral("qh_tester")};
    };
    const int whole = fault::timeRun(admin, args(0), env);
    int whole_seen = 0, empty_seen = 0;
    target = std::make_unique<ServerTestDatabase>(false);
    killAtRandomMoments(admin, args, whole, [&](int) {
        Connection server;
        server.openServer(target->conninfo());
        const qint64 tables = Statement(server, QStringLiteral(
                                  "select count(*) from [pg_tables] where [schemaname]='public'")).scalar().toLongLong();
        if (tables == 0) {
            ++empty_seen;
        } else {
            ++whole_seen;
            EXPECT_EQ(schema::version(server), schema::kVersion);
            EXPECT_EQ(Statement(server, QStringLiteral("select count(*) from [房屋信息]")).scalar().toLongLong(), kHouses);
        }
        server.close();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from [房屋信息]")), kHouses);
        target = std::make_unique<ServerTestDatabase>(false);  // a new empty database for the next round
    });
    std::printf("migrate killed: %d left the server empty, %d found it whole\n", empty_seen, whole_seen);
}
