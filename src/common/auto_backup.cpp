#include "common/auto_backup.h"

#include "common/dates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

const QString kBackupSuffix = QStringLiteral(".qhb");
constexpr int kKeepDays = 30;

// Copies source to target through a temporary file in the target's folder that is renamed over
// the target only when complete and flushed to disk.
bool copyReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (in.error() != QFileDevice::NoError || !out.flush() || ::fsync(out.handle()) != 0) {
        out.cancelWriting();
    }
    return out.commit();
}

}  // namespace

QString autoBackupFileName(const QDate& date) {
    return QStringLiteral("home") + yymmdd(date) + kBackupSuffix;
}

BackupResult runAutoBackup(const QString& dbPath, const QString& backupDir, const QDate& today,
                           int* prunedCount) {
    if (prunedCount) *prunedCount = 0;
    if (!QDir().mkpath(backupDir) || !QFileInfo(backupDir).isDir()) return BackupResult::FolderUnavailable;
    if (!QFileInfo(dbPath).isFile()) return BackupResult::SourceMissing;
    if (!copyReplacing(dbPath, QDir(backupDir).filePath(autoBackupFileName(today))))
        return BackupResult::CopyFailed;
    const int pruned = pruneAutoBackups(backupDir, today);
    if (prunedCount) *prunedCount = pruned;
    return BackupResult::Done;
}

int pruneAutoBackups(const QString& backupDir, const QDate& today) {
    const QDate oldestKept = today.addDays(-kKeepDays);
    int removed = 0;
    const auto entries = QDir(backupDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries) {
        if (!info.fileName().endsWith(kBackupSuffix, Qt::CaseInsensitive)) continue;
        if (info.fileTime(QFileDevice::FileModificationTime).date() >= oldestKept) continue;
        if (QFile::remove(info.absoluteFilePath())) ++removed;
    }
    return removed;
}
