#pragma once
// Where the program's files are. Everything is found from the folder of the executable itself,
// never from the current working directory.
//
// The office's data (database, key file, INI) lives in the data folder:
//   1. the database named by setDatabasePathOverride() (the --db option): its own folder;
//   2. else $QINGHE_DATA_DIR when set;
//   3. else <exe dir>/data when the program runs from a folder of its own that this user may
//      write (a build tree or an unpacked copy);
//   4. else the per-user data folder, $XDG_DATA_HOME/qinghe (normally ~/.local/share/qinghe),
//      which is where an installed program keeps its data.
#include <QString>

QString executableDir();
// Replaces executableDir() in tests; an empty text returns to the real folder.
void setExecutableDirForTesting(const QString& dir);

// True when the data lives beside the program (rule 3 above): the folder of the executable is
// writable by this user and is not one of the system's program folders (/usr/..., /bin, /sbin).
bool dataBesideProgram();
// An explicit database file (the --db option); an empty text returns to the rules above.
void setDatabasePathOverride(const QString& path);
bool databasePathOverridden();

QString dataDir();          // the data folder, by the rules above
QString databasePath();     // <data folder>/home.qhd
QString compactWorkPath();  // <data folder>/home1.qhd, the work file of compaction
// qinghe.INI, named after the program file "qinghe" so that qinghe-admin finds the same file:
// beside the program when the data is, else in the data folder.
QString iniPath();
// readme.htm beside the program, else the installed copy <exe dir>/../share/qinghe/readme.htm.
QString readmePath();
// A folder the office works in (the import folder, the manual backup folder): beside the program
// when the data is, else inside the data folder.
QString officeFolder(const QString& name);
// The automatic backup folder: $QINGHE_BACKUP_DIR when set, else ~/qhbak.
QString backupDir();
