#pragma once
// A fresh delivered database for each test. The delivered file is built once per test process
// in a temporary folder; every test gets its own copy of it.
#include "storage/zavuriDM.h"
#include "support/test_server.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The key of the test databases.
extern const QByteArray kTestDbKey;

// Path of the delivered database made once per process (do not write to it).
QString templateDatabasePath();

// Copies the delivered database into `dir` as "home.qhd" and returns its path.
QString freshDatabaseCopy(const QTemporaryDir& dir);

// A fresh copy on a bare connection, for tests below the data module. With the tests on the
// server (testsOnServer()) a fresh database there instead; `path` is then empty.
struct TestConnection {
    TestConnection();

    QTemporaryDir dir;
    std::unique_ptr<ServerTestDatabase> server;
    QString path;
    Connection conn;
};

// A fresh copy, opened by its own data module.
struct TestDatabase {
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QTemporaryDir dir;
    std::unique_ptr<ServerTestDatabase> server;  // with the tests on the server
    QString path;
    QByteArray key = kTestDbKey;
    std::unique_ptr<TzavuriDMForm> dm;

    Connection& conn() const { return dm->mainADOC; }
    // Opens the same database (file or server database) with another data module or connection:
    // another counter of the office.
    void openAnother(TzavuriDMForm& other) const;
    void openAnother(Connection& other) const;
    // The shared table of that name, past the connection's private work table of that name.
    QString sharedTable(const QString& table) const;
};
