#include "common/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& testingDir() {
    static QString dir;
    return dir;
}

QString besideProgram(const QString& relative) { return QDir(executableDir()).filePath(relative); }
}  // namespace

QString executableDir() {
    const QString& fixed = testingDir();
    return fixed.isEmpty() ? QCoreApplication::applicationDirPath() : fixed;
}

void setExecutableDirForTesting(const QString& dir) { testingDir() = dir; }

QString databasePath() { return besideProgram(QStringLiteral("data/home.qhd")); }
QString compactWorkPath() { return besideProgram(QStringLiteral("data/home1.qhd")); }
QString iniPath() { return besideProgram(QStringLiteral("qinghe.INI")); }
QString readmePath() { return besideProgram(QStringLiteral("readme.htm")); }

QString backupDir() {
    const QString fromEnvironment = qEnvironmentVariable("QINGHE_BACKUP_DIR");
    return fromEnvironment.isEmpty() ? QDir::homePath() + QStringLiteral("/qhbak") : fromEnvironment;
}
