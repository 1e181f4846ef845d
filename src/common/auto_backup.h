#pragma once
// The automatic backup made when the program ends (and by `qinghe-admin backup --auto`): a sound
// copy of the database into the backup folder, one file per day ("home" + yymmdd + ".qhb"), then
// removal of copies older than 30 days. The copy is a consistent snapshot, checked before it
// replaces the day's earlier copy (common/database_copy.h). Nothing throws.
#include "common/database_copy.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

enum class BackupResult { Done, FolderUnavailable, CopyFailed, SourceMissing };

struct AutoBackupReport {
    BackupResult result = BackupResult::CopyFailed;
    QString file;     // the day's copy
    QString message;  // why it failed, in Chinese; empty when done
    int pruned = 0;   // copies removed
};

QString autoBackupFileName(const QDate& date);  // "home240305.qhb"

// The backup folder is made (mode 0700, and an existing one of this user is closed to others)
// when missing. A failed copy leaves the day's earlier copy, and removes no old copy, so a run
// of failures never empties the folder.
AutoBackupReport runAutoBackup(const QString& dbPath, const QByteArray& key, const QString& backupDir,
                               const QDate& today);

// The backup at the program's exit: the same, but the copy is the file's bytes taken under a read
// transaction and compared with the file (snapshotDatabaseFile), at about the speed of a plain
// copy; every page of a copy is checked by the nightly `backup --auto`. `progress` hears the share
// done.
AutoBackupReport runExitBackup(const QString& dbPath, const QByteArray& key, const QString& backupDir,
                               const QDate& today, const CopyProgress& progress = {});

// The same frame for any way of copying: makes the folder, ends as SourceMissing when `missing`
// gives a reason, runs `copy` into the day's file of that name (an AppError from it is a failed
// copy), then prunes.
AutoBackupReport runDailyBackup(const QString& backupDir, const QString& fileName, const QDate& today,
                                const std::function<QString()>& missing,
                                const std::function<void(const QString& target)>& copy);

// Removes every file directly in backupDir whose name ends in ".qhb" or ".pgdump" (any case) and whose
// modification date is earlier than today - 30 days, and parts of copies cut off half-way
// ("home….part", unchanged for an hour). Files that cannot be removed are skipped.
// Returns the number of copies removed.
int pruneAutoBackups(const QString& backupDir, const QDate& today);
