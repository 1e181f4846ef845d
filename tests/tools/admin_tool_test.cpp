// Runs the built qinghe-admin as an administrator's script would, checking exit codes and files.
#include "support/qt_printers.h"

#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/sole_use.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Result of one finished program run. The tests below rely on three exit codes: 0 for done, 1 for
// a refusal or a failed check, 2 for wrong usage. Both streams are decoded as UTF-8 because the
// messages compared are Chinese.
struct AdminRun {
    int code;
    QString out;
    QString err;
};

// Fixture that runs the built programs as separate processes inside a temporary folder, then looks
// at what they left on disk. A test drives the tool through admin(), reads exit code and output
// from the AdminRun, and opens the resulting file itself with count() or its own Connection, so
// the tool's claims are checked against the data. Nothing is created in SetUp but paths and an
// environment; a test that needs a database has to run init first.
class AdminToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The data folder does not exist yet, so init has to create it along with the file.
        db = dir.filePath(QStringLiteral("data/home.qhd"));
        env = QProcessEnvironment::systemEnvironment();
        // A key set in the developer's shell would reach the child process and change which key it
        // opens files with; the rekey test depends on the key coming from the stored file.
        env.remove(QStringLiteral("QINGHE_DB_KEY"));
        // Keeps the copies made by backup --auto inside the temporary folder, where the tests look
        // for them.
        env.insert(QStringLiteral("QINGHE_BACKUP_DIR"), dir.filePath(QStringLiteral("bak")));
    }

    AdminRun admin(QStringList args, const QByteArray& input = {}) { return run(QStringLiteral("qinghe-admin"), args, input); }

    // Starts the program with the fixture's environment and the temporary folder as working
    // directory, feeds it the input, waits for its end and collects both streams. Tests change env
    // beforehand to alter what the child sees.
    AdminRun run(const QString& program, QStringList args, const QByteArray& input = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        QString bin = qEnvironmentVariable("QINGHE_TEST_BINARIES");
        // Used when the variable is empty: the programs are then looked for one folder above the
        // test executable.
        if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        const QString exe = bin + QLatin1Char('/') + program;
        p.start(exe, args);
        EXPECT_TRUE(p.waitForStarted()) << exe.toStdString();
        if (!input.isEmpty()) p.write(input);
        // Gives the child end of file on standard input, so a command that reads from it, such as
        // rekey, does not wait for more. It has to come after the write.
        p.closeWriteChannel();
        // The limit is in milliseconds, so two minutes; the default of 30 seconds could be short
        // for the larger demo and repair runs.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Opens the file anew with the given key on a connection local to the call. With a key that
    // does not fit, a DbError comes out, which the rekey test uses to prove that an old key no
    // longer works.
    int count(const QByteArray& key, const QString& table) {
        Connection c;
        c.open(db, key);
        Statement st(c, QStringLiteral("select count(*) from [%1]").arg(table));
        return st.scalar().toInt();
    }

    // A backup of a delivered database with three demonstration houses, in backupFixture.
    void writeBackupFixture() {
        // Built in a folder of its own, so db is untouched and may be absent or already made when
        // this is called.
        const QString source = dir.filePath(QStringLiteral("source/home.qhd"));
        ASSERT_EQ(admin({QStringLiteral("init"), source}).code, 0);
        ASSERT_EQ(admin({QStringLiteral("--db"), source,
                  QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("3")}).code, 0);
        // QFile::copy does not overwrite, so a second call within one test would fail here.
        ASSERT_TRUE(QFile::copy(source, backupFixture));
    }

    QTemporaryDir dir;
    QString db;
    // Initialised from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    QString backupFixture = dir.filePath(QStringLiteral("fixture.qhb"));
    QProcessEnvironment env;
};

}  // namespace

TEST_F(AdminToolTest, InitCheckDemoAndRefusals) {
    AdminRun r = admin({QStringLiteral("init"), db});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(db));

    r = admin({QStringLiteral("init"), db});
    EXPECT_EQ(r.code, 1);
    // Exit code 1 alone could come from another failure; the text pins the refusal to the file
    // that already exists.
    EXPECT_TRUE(r.err.contains(QStringLiteral("已存在"))) << r.err.toStdString();

    r = admin({QStringLiteral("--db"), db, QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("检查通过")));

    r = admin({QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("130")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("房屋信息")), 130);
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("楼宇信息")), 3);
    // A second demo would mix with the register: refused, nothing added.
    r = admin({QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("5")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("房屋信息")), 130);

    // Command lines that cannot be understood: no arguments, an unknown command, an option without
    // its value, a house count that is no number, and backup without a target or --auto.
    const QStringList bad[] = {{}, {QStringLiteral("frobnicate")}, {QStringLiteral("--db")},
                               {QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("x")},
                               {QStringLiteral("--db"), db, QStringLiteral("backup")}};
    for (const QStringList& args : bad) EXPECT_EQ(admin(args).code, 2) << args.join(' ').toStdString();

    // The command line is well formed here, and it is the file that is absent, hence 1 and not 2.
    r = admin({QStringLiteral("--db"), dir.filePath(QStringLiteral("none.qhd")), QStringLiteral("check")});
    EXPECT_EQ(r.code, 1);
}

// Fills two databases by separate process runs with the same house count and compares the rows, so
// random or time-dependent values in the compared columns would show up as a difference.
TEST_F(AdminToolTest, DemoIsDeterministic) {
    const QString other = dir.filePath(QStringLiteral("other/home.qhd"));
    for (const QString& path : {db, other}) {
        ASSERT_EQ(admin({QStringLiteral("init"), path}).code, 0);
        ASSERT_EQ(admin({QStringLiteral("--db"), path,
                  QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("75")}).code, 0);
    }
    auto dump = [](const QString& path) {
        Connection c;
        c.open(path, "kd47mn02sxqa");
        // Sorted by a column of the data, so that the comparison does not depend on the order in
        // which rows are stored.
        Statement st(c, QStringLiteral("select [门牌号],[业主名称],[房屋面积],[手机] from [房屋信息] order by [门牌号]"));
        QStringList rows;
        while (st.step())
            rows << st.value(0).toString() + st.value(1).toString() + st.value(2).toString() + st.value(3).toString();
        return rows;
    };
    const QStringList a = dump(db);
    // Without this, two empty lists would compare equal and the test would pass on nothing.
    EXPECT_EQ(a.size(), 75);
    EXPECT_EQ(a, dump(other));
}

TEST_F(AdminToolTest, AutoBackupWritesTheDaysCopy) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    const AdminRun r = admin({QStringLiteral("--db"), db, QStringLiteral("backup"), QStringLiteral("--auto")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The name carries the day as yyMMdd: on 5 March 2024 the copy is home240305.qhb.
    const QString copy = dir.filePath(QStringLiteral("bak/home%1.qhb").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
    // A database of its own with the same rows, readable by its owner only.
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("操作人员")), 1);
    Connection c;
    c.open(copy, "kd47mn02sxqa");
    EXPECT_EQ(Statement(c, QStringLiteral("select count(*) from [操作人员]")).scalar().toInt(), 1);
    EXPECT_EQ(Statement(c, QStringLiteral("PRAGMA quick_check")).scalar().toString(), QStringLiteral("ok"));
    // Masks out the owner's read and write bits and expects nothing left, so a group, other or
    // execute bit fails the test. Qt reports the owner and the current user separately, which is
    // why both pairs are masked.
    EXPECT_EQ(QFile::permissions(copy) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_EQ(QFile::permissions(db) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
}

TEST_F(AdminToolTest, BooksNamesADifferenceAndTheNightlyBackupSaysSo) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    AdminRun r = admin({QStringLiteral("--db"), db, QStringLiteral("books")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("账目核对通过"))) << r.out.toStdString();
    {
        Connection c;
        c.open(db, "kd47mn02sxqa");
        // A balance entered directly, with no voucher behind it, is the difference that books must
        // name. The 12.5 stored here is expected in the report as 12.50.
        c.exec(QStringLiteral("insert into [房屋信息] ([门牌号],[业主名称],[帐户余额]) values('07-701','赵六',12.5)"));
    }
    r = admin({QStringLiteral("--db"), db, QStringLiteral("books"), QStringLiteral("--from"), QStringLiteral("2024-03-01"),
               QStringLiteral("--to"), QStringLiteral("2024-03-31")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("【帐户余额与凭证不符】门牌号 07-701：帐户余额 12.50 元"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2024-03-01 至 2024-03-31"))) << r.out.toStdString();
    // A date that cannot be read gives 1, while --to without a value, below, is wrong usage and
    // gives 2.
    EXPECT_EQ(admin({QStringLiteral("--db"), db,
              QStringLiteral("books"), QStringLiteral("--from"), QStringLiteral("3月1日")}).code, 1);
    EXPECT_EQ(admin({QStringLiteral("--db"), db, QStringLiteral("books"), QStringLiteral("--to")}).code, 2);

    // The nightly backup copies first, then checks, and fails with the reason.
    r = admin({QStringLiteral("--db"), db, QStringLiteral("backup"), QStringLiteral("--auto")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(QFile::exists(
        dir.filePath(QStringLiteral("bak/home%1.qhb").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))))));
    EXPECT_TRUE(r.out.contains(QStringLiteral("已备份到"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("备份已完成，但账目核对发现不符"))) << r.err.toStdString();
}

// Changes the key twice, first to one given on standard input and then to a random one. After each
// change the former key must fail and the tool must open the file unaided.
TEST_F(AdminToolTest, RekeyStoresTheNewKeyWhereTheProgramReadsIt) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    AdminRun r = admin({QStringLiteral("--db"), db, QStringLiteral("rekey")}, "a-new-key\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The new key must not be echoed, since a script's output may end up in a log.
    EXPECT_FALSE(r.out.contains(QStringLiteral("a-new-key")));
    EXPECT_THROW(count("kd47mn02sxqa", QStringLiteral("操作人员")), DbError);
    // The key matches without the line break that was sent after it, so the tool must strip that
    // from its input.
    EXPECT_EQ(count("a-new-key", QStringLiteral("操作人员")), 1);
    const QString keyFile = dir.filePath(QStringLiteral("data/home.key"));
    EXPECT_EQ(QFile::permissions(keyFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // The tool itself now opens the file with the stored key.
    r = admin({QStringLiteral("--db"), db, QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    r = admin({QStringLiteral("--db"), db, QStringLiteral("rekey"), QStringLiteral("--random")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The random key is not known to the test, so success is shown from two sides: the former key
    // is refused, and check still opens the file through the stored one.
    EXPECT_THROW(count("a-new-key", QStringLiteral("操作人员")), DbError);
    EXPECT_EQ(admin({QStringLiteral("--db"), db, QStringLiteral("check")}).code, 0);
}

TEST_F(AdminToolTest, RekeyIsRefusedWhileACounterHasTheFileOpen) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    {
        // Stands for another counter: a data module in the test process holds the file open while
        // the tool runs in its own process. The enclosing block ends its life before the last
        // rekey.
        TzavuriDMForm counter;
        counter.openDatabase(db, "kd47mn02sxqa");
        AdminRun r = admin({QStringLiteral("--db"), db, QStringLiteral("rekey")}, "a-new-key\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("还有其他柜台打开着本系统的数据库。请其他柜台的操作员先退出本系统，再进行此项操作。"))) << r.err.toStdString();
        // A key file left behind by a refused rekey would name a key the database does not have,
        // and later runs would fail to open it.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/home.key"))));
        // The counter goes on with the key it has.
        EXPECT_EQ(Statement(counter.mainADOC, QStringLiteral("select count(*) from [操作人员]")).scalar().toInt(), 1);
    }
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("操作人员")), 1);
    // The same command now succeeds, which shows that the open counter was the reason for the
    // refusal.
    EXPECT_EQ(admin({QStringLiteral("--db"), db, QStringLiteral("rekey")}, "a-new-key\n").code, 0);
}

TEST_F(AdminToolTest, CheckNamesTheDamagedTableAndRepairCopiesWhatCanBeRead) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    ASSERT_EQ(admin({QStringLiteral("--db"), db,
              QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("3000")}).code, 0);
    // A page in the middle of the file, among the house rows, turned to garbage. The demo writes
    // houses and their readings side by side, so the page of the middle that holds house rows
    // depends on the layout: the pages from the middle on are tried, each on an intact copy.
    const QString intact = dir.filePath(QStringLiteral("intact.qhd"));
    // Kept aside because each attempt below must start from undamaged data; otherwise the damage
    // would add up and the report could name several tables.
    ASSERT_TRUE(QFile::copy(db, intact));
    AdminRun r;
    for (int page = 0; page < 8; ++page) {
        // QFile::copy refuses an existing target, so the damaged file of the previous attempt has
        // to go first.
        QFile::remove(db);
        ASSERT_TRUE(QFile::copy(intact, db));
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Whole 1024-byte blocks are halved, then moved on by the attempt. A file of 1000448 bytes
        // has 977 blocks, so attempt 0 takes block 488 and writes at 488 * 1024 + 300 = 500012.
        // The 40 bytes end at offset 340 of the block and do not spill into the next.
        ASSERT_TRUE(f.seek((f.size() / 1024 / 2 + page) * 1024 + 300));
        f.write(QByteArray(40, 'Z'));
        f.close();
        r = admin({QStringLiteral("--db"), db, QStringLiteral("check")});
        // On a hit r keeps that run's report for the checks after the loop. If none of the eight
        // attempts hits the house table, those checks fail on the last report.
        if (r.out.contains(QStringLiteral("损坏：表 [房屋信息]"))) break;
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("损坏：表 [房屋信息]"))) << r.out.toStdString();
    // The report is for office staff: the engine's own English wording must not show through.
    EXPECT_FALSE(r.out.contains(QStringLiteral("Page "))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("error"))) << r.out.toStdString();

    const QString rescued = dir.filePath(QStringLiteral("rescued.qhd"));
    // The damaged file is given as an argument of repair, not through --db, and the result goes to
    // a new file.
    r = admin({QStringLiteral("repair"), db, QStringLiteral("--to"), rescued});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("表 [房屋信息]：保存"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("丢失行号"))) << r.out.toStdString();
    r = admin({QStringLiteral("--db"), rescued, QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    Connection c;
    c.open(rescued, "kd47mn02sxqa");
    // Some rows are lost with the damaged block, so no exact figure is expected, but fewer than
    // 100 of the 3000 houses may be missing.
    EXPECT_GT(Statement(c, QStringLiteral("select count(*) from [房屋信息]")).scalar().toInt(), 2900);

    // Wrong usage.
    for (const QStringList& args : {QStringList{QStringLiteral("repair"), db}, QStringList{QStringLiteral("repair"), db, QStringLiteral("--into"), rescued},
                                    QStringList{QStringLiteral("--db"), db, QStringLiteral("compact"), QStringLiteral("now")}})
        EXPECT_EQ(admin(args).code, 2) << args.join(' ').toStdString();
}

TEST_F(AdminToolTest, HelpAndVersionAnswerOnStandardOutputWithoutAWindow) {
    // No display at all: the programs must not reach for one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // One program, one option and a piece of the expected answer. The version rows end at "7." so
    // that a new minor version does not break them.
    const struct {
        const char* program;
        const char* option;
        const char* says;
    } cases[] = {
        {"qinghe", "--help", "用法: qinghe [--db 数据库文件]"},
        {"qinghe", "-h", "QINGHE_DB_URL"},
        {"qinghe", "--version", "qinghe 7."},
        {"qinghe-admin", "--help", "用法: qinghe-admin [--db 数据库文件] 命令 [参数]"},
        {"qinghe-admin", "-h", "report --list"},
        {"qinghe-admin", "--version", "qinghe-admin 7."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.option);
        const AdminRun r = run(QString::fromLatin1(c.program), {QString::fromLatin1(c.option)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
        // Standard error must stay empty as well, so a complaint about the absent display would
        // fail the test even with exit code 0.
        EXPECT_EQ(r.err, QString());
    }
    // Wrong usage still goes to standard error with exit code 2.
    const AdminRun wrong = admin({QStringLiteral("no-such-command")});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.out, QString());
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("用法: qinghe-admin")));
}

TEST_F(AdminToolTest, FileCommandsWhereThereIsNoDatabaseSaySo) {
    // Makes its database under source/, so db still does not exist when the commands below are
    // pointed at it.
    writeBackupFixture();
    for (const QStringList& args : {QStringList{QStringLiteral("rekey"), QStringLiteral("--random")},
                                    QStringList{QStringLiteral("compact")},
                                    QStringList{QStringLiteral("restore"), backupFixture}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const AdminRun r = admin(QStringList{QStringLiteral("--db"), db} + args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("这里还没有数据库：") + db)) << r.err.toStdString();
        // Opening a missing file could easily create an empty one; a mistyped path must leave
        // neither a database nor a key file behind.
        EXPECT_FALSE(QFile::exists(db));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data/home.key"))));
    }
}

TEST_F(AdminToolTest, RestoreOfAFileBackupChecksItAndPutsItInPlace) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    writeBackupFixture();
    // The backup has the demonstration register, the live file does not.
    AdminRun r = admin({QStringLiteral("--db"), db, QStringLiteral("restore"), backupFixture});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("恭喜，您已经恢复数据成功！")));
    // The live file had no houses after init, so the 3 found here can only have come from the
    // backup.
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("房屋信息")), 3);

    const QString junk = dir.filePath(QStringLiteral("junk.qhb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of one letter, a file that exists and has content but is no database, so restore
    // must find that out by checking it.
    f.write(QByteArray(4096, 'j'));
    f.close();
    r = admin({QStringLiteral("--db"), db, QStringLiteral("restore"), junk});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("当前数据未作改动"))) << r.err.toStdString();
    // The 3 houses of the earlier restore are still there, which bears out the message that the
    // current data were not changed.
    EXPECT_EQ(count("kd47mn02sxqa", QStringLiteral("房屋信息")), 3);
}

// A file a newer program has upgraded: check says so, naming both versions, and does not pass it.
TEST_F(AdminToolTest, CheckOfANewerStructureNamesBothVersions) {
    ASSERT_EQ(admin({QStringLiteral("init"), db}).code, 0);
    {
        Connection c;
        c.open(db, "kd47mn02sxqa");
        // Raises just the recorded version, one above what this program handles; the tables
        // themselves stay as init made them.
        schema::setVersion(c, schema::kVersion + 1);
    }
    const AdminRun r = admin({QStringLiteral("--db"), db, QStringLiteral("check")});
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("数据库的结构版本 %1 比本程序能处理的版本 %2 新").arg(schema::kVersion + 1).arg(schema::kVersion)))
        << r.out.toStdString();
    // The file is not damaged, so the report must not send the user to repair.
    EXPECT_FALSE(r.out.contains(QStringLiteral("repair"))) << r.out.toStdString();
}
