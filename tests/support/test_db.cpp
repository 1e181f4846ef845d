/*
 * Provides databases that a test may change freely: on the file engine a copy of a template built
 * once per process, on the server a ServerTestDatabase. The constructors choose by
 * testsOnServer(); afterwards a non-null server records the choice, and openAnother and
 * sharedTable go by it. A template that cannot be built or copied aborts the process.
 */
#include "support/test_db.h"

#include "storage/database_file.h"
#include "storage/errors.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

const QByteArray kTestDbKey = "qh-test-key-01";

QString templateDatabasePath() {
    // Made on first use and kept until the process ends.
    static QTemporaryDir* dir = nullptr;
    static QString path;
    if (path.isEmpty()) {
        dir = new QTemporaryDir;
        if (!dir->isValid()) {
            std::fprintf(stderr, "cannot create a temporary folder for the test database\n");
            std::abort();
        }
        const QString candidate = dir->filePath(QStringLiteral("template.qhd"));
        try {
            createDeliveredDatabase(candidate, kTestDbKey);
        } catch (const AppError& e) {
            std::fprintf(stderr, "cannot create the test database: %s\n", e.what());
            std::abort();
        }
        // Set only after the build has succeeded, because a non-empty path is what marks the
        // template as ready.
        path = candidate;
        std::atexit([] { delete dir; });
    }
    return path;
}

QString freshDatabaseCopy(const QTemporaryDir& dir) {
    const QString target = dir.filePath(QStringLiteral("home.qhd"));
    // QFile::copy does not overwrite, so a copy already in the folder would make it fail.
    QFile::remove(target);
    if (!QFile::copy(templateDatabasePath(), target)) {
        std::fprintf(stderr, "cannot copy the test database to %s\n", qPrintable(target));
        std::abort();
    }
    // QFile::copy carries over the template's permissions; the copy has to be writable whatever
    // those are.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

TestConnection::TestConnection() {
    if (testsOnServer()) {
        server = std::make_unique<ServerTestDatabase>(true);
        conn.openServer(server->conninfo());
        return;
    }
    path = freshDatabaseCopy(dir);
    conn.open(path, kTestDbKey);
}

TestDatabase::TestDatabase() : dm(std::make_unique<TzavuriDMForm>()) {
    if (testsOnServer()) {
        server = std::make_unique<ServerTestDatabase>(true);
        dm->openServer(server->conninfo());
        return;
    }
    path = freshDatabaseCopy(dir);
    dm->openDatabase(path, key);
}

TestDatabase::~TestDatabase() {
    // The module lets go of the database before the members that drop it or delete its folder are
    // destroyed.
    if (dm) dm->closeDatabase();
    dm.reset();
}

void TestDatabase::openAnother(TzavuriDMForm& other) const {
    if (server) other.openServer(server->conninfo());
    else other.openDatabase(path, key);
}

void TestDatabase::openAnother(Connection& other) const {
    if (server) other.openServer(server->conninfo());
    else other.open(path, key);
}

QString TestDatabase::sharedTable(const QString& table) const {
    return (server ? QStringLiteral("[public].[") : QStringLiteral("[main].[")) + table + QLatin1Char(']');
}
