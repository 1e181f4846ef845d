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
        path = candidate;
        std::atexit([] { delete dir; });
    }
    return path;
}

QString freshDatabaseCopy(const QTemporaryDir& dir) {
    const QString target = dir.filePath(QStringLiteral("home.qhd"));
    QFile::remove(target);
    if (!QFile::copy(templateDatabasePath(), target)) {
        std::fprintf(stderr, "cannot copy the test database to %s\n", qPrintable(target));
        std::abort();
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

TestConnection::TestConnection() : path(freshDatabaseCopy(dir)) { conn.open(path, kTestDbKey); }

TestDatabase::TestDatabase() : path(freshDatabaseCopy(dir)), dm(std::make_unique<TzavuriDMForm>()) {
    dm->openDatabase(path, key);
}

TestDatabase::~TestDatabase() {
    if (dm) dm->closeDatabase();
}
