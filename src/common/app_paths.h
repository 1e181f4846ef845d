#pragma once
// Where the program's files are. Everything beside the program is found from the folder of the
// executable itself, never from the current working directory.
#include <QString>

QString executableDir();
// Replaces executableDir() in tests; an empty text returns to the real folder.
void setExecutableDirForTesting(const QString& dir);

QString databasePath();     // <exe dir>/data/home.qhd
QString compactWorkPath();  // <exe dir>/data/home1.qhd, the work file of compaction
// <exe dir>/qinghe.INI: named after the program file "qinghe", so that qinghe-admin finds the
// same file.
QString iniPath();
QString readmePath();       // <exe dir>/readme.htm
// The automatic backup folder: $QINGHE_BACKUP_DIR when set, else ~/qhbak.
QString backupDir();
