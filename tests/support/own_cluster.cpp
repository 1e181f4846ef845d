/*
 * Runs a throwaway PostgreSQL cluster by handing each life-cycle step to a shell script that works
 * on one folder under /tmp. Both constructors settle folder, port and password before they call
 * run(), which passes them to the script, and the connection strings are later built from the same
 * fields. A standby copies its primary's port and password and refers to the primary only while it
 * is being constructed.
 */
#include "support/own_cluster.h"

#include "storage/connection.h"
#include "storage/database_file.h"

#include <QProcess>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
std::atomic<int> serial{0};
}

QString OwnTestCluster::newFolder() {
    // A folder name of our own making, short enough for the socket's path.
    return QStringLiteral("/tmp/qh-own-pg-%1-%2").arg(::getpid()).arg(++serial);
}

OwnTestCluster::OwnTestCluster(StandbyOf standby) : port_(standby.primary.port_), password_(standby.primary.password_) {
    dir_ = newFolder();
    run("standby", standby.primary.dir_);
}

OwnTestCluster::OwnTestCluster(bool tcp, bool passwords) : tcp_(tcp) {
    dir_ = newFolder();
    // newFolder() has just raised serial, so n is this cluster's number. The first cluster of
    // process 1234 gets port 20000 + (16042 + 1) % 30000 = 36043; the range is 20000 to 49999.
    const int n = serial;
    // A port of this process's own among the unassigned ones.
    if (tcp_) port_ = 20000 + int((::getpid() * 13 + n) % 30000);
    // The throwaway cluster's superuser password, of this run's making.
    if (passwords) password_ = QStringLiteral("qh-own-%1-%2").arg(::getpid()).arg(n);
    run("start");
}

OwnTestCluster::~OwnTestCluster() { run("stop"); }

QString OwnTestCluster::conninfo(const QString& dbname) const {
    return conninfoAs(dbname, QStringLiteral("qinghe"), password_);
}

// A host that is a folder makes the client use the Unix socket there. Values are not quoted, so
// none may contain a space.
QString OwnTestCluster::conninfoAs(const QString& dbname, const QString& user, const QString& password) const {
    QString info = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(dir_).arg(port_).arg(user, dbname);
    if (!password.isEmpty()) info += QStringLiteral(" password=") + password;
    return info;
}

QString OwnTestCluster::tcpConninfo(const QString& dbname) const {
    QString info = QStringLiteral("host=127.0.0.1 port=%1 user=qinghe dbname=%2 connect_timeout=5").arg(port_).arg(dbname);
    if (!password_.isEmpty()) info += QStringLiteral(" password=") + password_;
    return info;
}

void OwnTestCluster::createDelivered(const QString& dbname) const {
    {
        Connection admin;
        // Keep dbname a plain lower-case identifier: PostgreSQL folds unquoted names, while
        // conninfo() passes it on as written.
        admin.openServer(conninfo(QStringLiteral("postgres")));
        // A name of the test's own: no input reaches this text.
        admin.exec(QStringLiteral("create database %1").arg(dbname));
    }
    Connection build;
    build.openServer(conninfo(dbname));
    createDeliveredServerDatabase(build);
}

void OwnTestCluster::restart() const { run("restart"); }
void OwnTestCluster::down() const { run("down"); }
void OwnTestCluster::up() const { run("up"); }
void OwnTestCluster::promote() const { run("promote"); }

void OwnTestCluster::run(const char* action, const QString& primary) const {
    const QString script = qEnvironmentVariable("QINGHE_TEST_SOURCE") + QStringLiteral("/tests/support/pg_cluster.sh");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (tcp_) env.insert(QStringLiteral("QINGHE_PG_PORT"), QString::number(port_));
    if (!password_.isEmpty()) env.insert(QStringLiteral("QINGHE_PG_PASSWORD"), password_);
    p.setProcessEnvironment(env);
    QStringList args{QString::fromLatin1(action), dir_};
    if (!primary.isEmpty()) args << primary;
    p.start(script, args);
    // waitForFinished() is also false when the script cannot be started or runs longer than two
    // minutes.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "own test cluster: %s %s failed\n", action, qPrintable(dir_));
        // No test can go on without its server; a failed stop, which comes from the destructor, is
        // only reported.
        if (qstrcmp(action, "stop") != 0) std::abort();
    }
}
