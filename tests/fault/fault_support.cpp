/*
 * Starts the built programs as child processes and reads back the databases they leave. A test
 * takes a path and variables from program and environment, then lets run finish the process or
 * runAndKill cut it short; timeRun puts a clock around run to give the span from which kill
 * moments are chosen. Afterwards inspect finds the key and passes it to inspectWithKey, which
 * opens the file in the test process.
 */
#include "fault_support.h"

#include "common/db_key.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace fault {

QString program(const QString& name) {
    QString bin = qEnvironmentVariable("QINGHE_TEST_BINARIES");
    // Without the variable the programs are looked for one folder above the test binary;
    // applicationDirPath needs a QCoreApplication to exist by then.
    if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    return bin + QLatin1Char('/') + name;
}

QProcessEnvironment environment(const QString& backupDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QINGHE_DB_KEY"));
    env.insert(QStringLiteral("QINGHE_BACKUP_DIR"), backupDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

Run run(const QString& exe, const QStringList& args, const QProcessEnvironment& env, const QByteArray& input) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, args);
    EXPECT_TRUE(p.waitForStarted()) << exe.toStdString();
    if (!input.isEmpty()) p.write(input);
    // Closing the channel gives the child an end of input, so one that reads standard input does
    // not wait until the timeout.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(240000));
    // A crashed child yields -1, which no expected exit code in these tests equals.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

bool runAndKill(const QString& exe, const QStringList& args, const QProcessEnvironment& env, int delayMs) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // The clock starts before the process does, as in timeRun, so a delay and a measured whole run
    // count from the same point.
    clock.start();
    p.start(exe, args);
    EXPECT_TRUE(p.waitForStarted()) << exe.toStdString();
    const qint64 left = delayMs - clock.elapsed();
    if (left > 0 && p.waitForFinished(int(left))) return false;
    // Covers a child that ended or did not start. Its process id would be 0, and kill with 0
    // signals the caller's whole process group, the test included.
    if (p.state() == QProcess::NotRunning) return false;
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(30000);
    // If the child ended by itself just before the signal arrived, this is a normal exit and the
    // kill does not count.
    return p.exitStatus() == QProcess::CrashExit;
}

int timeRun(const QString& exe, const QStringList& args, const QProcessEnvironment& env) {
    QElapsedTimer clock;
    clock.start();
    const Run r = run(exe, args, env);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return int(clock.elapsed());
}

FileState inspectWithKey(const QString& dbPath, const QByteArray& key) {
    FileState state;
    try {
        Connection conn;
        conn.open(dbPath, key);
        // Set once open has returned, so an error thrown by a later query leaves `opens` true,
        // with `error` filled and `houses` still -1.
        state.opens = true;
        QStringList report;
        Statement check(conn, QStringLiteral("PRAGMA integrity_check"));
        while (check.step()) report << check.value(0).toString();
        // A sound file gives the single row "ok"; damage gives other rows, and the joined text
        // then differs from "ok".
        state.integrity = report.join(QLatin1Char('\n'));
        state.houses = Statement(conn, QStringLiteral("select count(*) from [房屋信息]")).scalar().toLongLong();
    } catch (const AppError& e) {
        state.error = e.message();
    }
    return state;
}

FileState inspect(const QString& dbPath) {
    QByteArray key;
    try {
        key = resolveDatabaseKey(dbPath);
    } catch (const AppError& e) {
        FileState state;
        state.error = e.message();
        return state;
    }
    return inspectWithKey(dbPath, key);
}

// Unlike inspectWithKey this lets an AppError through to the caller, where the test framework
// reports it as a failure.
qint64 count(const QString& dbPath, const QByteArray& key, const QString& sql) {
    Connection conn;
    conn.open(dbPath, key);
    return Statement(conn, sql).scalar().toLongLong();
}

}  // namespace fault
