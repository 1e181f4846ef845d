#pragma once
// Backups of a database on the database server: pg_dump's custom format sealed with the database
// key (common/sealed_backup.h), one file a day in the backup folder ("home" + yymmdd + ".pgdump",
// beside the local copies and never in their name, kept 30 days like them), mode 0600, and
// restores that check the dump before anything is changed. A dump an earlier version wrote
// unsealed is still restored.
// pg_dump and pg_restore are given the connection through their environment
// (storage/server_tool_environment.h).
#include "common/auto_backup.h"
#include "storage/server_tool_environment.h"

#include <QDate>
#include <QString>

class Connection;

QString serverBackupFileName(const QDate& date);    // "home240305.pgdump"
QString serverBackupFileIn(const QString& folder);  // <folder>/home.pgdump, the backup window's file

// Dumps the database into `target`, sealed with the key as pg_dump writes it (under a temporary
// name beside it, checked as a restore checks it, then renamed over it). Throws AppError; an
// earlier file at `target` then stays as it was.
void dumpServerDatabase(const QString& conninfo, const QByteArray& key, const QString& target);

// The daily backup on the server, as runAutoBackup does it for the file.
AutoBackupReport runServerAutoBackup(const QString& conninfo, const QByteArray& key, const QString& backupDir,
                                     const QDate& today);

// Throws AppError unless `file` is a backup of this system sealed with the key (or an unsealed
// one of an earlier version): a pg_dump custom-format file with every table of the schema and
// the version table in it, and nothing this system does not make.
void checkServerDump(const QString& file, const QByteArray& key);

// Restores a checked dump into the database of `conn`, in one transaction of pg_restore's; `conn`
// is closed first (the caller opens it again). Refused (AppError, nothing changed, `conn` left
// open) for a dump that is not this system's or while another workstation is connected.
void restoreServerDump(Connection& conn, const QString& conninfo, const QByteArray& key, const QString& file);
