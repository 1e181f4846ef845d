/*
 * Backs up and restores the PostgreSQL database by running pg_dump and pg_restore as child
 * processes. Connection settings travel in the child's environment, and the tools' error text is
 * stripped of the secret before it reaches a message. checkServerDump guards both directions: a
 * new dump must pass it before it takes its final name, and a chosen file must pass it before a
 * restore touches the database. A restore also needs every other client gone and closes the
 * caller's own connection before the tool starts.
 */
#include "common/server_backup.h"

#include "common/private_files.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/server_secret.h"
#include "storage/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <libpq-fe.h>

namespace {

constexpr int kToolTimeoutMs = 30 * 60 * 1000;

QString toolPath(const char* name) {
    // Debian keeps the versioned tools here; the wrapper in /usr/bin picks the same ones.
    const QString versioned = QStringLiteral("/usr/lib/postgresql/15/bin/") + QString::fromLatin1(name);
    // Without the versioned tool the bare name is returned, which leaves the search to PATH.
    return QFileInfo(versioned).isExecutable() ? versioned : QString::fromLatin1(name);
}

struct ToolRun {
    // Stays -1 when the tool does not start, runs out of time or crashes, so callers need only
    // test for nonzero.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs one tool to its end and blocks the calling thread meanwhile, for up to thirty minutes after
// the start. Failures are reported in the result, not thrown, except that unreadable connection
// settings throw before anything starts.
ToolRun runTool(const char* name, const QStringList& args, const QString& conninfo) {
    QProcess p;
    p.setProcessEnvironment(serverToolEnvironment(conninfo));
    p.start(toolPath(name), args);
    ToolRun r;
    if (!p.waitForStarted(10000)) {
        r.err = QStringLiteral("无法启动 %1，请安装 postgresql-client-15。").arg(QString::fromLatin1(name));
        return r;
    }
    // Closing standard input gives a tool that asks for something end of file instead of letting
    // it wait for the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        p.waitForFinished(5000);
        r.err = QStringLiteral("%1 超时未完成。").arg(QString::fromLatin1(name));
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = withoutSecret(QString::fromUtf8(p.readAllStandardError()).trimmed(), conninfo);
    return r;
}

}  // namespace

// Builds the child's environment from the current one, overlaid with the settings in conninfo.
// Passing them this way keeps the password off the command line, where other users could see it in
// the process list.
QProcessEnvironment serverToolEnvironment(const QString& conninfo) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QByteArray info = conninfo.toUtf8();
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(info.constData(), &error);
    // Freed before the test because the parser allocates a message only on failure, and PQfreemem
    // accepts null.
    PQfreemem(error);
    if (!options)
        throw AppError(QStringLiteral("数据库服务器的连接设置有误，无法读懂。请检查 QINGHE_DB_URL 或 server.conf 中的连接设置。"));
    // Each setting goes to the variable libpq reads it from.
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val && o->envvar) env.insert(QString::fromLatin1(o->envvar), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    return env;
}

void checkServerDump(const QString& file) {
    if (!QFileInfo(file).isFile()) throw AppError(QStringLiteral("找不到备份文件：") + file);
    // Listing reads just the archive's table of contents, so no connection is given.
    const ToolRun r = runTool("pg_restore", {QStringLiteral("--list"), file}, QString());
    if (r.exitCode != 0)
        throw AppError(QStringLiteral("所选文件不是数据库服务器的备份文件（pg_dump 自定义格式），数据库未作改动：%1").arg(file));
    const QString listing = QString::fromUtf8(r.out);
    QStringList tables{QStringLiteral("qh_schema_version")};
    for (const schema::Table& t : schema::tables()) tables << t.name;
    for (const QString& t : tables) {
        // The spaces on both sides make the name match whole, and a "TABLE DATA" entry does not
        // count: the table's definition itself must be in the dump.
        const QRegularExpression entry(QStringLiteral(" TABLE public %1 ").arg(QRegularExpression::escape(t)));
        if (!entry.match(listing).hasMatch())
            throw AppError(QStringLiteral("所选备份不是本系统的数据库（缺少表 [%1]），数据库未作改动：%2").arg(t, file));
    }
    // A restore runs what the dump holds: only the kinds of object this system makes may be in
    // it (no triggers, rules, extensions or event triggers, no tables of other programs).
    static const QRegularExpression line(QStringLiteral(R"(^\d+; \d+ \d+ (.+?) (public|-) (\S+))"));
    static const QStringList kinds{QStringLiteral("TABLE"), QStringLiteral("TABLE DATA"), QStringLiteral("INDEX"),
                                   QStringLiteral("SEQUENCE"), QStringLiteral("SEQUENCE SET"),
                                   QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("DEFAULT"),
                                   QStringLiteral("CONSTRAINT"), QStringLiteral("DOMAIN"), QStringLiteral("FUNCTION"),
                                   QStringLiteral("AGGREGATE"), QStringLiteral("VIEW"), QStringLiteral("SCHEMA"),
                                   QStringLiteral("COMMENT"), QStringLiteral("ACL")};
    for (const QString& entry : listing.split(QLatin1Char('\n'))) {
        // Lines starting with a semicolon are the listing's header comments, not objects.
        if (entry.startsWith(QLatin1Char(';')) || entry.trimmed().isEmpty()) continue;
        // For example, "210; 1259 16400 TABLE DATA public abc me" yields the kind "TABLE DATA" and
        // the name "abc".
        const QRegularExpressionMatch m = line.match(entry);
        static const QStringList routines{QStringLiteral("qh_join"), QStringLiteral("qh_join2"),
                                          QStringLiteral("group_concat"), QStringLiteral("total"),
                                          QStringLiteral("round"), QStringLiteral("julianday"), QStringLiteral("typeof")};
        // Routines are listed with their argument types, so the name is cut at the bracket:
        // "round(double precision, integer)" becomes "round". A line that does not match leaves
        // both texts empty and is refused below.
        const QString kind = m.captured(1), name = m.captured(3).section(QLatin1Char('('), 0, 0);
        bool known = m.hasMatch() && kinds.contains(kind);
        // Covers both TABLE and TABLE DATA, so rows for a table outside the schema are refused as
        // well.
        if (kind.startsWith(QLatin1String("TABLE"))) known = known && tables.contains(name);
        if (kind == QLatin1String("FUNCTION") || kind == QLatin1String("AGGREGATE")) known = known && routines.contains(name);
        if (!known)
            throw AppError(QStringLiteral("所选备份中含有本系统不会建立的内容，为安全起见不予恢复，数据库未作改动：%1\n%2")
                               .arg(file, entry.trimmed()));
    }
}

void dumpServerDatabase(const QString& conninfo, const QString& target) {
    // The dump grows under a side name, so an earlier backup at the target survives until the new
    // one is complete and checked. A part left by an interrupted run is removed first.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    const ToolRun r = runTool("pg_dump", {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                          QStringLiteral("--file=") + part},
                              conninfo);
    if (r.exitCode != 0) {
        QFile::remove(part);
        throw AppError(QStringLiteral("无法备份服务器上的数据库。\n详细信息：") + r.err);
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    try {
        // Applies the same check as a restore, so a dump that could not be restored later fails
        // now, while the database still exists.
        checkServerDump(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    try {
        renameDurably(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

AutoBackupReport runServerAutoBackup(const QString& conninfo, const QString& backupDir, const QDate& today) {
    return runDailyBackup(backupDir, today, {}, [&](const QString& target) { dumpServerDatabase(conninfo, target); });
}

// Counts client connections to this database apart from our own; the server's background processes
// are left out because they do not block a restore.
int otherServerSessions(Connection& conn) {
    Statement st(conn, QStringLiteral("select count(*) from [pg_stat_activity] where [datname]=current_database() "
                                      "and [pid]<>pg_backend_pid() and [backend_type]='client backend'"));
    return int(st.scalar().toLongLong());
}

// The checks come first and leave conn open when they throw. Past them, the order is fixed: read
// the database name, close, restore.
void restoreServerDump(Connection& conn, const QString& conninfo, const QString& file) {
    checkServerDump(file);
    const int others = otherServerSessions(conn);
    if (others > 0)
        throw AppError(QStringLiteral("还有 %1 个工作站连接着服务器上的数据库，不能恢复。请其他工作站先退出本系统。").arg(others));
    // This workstation's own work tables hang on the database's types: its connection goes too.
    const QString dbname = QString::fromUtf8(PQdb(conn.serverHandle()));
    // The name had to be read from the handle before this. conn is not reopened here, whether the
    // restore succeeds or throws, so the caller must reconnect.
    conn.close();
    // Existing objects are dropped and rebuilt in a single transaction that stops at the first
    // error, so a failed restore rolls the drops back too. The message below relies on this.
    const ToolRun r = runTool("pg_restore", {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                             QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                                             QStringLiteral("--exit-on-error"),
                                             // the name only: the rest of the connection is in the environment
                                             QStringLiteral("--dbname=") + dbname, file},
                              conninfo);
    if (r.exitCode != 0)
        throw AppError(QStringLiteral("恢复失败，服务器上的数据库保持原样。\n详细信息：") + r.err);
}
