/*
 * Works out file locations from three inputs: an explicit database path, environment variables and
 * the executable's folder. The first two are process-wide or environment state read afresh on each
 * call, so a path fetched before setDatabasePathOverride() may differ from one fetched after it.
 * dataBesideProgram() is the central decision: the data folder, the INI file and the office
 * folders all follow it. Apart from checking whether files exist or are writable, nothing here
 * touches the disk, and no folder is created.
 */
#include "common/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Held inside a function so that it is constructed on first use, whatever the order in which other
// static objects start.
QString& testingDir() {
    static QString dir;
    return dir;
}
QString& databaseOverride() {
    static QString path;
    return path;
}

QString besideProgram(const QString& relative) { return QDir(executableDir()).filePath(relative); }

bool isSystemProgramFolder(const QString& dir) {
    // Cleaning removes trailing slashes and "..", so "/usr/bin/../lib/" is tested as "/usr/lib".
    // The slash in the "/usr/" prefix keeps a folder such as "/usrdata" from matching.
    const QString clean = QDir::cleanPath(dir);
    return clean == QLatin1String("/usr") || clean.startsWith(QLatin1String("/usr/")) ||
           clean == QLatin1String("/bin") || clean == QLatin1String("/sbin");
}

QString userDataDir() {
    // GenericDataLocation follows $XDG_DATA_HOME, else ~/.local/share.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("qinghe"));
}
}  // namespace

QString executableDir() {
    const QString& fixed = testingDir();
    return fixed.isEmpty() ? QCoreApplication::applicationDirPath() : fixed;
}

void setExecutableDirForTesting(const QString& dir) { testingDir() = dir; }

bool dataBesideProgram() {
    // An explicit choice rules out the program's folder even when that is writable. iniPath() and
    // officeFolder() ask here too, so the INI file and the office folders move along with the
    // chosen data folder.
    if (!databaseOverride().isEmpty() || !qEnvironmentVariableIsEmpty("QINGHE_DATA_DIR")) return false;
    const QString dir = executableDir();
    return !isSystemProgramFolder(dir) && QFileInfo(dir).isWritable();
}

void setDatabasePathOverride(const QString& path) {
    // Made absolute once, when set, so a later change of the working directory cannot point it at
    // another file.
    databaseOverride() = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool databasePathOverridden() { return !databaseOverride().isEmpty(); }

QString dataDir() {
    if (!databaseOverride().isEmpty()) return QFileInfo(databaseOverride()).absolutePath();
    const QString chosen = qEnvironmentVariable("QINGHE_DATA_DIR");
    if (!chosen.isEmpty()) return QDir::cleanPath(QDir(chosen).absolutePath());
    return dataBesideProgram() ? besideProgram(QStringLiteral("data")) : userDataDir();
}

QString databasePath() {
    if (!databaseOverride().isEmpty()) return databaseOverride();
    return QDir(dataDir()).filePath(QStringLiteral("home.qhd"));
}

QString compactWorkPath() { return QDir(dataDir()).filePath(QStringLiteral("home1.qhd")); }

QString iniPath() {
    // Beside the program means next to the executable itself, not in its "data" subfolder where
    // the database is.
    return dataBesideProgram() ? besideProgram(QStringLiteral("qinghe.INI"))
                               : QDir(dataDir()).filePath(QStringLiteral("qinghe.INI"));
}

QString readmePath() {
    const QString beside = besideProgram(QStringLiteral("readme.htm"));
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir::cleanPath(besideProgram(QStringLiteral("../share/qinghe/readme.htm")));
    // When neither copy exists the path beside the program is returned, so the result is not proof
    // that the file is there.
    return QFileInfo::exists(installed) ? installed : beside;
}

QString officeFolder(const QString& name) {
    return dataBesideProgram() ? besideProgram(name) : QDir(dataDir()).filePath(name);
}

QString backupDir() {
    const QString fromEnvironment = qEnvironmentVariable("QINGHE_BACKUP_DIR");
    return fromEnvironment.isEmpty() ? QDir::homePath() + QStringLiteral("/qhbak") : fromEnvironment;
}
