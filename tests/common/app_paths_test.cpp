#include "common/app_paths.h"

#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AppPaths, FilesBesideTheProgram) {
    setExecutableDirForTesting(QStringLiteral("/opt/qinghe"));
    EXPECT_EQ(executableDir(), QStringLiteral("/opt/qinghe"));
    EXPECT_EQ(databasePath(), QStringLiteral("/opt/qinghe/data/home.qhd"));
    EXPECT_EQ(compactWorkPath(), QStringLiteral("/opt/qinghe/data/home1.qhd"));
    EXPECT_EQ(iniPath(), QStringLiteral("/opt/qinghe/qinghe.INI"));
    EXPECT_EQ(readmePath(), QStringLiteral("/opt/qinghe/readme.htm"));
    setExecutableDirForTesting(QString());
}

TEST(AppPaths, ProgramFolderDoesNotFollowTheWorkingDirectory) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString dir = executableDir();
    const QString db = databasePath();
    QDir::setCurrent(before);
    EXPECT_EQ(dir, QCoreApplication::applicationDirPath());
    EXPECT_NE(QDir(dir).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
    EXPECT_EQ(db, QCoreApplication::applicationDirPath() + QStringLiteral("/data/home.qhd"));
}

TEST(AppPaths, BackupFolderFromEnvironmentOrHome) {
    const QByteArray saved = qgetenv("QINGHE_BACKUP_DIR");
    qputenv("QINGHE_BACKUP_DIR", "/srv/qhbak");
    EXPECT_EQ(backupDir(), QStringLiteral("/srv/qhbak"));
    qunsetenv("QINGHE_BACKUP_DIR");
    EXPECT_EQ(backupDir(), QDir::homePath() + QStringLiteral("/qhbak"));
    qputenv("QINGHE_BACKUP_DIR", "");
    EXPECT_EQ(backupDir(), QDir::homePath() + QStringLiteral("/qhbak"));
    if (saved.isEmpty()) qunsetenv("QINGHE_BACKUP_DIR");
    else qputenv("QINGHE_BACKUP_DIR", saved);
}
