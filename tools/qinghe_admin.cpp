// qinghe-admin: the administrators' command-line tool. Every subcommand works on the database
// beside the program unless --db PATH names another file; with a database server set
// (QINGHE_DB_URL or server.conf, common/server_setting.h) and no --db, it works on the server.
//
// Exit codes: 0 done, 1 failed (message on stderr), 2 wrong usage.
#include "app/catalogue.h"
#include "app/command_line.h"
#include "common/app_paths.h"
#include "common/auto_backup.h"
#include "common/db_key.h"
#include "common/server_backup.h"
#include "common/server_setting.h"
#include "collection/figures_agree.h"
#include "maintenance/books_check.h"
#include "maintenance/database_files.h"
#include "maintenance/repair.h"
#include "storage/server_roles.h"
#include "maintenance/server_migration.h"
#include "register/demo_register.h"
#include "report_command.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/sole_use.h"
#include "storage/zavuriDM.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <sodium.h>

#include <cstdio>
#include <optional>

namespace {

// Runs one maintenance command per start and turns its outcome into the exit code. main takes --db
// out of the words, settles in gServer whether the run works on a local file or a server, refuses
// commands that do not fit that choice, and hands the remaining words to one cmd function. The
// openTarget pair reads gServer, so commands that use it need not know which kind of database they
// got. Wrong words come back through usage(), while an AppError thrown at any depth unwinds to
// main and becomes kFailed. Text gathers in two shared buffered streams that main flushes at the
// end.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "用法: qinghe-admin [--db 数据库文件] 命令 [参数]\n"
    "命令:\n"
    "  init 文件               新建一个交付状态的数据库（文件已存在时拒绝）\n"
    "  init --server [--workstation 角色]\n"
    "                          以所有者角色在已设置的数据库服务器上（空数据库中）写入交付状态的数据库，\n"
    "                          并建立（或授权）只能读写数据行的工作站角色（默认 qinghe_station）\n"
    "  migrate --to 连接串 [--workstation 角色]\n"
    "                          以所有者角色把本机数据库文件复制到服务器上的空数据库，逐表核对行数和金额合计，\n"
    "                          并授权工作站角色\n"
    "  check                   检查数据库的完整性和结构版本，列出损坏的表\n"
    "  backup --auto           执行自动备份（每天一个 home+yymmdd.qhb，删除 30 天前的备份），然后核对账目\n"
    "  books [--from 日期 --to 日期]\n"
    "                          账目核对：操作日志、收费日报、收款单、作废单据、已缴费用和帐户余额逐项相符，\n"
    "                          有不符时逐条列出并以 1 退出（日期格式 yyyy-MM-dd）\n"
    "  restore 备份文件         检查备份后恢复数据库（与“数据恢复”相同；设置了服务器时恢复 pg_dump 备份）\n"
    "  compact                 压缩数据库（与“数据压缩”相同）\n"
    "  repair 文件 --to 新文件   把损坏的数据库中能读出的行逐表复制到新文件\n"
    "  rekey                   更换数据库密钥：从标准输入读取新密钥（一行），写入密钥文件\n"
    "  rekey --random          更换为随机生成的新密钥，写入密钥文件（不显示）\n"
    "  demo --houses N         向空的房产登记写入 N 套演示房屋、业主和费项\n"
    "  report --list           列出可输出的报表名称\n"
    "  report 名称 --pdf 文件   把报表输出为 PDF\n"
    "选项:\n"
    "  --db 文件               作用于这个数据库文件（不用数据库服务器）；密钥 home.key 在它的文件夹中\n"
    "  -h, --help              显示本说明后退出\n"
    "  --version               显示版本后退出\n"
    "设置:\n"
    "  QINGHE_DATA_DIR         数据文件夹（默认 ~/.local/share/qinghe），其中有 home.qhd、home.key、\n"
    "                          qinghe.INI 和 server.conf\n"
    "  QINGHE_DB_KEY           数据库密钥，代替 home.key（设置时 rekey 拒绝执行）\n"
    "  QINGHE_DB_URL           数据库服务器的连接串，代替数据文件夹中的 server.conf（只允许所有者读取）\n"
    "  QINGHE_BACKUP_DIR       自动备份的文件夹（默认 ~/qhbak）\n"
    "  设置了服务器且没有 --db 时，check、demo、report、backup --auto 和 restore 作用于服务器上的数据库。\n"
    "退出码: 0 完成，1 失败（原因写在标准错误上），2 用法错误。详见 man qinghe-admin。\n";

// The stream is built on first use and shared by all commands. Its text may wait in the buffer, so
// a path that leaves main early has to flush for itself.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// The database server in force for this run (none with --db or without the setting).
std::optional<QString> gServer;

const QString kFileOnly = QStringLiteral("此命令只用于本机数据库文件；数据库服务器上的数据库请用服务器自己的工具维护。");

// The key is looked up only for a file. With a server set dbPath is not read at all, which is why
// booksAfterBackup can be given an empty path after a server backup.
void openTarget(Connection& conn, const QString& dbPath) {
    if (gServer) conn.openServer(*gServer);
    else conn.open(dbPath, resolveDatabaseKey(dbPath));
}

void openTarget(TzavuriDMForm& dm, const QString& dbPath) {
    if (gServer) dm.openServer(*gServer);
    else dm.openDatabase(dbPath, resolveDatabaseKey(dbPath));
}

// Flushes here because main returns this value directly in some places, before its own flush at
// the end.
int usage() {
    err() << QString::fromUtf8(kUsageText);
    err().flush();
    return kUsage;
}

// "--workstation 角色" or nothing (the default role); nullopt for anything else.
std::optional<QString> workstationRoleOption(const QStringList& args) {
    // No words means the default role, and exactly two words mean a named one. "--workstation"
    // without a name, or with a word after it, falls through to nullopt, which the callers answer
    // with usage().
    if (args.isEmpty()) return kDefaultWorkstationRole;
    if (args.size() == 2 && args[0] == QStringLiteral("--workstation")) return args[1];
    return std::nullopt;
}

// The workstations' role given its rights on the new database, and told.
void grantWorkstationRole(Connection& conn, const QString& station) {
    const bool created = grantWorkstationRights(conn, station);
    // The inner arg puts the role into the ALTER ROLE hint first. The outer call then fills both
    // places in one pass, so a percent sign in the role name is not taken for another placeholder.
    out() << QStringLiteral("工作站角色：%1（只能读写数据行，不能建立、修改或删除表）%2\n")
                 .arg(station, created ? QStringLiteral("，已新建；请为它设置密码：ALTER ROLE %1 PASSWORD '…'").arg(station)
                                       : QStringLiteral("，已授予权限"));
    out() << QStringLiteral("各工作站的连接设置请用 user=%1；所有者角色只用于 init、升级和 migrate。\n").arg(station);
}

// Takes no dbPath: the file to create is named in args, so plain init makes a local file even when
// a server is set. The --server form needs gServer, which stays empty when --db was given.
int cmdInit(const QStringList& args) {
    if (!args.isEmpty() && args[0] == QStringLiteral("--server")) {
        // init --server [--workstation 角色]: run with the owner's role.
        const std::optional<QString> station = workstationRoleOption(args.mid(1));
        if (!station) return usage();
        if (!gServer) throw AppError(QStringLiteral("没有设置数据库服务器：请设置 QINGHE_DB_URL 或在数据文件夹中建立 server.conf。"));
        Connection conn;
        conn.openServer(*gServer);
        createDeliveredServerDatabase(conn);
        out() << QStringLiteral("已在数据库服务器上新建数据库：%1\n").arg(conn.location());
        // Comes last on purpose: if creating the database throws, the role is not touched.
        grantWorkstationRole(conn, *station);
        return kOk;
    }
    if (args.size() != 1) return usage();
    // Made absolute before the key is resolved, so the key belongs to the new file's own folder
    // and not to the one --db or the data folder points to.
    const QString path = QFileInfo(args[0]).absoluteFilePath();
    createDeliveredDatabase(path, resolveDatabaseKey(path));
    out() << QStringLiteral("已新建数据库：%1\n").arg(path);
    return kOk;
}

int cmdCheck(const QString& dbPath, const QStringList& args) {
    if (!args.isEmpty()) return usage();
    Connection conn;
    openTarget(conn, dbPath);
    CheckResult r;
    // Opening the target stays outside this try, so a database that cannot be opened ends the
    // command instead of being reported as damaged.
    try {
        r = checkDatabase(conn);
    } catch (const DbError&) {
        // The engine could not even finish its own check: name what can be found.
        r.integrity = QStringLiteral("无法完成完整性检查");
        // -1 marks the version as not read and skips the whole version block below. A 0 would be
        // printed as a database without version information.
        r.version = -1;
    }
    // The search for damaged tables runs only for a local file whose check did not say "ok";
    // otherwise the list is empty and no damage lines are printed.
    const QStringList damaged = r.integrity == QLatin1String("ok") || conn.isServer() ? QStringList() : damagedTables(conn);
    out() << QStringLiteral("数据库：%1\n完整性：%2\n").arg(conn.isServer() ? conn.location() : dbPath, r.integrity == QLatin1String("ok") ? r.integrity : QStringLiteral("有损坏"));
    for (const QString& d : damaged) out() << QStringLiteral("损坏：%1\n").arg(d);
    if (r.version >= 0) {
        out() << QStringLiteral("结构版本：%1（程序版本 %2）\n").arg(r.version).arg(schema::kVersion);
        if (r.version == 0 && conn.isServer())
            // repair copies a local file: it has nothing to offer a database of the server.
            out() << QStringLiteral("没有版本信息：服务器上的这个数据库不是本系统的数据库，请检查连接设置中的数据库名称\n");
        else if (r.version == 0)
            out() << QStringLiteral("没有版本信息：文件可能是重建的，可用 qinghe-admin repair 复制到新文件\n");
        else if (r.version > schema::kVersion)
            out() << QStringLiteral("数据库的结构版本 %1 比本程序能处理的版本 %2 新：它已由更新版本的本系统升级，请改用新版本的本程序\n")
                         .arg(r.version)
                         .arg(schema::kVersion);
    }
    for (const QString& m : r.missing) out() << QStringLiteral("缺少：%1\n").arg(m);
    if (r.integrity != QLatin1String("ok"))
        out() << QStringLiteral("可用 qinghe-admin repair 把能读出的数据复制到新文件\n");
    out() << (r.ok ? QStringLiteral("检查通过\n") : QStringLiteral("检查未通过\n"));
    return r.ok ? kOk : kFailed;
}

// Prints the books check of the open database, with the collection figures; true when it passed.
bool printBooks(TzavuriDMForm& dm, const QDate& from, const QDate& to) {
    // The collection figures need the whole dm, not just its connection, so they are passed in as
    // a callback. It holds dm by reference, and dm must stay open until checkBooks returns. Both
    // dates may be unset, as they are for books without options and after a backup.
    const BooksReport r = checkBooks(dm.mainADOC, from, to, [&dm](const QDate& a, const QDate& b) {
        return collectionFiguresDifferences(dm, a, b);
    });
    for (const QString& line : r.lines()) out() << line << '\n';
    return r.ok();
}

// args is a copy because each recognised flag is cut out together with its value. Whatever is left
// at the end was not understood, including a repeated flag: in "--from A --from B" the first pair
// is removed and the second leads to usage().
int cmdBooks(const QString& dbPath, QStringList args) {
    QDate from, to;
    // Each flag is paired with the date it fills, so one loop body serves both and their order on
    // the command line does not matter.
    for (const auto& [flag, date] : {std::pair{QStringLiteral("--from"), &from}, std::pair{QStringLiteral("--to"), &to}}) {
        const int at = args.indexOf(flag);
        if (at < 0) continue;
        if (at + 1 >= args.size()) return usage();
        *date = QDate::fromString(args[at + 1], QStringLiteral("yyyy-MM-dd"));
        // A badly written date ends with exit code 1 and its own message, not with the usage text.
        // "--from --to 2024-03-31" ends here as well, since "--to" is read as the date.
        if (!date->isValid()) throw AppError(QStringLiteral("日期不正确：%1（格式 yyyy-MM-dd）").arg(args[at + 1]));
        args.remove(at, 2);
    }
    if (!args.isEmpty()) return usage();
    // Entered when just one date was given. "--to 2024-03-31" alone checks that single day, while
    // "--from 2024-03-01" alone runs up to today. With neither flag both dates stay unset.
    if (from.isValid() != to.isValid()) {
        if (!from.isValid()) from = to;
        if (!to.isValid()) to = QDate::currentDate();
    }
    TzavuriDMForm dm;
    openTarget(dm, dbPath);
    return printBooks(dm, from, to) ? kOk : kFailed;
}

// After the nightly copy: the books check of the database just copied. A difference does not
// undo the backup; it is told, and the run fails so that the timer's log shows it.
int booksAfterBackup(const QString& dbPath) {
    // Caught here and not left to main, so that the message says it was the books check that could
    // not finish; by now the backup itself exists.
    try {
        TzavuriDMForm dm;
        openTarget(dm, dbPath);
        if (printBooks(dm, {}, {})) return kOk;
    } catch (const AppError& e) {
        err() << QStringLiteral("账目核对无法完成：%1\n").arg(e.message());
        return kFailed;
    }
    err() << QStringLiteral("备份已完成，但账目核对发现不符（见上），请在“系统维护 → 账目核对”中查看。\n");
    return kFailed;
}

int cmdBackup(const QString& dbPath, const QStringList& args) {
    if (args != QStringList{QStringLiteral("--auto")}) return usage();
    const AutoBackupReport r = runAutoBackup(dbPath, resolveDatabaseKey(dbPath), backupDir(), QDate::currentDate());
    // Each case returns, and the books are checked only after Done. The return behind the switch
    // covers a value that matches no case.
    switch (r.result) {
    case BackupResult::Done:
        out() << QStringLiteral("已备份到：%1\n已删除过期备份：%2 个\n").arg(r.file).arg(r.pruned);
        return booksAfterBackup(dbPath);
    case BackupResult::FolderUnavailable:
        err() << QStringLiteral("备份文件夹不可用：%1\n").arg(r.message);
        return kFailed;
    case BackupResult::SourceMissing:
        err() << r.message << '\n';
        return kFailed;
    // There is one file name per day, so r.file may exist from an earlier run today. The message
    // depends on whether it does, telling the operator if there is still a backup to fall back on.
    case BackupResult::CopyFailed:
        err() << QStringLiteral("备份失败：%1\n").arg(r.message)
              << (QFileInfo::exists(r.file) ? QStringLiteral("之前的备份 %1 保留不变。\n").arg(r.file)
                                            : QStringLiteral("没有写入备份文件。\n"));
        return kFailed;
    }
    return kFailed;
}

// gServer is dereferenced without a test here and in cmdServerRestore; main picks these two only
// when it is set.
int cmdServerBackup(const QString& dbPath, const QStringList& args) {
    if (args != QStringList{QStringLiteral("--auto")}) return usage();
    // Sealed with the database key this workstation keeps (home.key beside the data folder's file).
    const AutoBackupReport r = runServerAutoBackup(*gServer, resolveDatabaseKey(dbPath), backupDir(), QDate::currentDate());
    if (r.result == BackupResult::Done) {
        out() << QStringLiteral("已备份到：%1\n已删除过期备份：%2 个\n").arg(r.file).arg(r.pruned);
        return booksAfterBackup({});
    }
    err() << QStringLiteral("备份失败：%1\n").arg(r.message);
    return kFailed;
}

// The same as 数据恢复: the backup is checked first, the file keeps its access.
int cmdFileRestore(const QString& dbPath, const QStringList& args) {
    if (args.size() != 1) return usage();
    const QByteArray key = resolveDatabaseKey(dbPath);
    TzavuriDMForm dm;
    // The present database must open with its key before the restore can begin, so this command
    // does not help where that file is missing or unreadable. main has already refused a missing
    // one.
    dm.openDatabase(dbPath, key);
    DatabaseMaintenance files(dm, dbPath, key);
    const Outcome outcome = files.restore(QFileInfo(args[0]).absoluteFilePath());
    dm.closeDatabase();
    (outcome.ok ? out() : err()) << outcome.message << '\n';
    return outcome.ok ? kOk : kFailed;
}

int cmdServerRestore(const QString& dbPath, const QStringList& args) {
    if (args.size() != 1) return usage();
    const QString file = QFileInfo(args[0]).absoluteFilePath();
    Connection conn;
    conn.openServer(*gServer);
    restoreServerDump(conn, *gServer, resolveDatabaseKey(dbPath), file);
    // Opened anew so that the upgrade and the location printed below belong to the restored
    // database. The dump may come from an older program, hence the upgrade before the command
    // reports success.
    conn.openServer(*gServer);
    schema::upgrade(conn);
    out() << QStringLiteral("已把备份 %1 恢复到数据库服务器：%2\n").arg(file, conn.location());
    return kOk;
}

// 24 random bytes become exactly 32 Base64 characters without padding, since 24 divides by 3. The
// text has no line break, so it also fits the one-line form that rekey reads. sodium_init returns
// 1 when the library is already set up, so only a negative value is a failure.
QByteArray randomKey() {
    if (sodium_init() < 0) throw AppError(QStringLiteral("无法初始化随机数"));
    unsigned char raw[24];
    randombytes_buf(raw, sizeof raw);
    return QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toBase64(QByteArray::Base64UrlEncoding);
}

int cmdRekey(const QString& dbPath, const QStringList& args) {
    QByteArray newKey;
    if (args == QStringList{QStringLiteral("--random")}) {
        newKey = randomKey();
    } else if (args.isEmpty()) {
        QTextStream in(stdin);
        // Reading the key from standard input keeps it out of the process list and the shell
        // history; a key typed as an argument ends in usage(). readLine drops the line end but
        // keeps spaces, and input that ends at once gives an empty key, refused below.
        newKey = in.readLine().toUtf8();
    } else {
        return usage();
    }
    if (newKey.isEmpty()) {
        err() << QStringLiteral("新密钥不能为空\n");
        return kFailed;
    }
    // Counters still holding the file would go on with the old key.
    const auto sole = SoleUse::tryTake(dbPath);
    if (!sole) {
        err() << QStringLiteral("不能更换密钥：") << kOtherCountersOpenMessage << '\n';
        return kFailed;
    }
    // sole stays in scope until the return, so the hold taken above covers the whole key change.
    rekeyDatabase(dbPath, newKey);
    out() << QStringLiteral("数据库密钥已更换，新密钥保存在：%1\n").arg(keyFilePath(dbPath))
          << QStringLiteral("请把新的密钥文件复制一份，与备份保存在一起；此前的备份仍然只能用旧密钥打开。\n");
    return kOk;
}

int cmdCompact(const QString& dbPath, const QStringList& args) {
    if (!args.isEmpty()) return usage();
    // Resolved once and used both to open the database and by the maintenance object, so the two
    // cannot work with different keys.
    const QByteArray key = resolveDatabaseKey(dbPath);
    TzavuriDMForm dm;
    dm.openDatabase(dbPath, key);
    DatabaseMaintenance files(dm, dbPath, key);
    const Outcome outcome = files.compact();
    dm.closeDatabase();
    (outcome.ok ? out() : err()) << outcome.message << '\n';
    return outcome.ok ? kOk : kFailed;
}

int cmdRepair(const QStringList& args) {
    if (args.size() != 3 || args[1] != QStringLiteral("--to")) return usage();
    const QString source = QFileInfo(args[0]).absoluteFilePath();
    const QString target = QFileInfo(args[2]).absoluteFilePath();
    // The key comes from the source file's folder, and dbPath is not passed in, so --db has no
    // effect on repair.
    const RepairReport report = repairDatabase(source, resolveDatabaseKey(source), target);
    for (const QString& line : describeRepair(report)) out() << line << '\n';
    out() << QStringLiteral("已写入修复后的数据库：%1（结构版本 %2，密钥与原文件相同）\n").arg(target).arg(schema::kVersion)
          << (report.complete() ? QStringLiteral("所有的行都已保存。\n") : QStringLiteral("部分数据无法读出，见上。\n"));
    // A partial recovery also returns 0: lost rows are told only in the text above, so a script
    // has to read it. Exit code 1 comes from an exception.
    return kOk;
}

int cmdDemo(const QString& dbPath, const QStringList& args) {
    bool ok = false;
    // ok turns true only if the number was parsed, so a wrong flag, a missing value and "abc" all
    // leave it false. "0" and "-5" do parse and are stopped by the houses <= 0 test.
    const int houses = args.size() == 2 && args[0] == QStringLiteral("--houses") ? args[1].toInt(&ok) : 0;
    if (!ok || houses <= 0) return usage();
    Connection conn;
    openTarget(conn, dbPath);
    // Brings an older database to the current structure before any demo row is written.
    schema::upgrade(conn);
    const DemoSummary s = fillDemoRegister(conn, houses);
    out() << QStringLiteral("已写入演示数据：小区 %1 个，楼宇 %2 栋，房屋 %3 套（有业主 %4 套），费项 %5 个\n")
                 .arg(s.estates)
                 .arg(s.buildings)
                 .arg(s.houses)
                 .arg(s.owners)
                 .arg(s.feeItems);
    return kOk;
}

int cmdReport(const QString& dbPath, const QStringList& args) {
    TzavuriDMForm dm;
    // The database is opened before the words are looked at, so "report --list" also needs one
    // that opens.
    openTarget(dm, dbPath);
    return runReportCommand(dm, args, out(), err());
}

int cmdMigrate(const QString& dbPath, const QStringList& args) {
    // migrate --to 连接设置 [--workstation 角色], with the owner's role
    if (args.size() < 2 || args[0] != QStringLiteral("--to")) return usage();
    const std::optional<QString> station = workstationRoleOption(args.mid(2));
    if (!station) return usage();
    Connection source;
    // The source is the local file even when a server is set, and the target is the connection
    // given after --to, not gServer.
    source.open(dbPath, resolveDatabaseKey(dbPath));
    Connection target;
    target.openServer(args[1]);
    const MigrationReport report = migrateToServer(source, target);
    for (const QString& line : report.lines) out() << line << '\n';
    out() << QStringLiteral("已把 %1 迁移到数据库服务器：%2，各表行数和金额合计核对一致。\n").arg(dbPath, target.location());
    // Reached only when the migration did not throw, so the role gets no rights on a copy that
    // failed.
    grantWorkstationRole(target, *station);
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application object exists, so help and version need neither a display
    // platform nor a database.
    if (const auto done = answerInformationOption(argumentsOf(argc, argv), QStringLiteral("qinghe-admin"),
                                                  QString::fromUtf8(kUsageText)))
        return *done;
    // Reports are drawn with fonts, which needs a GUI application even without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to follow the setting of the platform variable, because the constructor chooses the
    // platform from it.
    QApplication app(argc, argv);
    registerAllDatasets();
    registerAllReports();
    QStringList args = app.arguments().mid(1);

    QString dbPath;
    // Looked for anywhere in the line and removed with its value before the command is taken, so
    // "--db x check" and "check --db x" mean the same.
    const int dbAt = args.indexOf(QStringLiteral("--db"));
    if (dbAt >= 0) {
        if (dbAt + 1 >= args.size()) return usage();
        dbPath = QFileInfo(args[dbAt + 1]).absoluteFilePath();
        args.remove(dbAt, 2);
    } else {
        dbPath = databasePath();
    }
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();

    int rc = kUsage;
    try {
        // Done inside the try so that an AppError about the setting is printed like any other.
        // With --db this is skipped and gServer stays empty, which sends every openTarget to the
        // file.
        if (dbAt < 0) gServer = serverConnectionSetting(QFileInfo(dbPath).absolutePath());
        // These commands work on a local file without asking gServer. Refusing them keeps an
        // operator with a server set from changing a local file in the belief that it is the
        // server's database. init and migrate are let through because they tell the two apart
        // themselves.
        const bool fileOnly = command == QStringLiteral("rekey") || command == QStringLiteral("compact") ||
                              command == QStringLiteral("repair");
        if (gServer && fileOnly) throw AppError(kFileOnly);
        // A restore on a server needs no local file, so this list counts only when gServer is
        // empty. repair is absent because it names its own source file.
        const bool needsFile = command == QStringLiteral("rekey") || command == QStringLiteral("compact") ||
                               command == QStringLiteral("restore");
        if (!gServer && needsFile && !QFileInfo::exists(dbPath))
            throw AppError(QStringLiteral("这里还没有数据库：%1\n先启动一次程序（或执行 qinghe-admin init %1）建立数据库。").arg(dbPath));
        if (command == QStringLiteral("migrate")) rc = cmdMigrate(dbPath, args);
        else if (command == QStringLiteral("init")) rc = cmdInit(args);
        else if (command == QStringLiteral("check")) rc = cmdCheck(dbPath, args);
        else if (command == QStringLiteral("books")) rc = cmdBooks(dbPath, args);
        else if (command == QStringLiteral("backup")) rc = gServer ? cmdServerBackup(dbPath, args) : cmdBackup(dbPath, args);
        else if (command == QStringLiteral("restore")) rc = gServer ? cmdServerRestore(dbPath, args) : cmdFileRestore(dbPath, args);
        else if (command == QStringLiteral("rekey")) rc = cmdRekey(dbPath, args);
        else if (command == QStringLiteral("compact")) rc = cmdCompact(dbPath, args);
        else if (command == QStringLiteral("repair")) rc = cmdRepair(args);
        else if (command == QStringLiteral("demo")) rc = cmdDemo(dbPath, args);
        else if (command == QStringLiteral("report")) rc = cmdReport(dbPath, args);
        else rc = usage();
    } catch (const AppError& e) {
        err() << e.message() << '\n';
        rc = kFailed;
    }
    // out goes first because a message on err may point to lines above it, as the one in
    // booksAfterBackup does.
    out().flush();
    err().flush();
    return rc;
}
