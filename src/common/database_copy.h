#pragma once
// A backup copy of the database that is always sound: it is read as one consistent snapshot
// (the engine's online backup, under a read transaction that keeps every writer out while the
// pages are copied), written under a temporary name beside the target, checked (it opens with
// the key and passes quick_check) and only then renamed over the target. A failure leaves the
// target as it was and throws AppError saying what went wrong in Chinese.
#include <QByteArray>
#include <QString>

#include <functional>

class Connection;

// Called now and then with the share done, 0 to 100.
using CopyProgress = std::function<void(int percent)>;

// Copies the open database `source` (whose key is `key`) to `target`, mode 0600.
void backupDatabase(Connection& source, const QByteArray& key, const QString& target,
                    const CopyProgress& progress = {});
// The same for a database file that is not open yet.
void backupDatabaseFile(const QString& dbPath, const QByteArray& key, const QString& target,
                        const CopyProgress& progress = {});

// Empty when the file opens with the key and passes quick_check; otherwise why not, in Chinese.
QString soundnessProblem(const QString& path, const QByteArray& key);
