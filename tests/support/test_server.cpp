#include "support/test_server.h"

#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/statement.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "test server: %s\n", qPrintable(what));
    std::abort();
}

// Runs fixed administration text on the cluster's own database.
void admin(const QString& sql) {
    Connection conn;
    conn.openServer(testServerAdminConninfo(QStringLiteral("postgres")));
    conn.exec(sql);
}

// The tests' role: an ordinary one that owns the databases it works in.
const QString kTester = QStringLiteral("qh_tester");

// Its password, made by pg_cluster.sh beside the socket.
QString testerPassword() {
    static const QString password = [] {
        QFile f(qEnvironmentVariable("QINGHE_TEST_SERVER") + QStringLiteral("/tester.pw"));
        if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("the test cluster has no tester.pw"));
        return QString::fromLatin1(f.readAll()).trimmed();
    }();
    return password;
}

// The delivered database every test copies, made by the first test process that needs it. The
// others wait for it on a lock of the cluster's own database; it is built under another name
// and renamed when complete, so no test copies half a template.
const QString kTemplate = QStringLiteral("qh_template");

void ensureTemplate() {
    static bool ready = false;
    if (ready) return;
    Connection lock;
    lock.openServer(testServerAdminConninfo(QStringLiteral("postgres")));
    lock.exec(QStringLiteral("select pg_advisory_lock(1)"));
    Statement has(lock, QStringLiteral("select count(*) from [pg_database] where [datname]=:n"));
    has.bind(QStringLiteral("n"), kTemplate);
    if (has.scalar().toLongLong() == 0) {
        lock.exec(QStringLiteral("drop database if exists qh_template_build"));
        // Built by the tests' role, so that what it holds is that role's own.
        lock.exec(QStringLiteral("create database qh_template_build owner %1").arg(kTester));
        {
            Connection build;
            build.openServer(testServerConninfo(QStringLiteral("qh_template_build")));
            createDeliveredServerDatabase(build);
        }
        lock.exec(QStringLiteral("alter database qh_template_build rename to qh_template"));
    }
    lock.exec(QStringLiteral("select pg_advisory_unlock(1)"));
    ready = true;
}

}  // namespace

bool testsOnServer() { return !qEnvironmentVariable("QINGHE_TEST_SERVER").isEmpty(); }

QString testServerConninfo(const QString& dbname) {
    const QString socketDir = qEnvironmentVariable("QINGHE_TEST_SERVER");
    if (socketDir.isEmpty()) fail(QStringLiteral("QINGHE_TEST_SERVER is not set"));
    // Our own names: a folder of the test run's making and a database name of our own.
    return QStringLiteral("host=%1 user=%2 password=%3 dbname=%4").arg(socketDir, kTester, testerPassword(), dbname);
}

QString testServerAdminConninfo(const QString& dbname) {
    const QString socketDir = qEnvironmentVariable("QINGHE_TEST_SERVER");
    if (socketDir.isEmpty()) fail(QStringLiteral("QINGHE_TEST_SERVER is not set"));
    return QStringLiteral("host=%1 user=qinghe dbname=%2").arg(socketDir, dbname);
}

ServerTestDatabase::ServerTestDatabase(bool delivered) {
    static std::atomic<int> serial{0};
    name_ = QStringLiteral("qh_t%1_%2").arg(::getpid()).arg(++serial);
    try {
        if (delivered) ensureTemplate();
        // Names of our own making: no input reaches this text.
        admin(QStringLiteral("drop database if exists %1").arg(name_));
        admin(delivered ? QStringLiteral("create database %1 owner %2 template %3").arg(name_, kTester, kTemplate)
                        : QStringLiteral("create database %1 owner %2").arg(name_, kTester));
    } catch (const AppError& e) {
        fail(e.message());
    }
}

ServerTestDatabase::~ServerTestDatabase() {
    try {
        admin(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    } catch (const AppError& e) {
        std::fprintf(stderr, "test server: %s\n", qPrintable(e.message()));
    }
}

QString ServerTestDatabase::conninfo() const { return testServerConninfo(name_); }
