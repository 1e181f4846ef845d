/*
 * Makes one backup copy per day and thins out old ones. The two entry points differ only in the
 * copy routine they hand to runDailyBackup, which works in a fixed order: folder, source check,
 * copy, pruning. Each step that throws an AppError or finds the source missing ends the run with
 * its own result and message, so pruning is reached only after a finished copy.
 */
#include "common/auto_backup.h"

#include "common/database_copy.h"
#include "common/dates.h"
#include "common/private_files.h"
#include "storage/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kBackupSuffix = QStringLiteral(".qhb");
const QString kServerBackupSuffix = QStringLiteral(".pgdump");  // common/server_backup.h
const QString kPartSuffix = QStringLiteral(".part");
constexpr int kKeepDays = 30;

}  // namespace

QString autoBackupFileName(const QDate& date) {
    // The name depends on the date alone, so a second run on the same day targets the same file.
    return QStringLiteral("home") + yymmdd(date) + kBackupSuffix;
}

AutoBackupReport runDailyBackup(const QString& backupDir, const QString& fileName, const QDate& today,
                                const std::function<QString()>& missing,
                                const std::function<void(const QString& target)>& copy) {
    AutoBackupReport report;
    report.file = QDir(backupDir).filePath(fileName);
    try {
        makePrivateFolder(backupDir, true);
    } catch (const AppError& e) {
        report.result = BackupResult::FolderUnavailable;
        report.message = e.message();
        return report;
    }
    // An empty function skips the check; otherwise an empty text from it means the source is
    // there.
    if (missing) {
        report.message = missing();
        if (!report.message.isEmpty()) {
            report.result = BackupResult::SourceMissing;
            return report;
        }
    }
    try {
        copy(report.file);
    } catch (const AppError& e) {
        report.result = BackupResult::CopyFailed;
        report.message = e.message();
        return report;
    }
    report.result = BackupResult::Done;
    report.pruned = pruneAutoBackups(backupDir, today);
    return report;
}

static QString missingFile(const QString& dbPath) {
    return QFileInfo(dbPath).isFile() ? QString() : QStringLiteral("找不到数据库文件：") + dbPath;
}

AutoBackupReport runAutoBackup(const QString& dbPath, const QByteArray& key, const QString& backupDir,
                               const QDate& today) {
    // The lambdas hold references to the parameters, which is sound because runDailyBackup calls
    // them before it returns and keeps neither.
    return runDailyBackup(
        backupDir, autoBackupFileName(today), today, [&] { return missingFile(dbPath); },
        [&](const QString& target) { backupDatabaseFile(dbPath, key, target); });
}

AutoBackupReport runExitBackup(const QString& dbPath, const QByteArray& key, const QString& backupDir,
                               const QDate& today, const CopyProgress& progress) {
    return runDailyBackup(
        backupDir, autoBackupFileName(today), today, [&] { return missingFile(dbPath); },
        [&](const QString& target) { snapshotDatabaseFile(dbPath, key, target, progress); });
}

int pruneAutoBackups(const QString& backupDir, const QDate& today) {
    // With today at 2024-03-31 this is 2024-03-01: a copy modified that day stays, one from
    // 2024-02-29 goes.
    const QDate oldestKept = today.addDays(-kKeepDays);
    int removed = 0;
    // Both loops walk this one listing; subfolders are not entered.
    const auto entries = QDir(backupDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    // A copy cut off half-way (the program was killed) leaves its part behind; one that has not
    // changed for an hour belongs to no backup still running.
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& info : entries) {
        if (info.fileName().startsWith(QStringLiteral("home")) && info.fileName().endsWith(kPartSuffix) &&
            info.fileTime(QFileDevice::FileModificationTime) < stale)
            QFile::remove(info.absoluteFilePath());
    }
    // Age comes from the modification time, not from the date in the name. Server dumps are pruned
    // by the same rule, and no "home" prefix is required here, unlike for the parts above.
    for (const QFileInfo& info : entries) {
        if (!info.fileName().endsWith(kBackupSuffix, Qt::CaseInsensitive) &&
            !info.fileName().endsWith(kServerBackupSuffix, Qt::CaseInsensitive))
            continue;
        if (info.fileTime(QFileDevice::FileModificationTime).date() >= oldestKept) continue;
        if (QFile::remove(info.absoluteFilePath())) ++removed;
    }
    return removed;
}
