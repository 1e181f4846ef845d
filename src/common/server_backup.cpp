/*
 * Dumps a server database into a sealed file and restores it, running pg_dump and pg_restore as
 * child processes. dumpServerDatabase() seals the output into a part file while it arrives, reads
 * that file back through checkServerDump() and only then renames it to the target. A restore goes
 * the other way: DumpToRead yields a plain file, checkPlainDump() compares its table of contents
 * with the schema, and pg_restore runs once no other session is counted and this connection is
 * closed.
 */
#include "common/server_backup.h"

#include "common/dates.h"
#include "common/private_files.h"
#include "common/sealed_backup.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/server_secret.h"
#include "storage/server_sessions.h"
#include "storage/server_tool_environment.h"
#include "storage/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>

namespace {

constexpr int kToolTimeoutMs = 30 * 60 * 1000;

QString toolPath(const char* name) {
    // Debian keeps the versioned tools here; the wrapper in /usr/bin picks the same ones.
    const QString versioned = QStringLiteral("/usr/lib/postgresql/15/bin/") + QString::fromLatin1(name);
    return QFileInfo(versioned).isExecutable() ? versioned : QString::fromLatin1(name);
}

struct ToolRun {
    // Stays -1 when the tool did not start, ran out of time or crashed, so callers need only test
    // for 0.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Reports a failing tool through the result instead of throwing, so each caller words its own
// message. The connection goes into the environment and not into the arguments, which a process
// list would show.
ToolRun runTool(const char* name, const QStringList& args, const QString& conninfo) {
    QProcess p;
    p.setProcessEnvironment(serverToolEnvironment(conninfo));
    p.start(toolPath(name), args);
    ToolRun r;
    if (!p.waitForStarted(10000)) {
        r.err = QStringLiteral("无法启动 %1，请安装 postgresql-client-15。").arg(QString::fromLatin1(name));
        return r;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("%1 超时未完成。").arg(QString::fromLatin1(name));
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = withoutSecret(QString::fromUtf8(p.readAllStandardError()).trimmed(), conninfo);
    return r;
}

// The plain contents of a sealed backup in a file of a private temporary folder, for pg_restore
// (which reads a custom-format dump out of order); removed when the object goes.
class UnsealedCopy {
public:
    UnsealedCopy(const QString& sealed, const QByteArray& key) {
        if (!dir_.isValid()) throw AppError(QStringLiteral("无法建立临时文件夹，不能打开备份文件。"));
        path_ = dir_.filePath(QStringLiteral("home.dump"));
        // Created before it is opened, so the plain dump is written into a file that already has
        // mode 0600.
        createPrivateFile(path_);
        QFile out(path_);
        if (!out.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("无法写入临时文件，不能打开备份文件。"));
        unsealBackup(sealed, key, out);
        // Write errors of buffered bytes show up here; the implicit close at the end of the scope
        // would drop them.
        if (!out.flush()) throw AppError(QStringLiteral("无法写入临时文件，不能打开备份文件。"));
    }
    const QString& path() const { return path_; }

private:
    // Removes the folder and the dump in it when destroyed, also when the constructor throws
    // halfway, so path() is good only while the object lives.
    QTemporaryDir dir_;  // 0700
    QString path_;
};

// The file pg_restore reads: the backup itself when it is an unsealed dump of an earlier
// version of this program, else its unsealed copy.
struct DumpToRead {
    // Keeps the temporary folder alive for as long as `path` points into it; null for an unsealed
    // dump.
    std::unique_ptr<UnsealedCopy> copy;
    QString path;
    DumpToRead(const QString& file, const QByteArray& key) : path(file) {
        if (!QFileInfo(file).isFile()) throw AppError(QStringLiteral("找不到备份文件：") + file);
        if (!isSealedBackup(file)) return;
        copy = std::make_unique<UnsealedCopy>(file, key);
        path = copy->path();
    }
};

// The check of a plain dump at `dumpFile`; `file` is the backup the operator chose, for the messages.
void checkPlainDump(const QString& dumpFile, const QString& file) {
    // --list prints the table of contents without contacting a server, hence the empty connection
    // string.
    const ToolRun r = runTool("pg_restore", {QStringLiteral("--list"), dumpFile}, QString());
    if (r.exitCode != 0)
        throw AppError(QStringLiteral("所选文件不是数据库服务器的备份文件（pg_dump 自定义格式），数据库未作改动：%1").arg(file));
    const QString listing = QString::fromUtf8(r.out);
    QStringList tables{QStringLiteral("qh_schema_version")};
    for (const schema::Table& t : schema::tables()) tables << t.name;
    for (const QString& t : tables) {
        // The blanks on both sides make the name match whole, and " TABLE public " does not match
        // a "TABLE DATA" entry: the table's definition itself must be there.
        const QRegularExpression entry(QStringLiteral(" TABLE public %1 ").arg(QRegularExpression::escape(t)));
        if (!entry.match(listing).hasMatch())
            throw AppError(QStringLiteral("所选备份不是本系统的数据库（缺少表 [%1]），数据库未作改动：%2").arg(t, file));
    }
    // A restore runs what the dump holds: only the kinds of object this system makes may be in
    // it (no triggers, rules, extensions or event triggers, no tables of other programs).
    static const QRegularExpression line(QStringLiteral(R"(^\d+; \d+ \d+ (.+?) (public|-) (\S+))"));
    // The lazy first group above takes kinds of several words: "3301; 0 16386 TABLE DATA public x
    // owner" gives the kind "TABLE DATA" and the name "x".
    static const QStringList kinds{QStringLiteral("TABLE"), QStringLiteral("TABLE DATA"), QStringLiteral("INDEX"),
                                   QStringLiteral("SEQUENCE"), QStringLiteral("SEQUENCE SET"),
                                   QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("DEFAULT"),
                                   QStringLiteral("CONSTRAINT"), QStringLiteral("DOMAIN"), QStringLiteral("FUNCTION"),
                                   QStringLiteral("AGGREGATE"), QStringLiteral("VIEW"), QStringLiteral("SCHEMA"),
                                   QStringLiteral("COMMENT"), QStringLiteral("ACL")};
    for (const QString& entry : listing.split(QLatin1Char('\n'))) {
        if (entry.startsWith(QLatin1Char(';')) || entry.trimmed().isEmpty()) continue;
        const QRegularExpressionMatch m = line.match(entry);
        static const QStringList routines{QStringLiteral("qh_join"), QStringLiteral("qh_join2"),
                                          QStringLiteral("group_concat"), QStringLiteral("total"),
                                          QStringLiteral("round"), QStringLiteral("julianday"), QStringLiteral("typeof")};
        // Functions are listed with their arguments: "round(double precision, integer)" is
        // captured up to the blank as "round(double" and cut to "round".
        const QString kind = m.captured(1), name = m.captured(3).section(QLatin1Char('('), 0, 0);
        // An entry the pattern cannot read counts as unknown and refuses the whole dump.
        bool known = m.hasMatch() && kinds.contains(kind);
        if (kind.startsWith(QLatin1String("TABLE"))) known = known && tables.contains(name);
        if (kind == QLatin1String("FUNCTION") || kind == QLatin1String("AGGREGATE")) known = known && routines.contains(name);
        if (!known)
            throw AppError(QStringLiteral("所选备份中含有本系统不会建立的内容，为安全起见不予恢复，数据库未作改动：%1\n%2")
                               .arg(file, entry.trimmed()));
    }
}

}  // namespace

void checkServerDump(const QString& file, const QByteArray& key) {
    const DumpToRead dump(file, key);
    checkPlainDump(dump.path, file);
}

QString serverBackupFileName(const QDate& date) { return QStringLiteral("home") + yymmdd(date) + QStringLiteral(".pgdump"); }

QString serverBackupFileIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("home.pgdump")); }

void dumpServerDatabase(const QString& conninfo, const QByteArray& key, const QString& target) {
    const QString part = target + QStringLiteral(".part");
    // createPrivateFile() refuses a taken name, so a part file left by an interrupted run has to
    // go first.
    QFile::remove(part);
    createPrivateFile(part);
    try {
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("无法写入备份文件：") + part);
        BackupSealer sealer(key, out);
        // pg_dump writes to its standard output; the dump is sealed as it comes and is never
        // on the disk unencrypted.
        QProcess p;
        p.setProcessEnvironment(serverToolEnvironment(conninfo));
        p.start(toolPath("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-owner")});
        if (!p.waitForStarted(10000)) throw AppError(QStringLiteral("无法启动 pg_dump，请安装 postgresql-client-15。"));
        p.closeWriteChannel();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolTimeoutMs);
        for (;;) {
            // False means a second without output or the end of the process; the state below tells
            // which. The deadline is therefore looked at only in quiet seconds.
            if (p.waitForReadyRead(1000)) {
                sealer.add(p.readAllStandardOutput());
                continue;
            }
            if (p.state() == QProcess::NotRunning) break;
            if (std::chrono::steady_clock::now() > deadline) {
                p.kill();
                p.waitForFinished(5000);
                throw AppError(QStringLiteral("pg_dump 超时未完成。"));
            }
        }
        p.waitForFinished(5000);
        sealer.add(p.readAllStandardOutput());
        // Tested before finish(), so the output of a failed pg_dump never receives the final tag.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw AppError(QStringLiteral("无法备份服务器上的数据库。\n详细信息：") +
                           withoutSecret(QString::fromUtf8(p.readAllStandardError()).trimmed(), conninfo));
        sealer.finish();
        if (!out.flush()) throw AppError(QStringLiteral("写入备份文件失败：") + out.errorString());
        out.close();
        // Read back through the same check a restore makes.
        checkServerDump(part, key);
        renameDurably(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

AutoBackupReport runServerAutoBackup(const QString& conninfo, const QByteArray& key, const QString& backupDir,
                                     const QDate& today) {
    // The callback receives the path to write, so the daily copy passes through the same sealing,
    // check and rename as any other dump.
    return runDailyBackup(backupDir, serverBackupFileName(today), today, {},
                          [&](const QString& target) { dumpServerDatabase(conninfo, key, target); });
}

void restoreServerDump(Connection& conn, const QString& conninfo, const QByteArray& key, const QString& file) {
    const DumpToRead dump(file, key);
    checkPlainDump(dump.path, file);
    // Counted after the check of the dump and while the connection is still open, since the count
    // is made through it.
    const int others = otherServerSessions(conn);
    if (others > 0)
        throw AppError(QStringLiteral("还有 %1 个工作站连接着服务器上的数据库，不能恢复。请其他工作站先退出本系统。").arg(others));
    // This workstation's own work tables hang on the database's types: its connection goes too.
    const QString dbname = conn.serverDatabaseName();
    // From here on the caller holds a closed connection, whether the restore succeeds or throws.
    conn.close();
    // --clean drops the existing objects first; the single transaction with --exit-on-error undoes
    // those drops when a later statement fails.
    const ToolRun r = runTool("pg_restore", {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                             QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                                             QStringLiteral("--exit-on-error"),
                                             // the name only: the rest of the connection is in the environment
                                             QStringLiteral("--dbname=") + dbname, dump.path},
                              conninfo);
    if (r.exitCode != 0)
        throw AppError(QStringLiteral("恢复失败，服务器上的数据库保持原样。\n详细信息：") + r.err);
}
