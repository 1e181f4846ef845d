#pragma once
// The database key: a deployment setting, never shown, logged or printed.
// In order: the environment variable QINGHE_DB_KEY when set and not empty; else the key file
// "home.key" in the database's folder, which must be a regular file with no permission for
// others, nor for a group other than the folder's (AppError otherwise; a shared office folder,
// storage/file_sharing.h, gives its group read access), its trailing line break ignored; else
// the key of the database file as delivered.
//
// A change of key never leaves the file without a key that opens it: the new key waits in
// "home.key.new" until the file has been rekeyed, and only then replaces home.key. Finding a
// waiting key, resolveDatabaseKey settles it: it keeps whichever of the two keys opens the file
// (the stored key is tried first, so a rekey that was cut off is rolled back with the key it
// was written under).
#include <QByteArray>
#include <QString>

QString keyFilePath(const QString& dbPath);         // <folder of dbPath>/home.key
QString pendingKeyFilePath(const QString& dbPath);  // <folder of dbPath>/home.key.new
QByteArray resolveDatabaseKey(const QString& dbPath);
// True when the file opens with the key (a hot journal is rolled back with it: try the key the
// file was last written with first).
bool keyOpens(const QString& dbPath, const QByteArray& key);
// Writes the key file atomically, mode 0600 (0640 in a shared folder). An empty key or one with a line break
// throws AppError, as does a failed write (the old key file then stays as it was).
void writeKeyFile(const QString& dbPath, const QByteArray& key);

// Gives the database file a new key and stores it in the key file; safe against being killed at
// any moment. Refused while QINGHE_DB_KEY is set, because the environment would then go on
// naming the old key. Throws AppError; the file keeps its old key then.
void rekeyDatabase(const QString& dbPath, const QByteArray& newKey);
