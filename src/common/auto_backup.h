#pragma once
// The automatic backup made when the program ends: a copy of the database file into the backup
// folder, one file per day ("home" + yymmdd + ".qhb"), then removal of copies older than 30 days.
// The caller closes the connection first. Nothing is reported to the operator and nothing throws.
#include <QDate>
#include <QString>

enum class BackupResult { Done, FolderUnavailable, CopyFailed, SourceMissing };

QString autoBackupFileName(const QDate& date);  // "home240305.qhb"

// The day's copy is replaced only once the new copy is complete; a failed copy leaves the old
// one. Old copies are removed only after a successful copy, so a run of failures never empties
// the folder. prunedCount, when given, receives the number of copies removed.
BackupResult runAutoBackup(const QString& dbPath, const QString& backupDir, const QDate& today,
                           int* prunedCount = nullptr);

// Removes every file directly in backupDir whose name ends in ".qhb" (any case) and whose
// modification date is earlier than today - 30 days. Files that cannot be removed are skipped.
// Returns the number removed.
int pruneAutoBackups(const QString& backupDir, const QDate& today);
