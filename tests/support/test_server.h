#pragma once
// The tests that run on both engines: with QINGHE_TEST_SERVER set (the socket folder of the test
// run's own cluster, pg_cluster.sh) they run against the database server instead of the file. A test told to use the server that cannot
// reach it fails.
#include <QString>

bool testsOnServer();

// A database of its own on the test server, dropped (with any connection still on it) when
// the object goes. `delivered` gives it the delivered schema and rows (copied from a template
// database made once per cluster), else it is empty.
class ServerTestDatabase {
public:
    explicit ServerTestDatabase(bool delivered);
    ~ServerTestDatabase();
    ServerTestDatabase(const ServerTestDatabase&) = delete;
    ServerTestDatabase& operator=(const ServerTestDatabase&) = delete;

    const QString& name() const { return name_; }
    QString conninfo() const;

private:
    QString name_;
};

// The connection string of a database on the test server, as the tests' ordinary role (with its
// password), and as the cluster's superuser, for the tests' own administration only.
QString testServerConninfo(const QString& dbname);
QString testServerAdminConninfo(const QString& dbname);

// At the head of a test of what only the file engine does or shows (its query plans, its text of
// a number, several programs on one file); `why` says which.
#define SKIP_ON_SERVER(why)                             \
    do {                                                \
        if (testsOnServer()) GTEST_SKIP() << (why);     \
    } while (0)
