#pragma once
// Backups of a database on the database server: pg_dump's custom format, one file a day in the
// backup folder ("home" + yymmdd + ".qhb", the same name and 30-day retention as the file's
// copies), and restores that check the dump before anything is changed.
//
// pg_dump and pg_restore are given the connection through their environment (PGHOST, PGUSER,
// PGPASSWORD, …), never on their command line, where any user of the machine could read it.
#include "common/auto_backup.h"

#include <QDate>
#include <QProcessEnvironment>
#include <QString>

class Connection;

// The environment of a pg_dump or pg_restore for that connection string.
QProcessEnvironment serverToolEnvironment(const QString& conninfo);

// Dumps the database into `target` (written under a temporary name beside it, checked, then
// renamed over it). Throws AppError; an earlier file at `target` then stays as it was.
void dumpServerDatabase(const QString& conninfo, const QString& target);

// The daily backup on the server, as runAutoBackup does it for the file.
AutoBackupReport runServerAutoBackup(const QString& conninfo, const QString& backupDir, const QDate& today);

// Throws AppError unless `file` is a pg_dump custom-format file of this system (every table of
// the schema and the version table in it).
void checkServerDump(const QString& file);

// Workstations other than this connection that have the database open.
int otherServerSessions(Connection& conn);

// Restores a checked dump into the database of `conn`, in one transaction of pg_restore's; `conn`
// is closed first (the caller opens it again). Refused (AppError, nothing changed, `conn` left
// open) for a dump that is not this system's or while another workstation is connected.
void restoreServerDump(Connection& conn, const QString& conninfo, const QString& file);
