#pragma once
// The file work behind the four maintenance windows: a manual backup of the database file, a
// restore from a backup, compaction into a fresh file and the clearing of the business records.
// On the database server the same windows dump, restore, vacuum and clear the server's database.
//
// Every operation leaves the working database usable: a backup or restore candidate is written
// and checked completely before it replaces anything, the file in use stays in place until its
// replacement is, and the connection is reopened on whichever file is then the database.
// After the connection has been closed and reopened, or tables have been emptied, the
// after-change hook runs (the main window resets its dashboard there).
#include "common/database_copy.h"
#include "common/money.h"
#include "common/outcome.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TzavuriDMForm;

// The message the compaction gives for every failure.
inline const QString kCompactFailedMessage =
    QStringLiteral("压缩失败,可能是其它程序也打开了此数据库，请退出其它程序后再试。");

// The folder a manual backup goes to unless the operator chooses another: `backup` beside the
// program.
QString defaultBackupFolder();
// A mounted disk the backup window may propose: its mount point and whether it can be written.
struct BackupVolume {
    QString root;
    bool writable = false;
};
// The disks mounted now (QStorageInfo).
std::vector<BackupVolume> mountedBackupVolumes();
// The folder the backup window proposes: a writable removable disk (a USB stick, mounted under
// /media or /run/media) when one is plugged in, since a copy on the database's own disk is lost
// with it; else defaultBackupFolder().
QString proposedBackupFolder(const std::vector<BackupVolume>& volumes);
// What a manual backup says when done: where it wrote, and, when the copy is on the database's
// own disk, that it should be copied elsewhere as well.
QString backupDoneText(const QString& backupFile, const QString& databaseFile);
// The backup file in a folder: <folder>/home.qhb.
QString backupFileIn(const QString& folder);

// Removes what a killed compaction or restore left in the database's folder: the work file
// home1.qhd and restore candidates. Called at start-up, before the database is opened.
void removeLeftoverWorkFiles(const QString& dbPath);
// After the database file has opened: the file a restore replaced, kept beside it as <name>.keep
// until the restored one worked, is no longer needed (a restore killed at its very end leaves it).
// While the database does not open the copy stays: it may be the only sound one.
void removeReplacedCopy(const QString& dbPath);

// The tables the clearing empties, in the order it empties them.
const QStringList& clearedTables();

// The path boxes of the backup and restore windows, which a refusal focuses.
enum class BackupField { Folder, File };

class DatabaseMaintenance : public QObject {
    Q_OBJECT
public:
    // dbPath and key: the database file of the data module's connection and its key.
    DatabaseMaintenance(TzavuriDMForm& dm, QString dbPath, QByteArray key, QObject* parent = nullptr);

    const QString& databasePath() const { return dbPath_; }
    QString compactWorkPath() const;  // home1.qhd beside the database file

    // Writes a sound copy of the database to <folder>/home.qhb (common/database_copy.h). The
    // connection stays open. A copy that fails leaves an older home.qhb there as it was. A folder
    // that does not exist is refused, except the default backup folder, which is made.
    Outcome backup(const QString& folderText);
    // Puts the named backup in place of the database file and reopens the connection on it.
    Outcome restore(const QString& fileText);
    // Rewrites the database into home1.qhd, checks it (quick_check, version, rows per table),
    // puts it in place of home.qhd and reopens. progress, when given, hears the share done.
    Outcome compact(const CopyProgress& progress = {});
    // Empties clearedTables() in one transaction.
    Outcome clear();

private:
    void reopen();
    void changed();
    // The restored database records that it was put in place; `said` is added to the message.
    Outcome restored(const QString& source, const Money& before, const QString& said);
    // The same on the database server (server_maintenance.cpp): pg_dump, a checked pg_restore
    // refused while other workstations are connected, VACUUM ANALYZE; the clearing is the file's,
    // refused while othersOnServer() says why.
    Outcome backupOnServer(const QString& folder);
    Outcome restoreOnServer(const QString& file);
    Outcome compactOnServer();
    QString othersOnServer();

    TzavuriDMForm& dm_;
    QString dbPath_;
    QByteArray key_;
};
