#pragma once
// Which database the program uses: a deployment setting, like the database key.
//   1. $QINGHE_DB_URL when set and not empty: a libpq connection string of the database server;
//   2. else the file "server.conf" in the data folder, which must be a regular file with no
//      permission for group or others (AppError otherwise), holding a connection string (lines
//      starting with '#' are comments; the other lines are joined);
//   3. else none: the program uses the encrypted file as before.
// A password belongs in that file, ~/.pgpass or PGPASSWORD, never in the INI file; it is never
// shown or logged. A setting that names a server never falls back to the file.
#include <QString>

#include <optional>

QString serverConfPath(const QString& dataFolder);  // <data folder>/server.conf

// The connection string in force, or nothing when the file is to be used.
std::optional<QString> serverConnectionSetting(const QString& dataFolder);

// Reads a server.conf file by the rule above (AppError for a file others may read, an
// unreadable or an empty one).
QString readServerConf(const QString& path);
