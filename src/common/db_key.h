#pragma once
// The database key: a deployment setting, never shown, logged or printed.
// In order: the environment variable QINGHE_DB_KEY when set and not empty; else the key file
// "home.key" in the database's folder, which must be a regular file with no permission for
// group or others (AppError otherwise), its trailing line break ignored; else the key of the
// database file as delivered.
#include <QByteArray>
#include <QString>

QString keyFilePath(const QString& dbPath);  // <folder of dbPath>/home.key
QByteArray resolveDatabaseKey(const QString& dbPath);
// Writes the key file atomically with mode 0600. An empty key or one with a line break
// throws AppError, as does a failed write (the old key file then stays as it was).
void writeKeyFile(const QString& dbPath, const QByteArray& key);
