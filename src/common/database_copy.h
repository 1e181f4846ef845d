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

// A quicker copy of a database file that is not open yet, for the backup at the program's exit: the
// file's bytes as they stand, read through the engine's own handle on the file under a read
// transaction (no writer can commit meanwhile; a journal left by a writer that died is rolled
// back first), written under a temporary name beside the target and flushed, read back and
// compared with the file, and only then renamed over the target. No page is
// decrypted or encrypted again; the deep check of every page of a copy is the nightly
// `backup --auto`'s (backupDatabaseFile). A file kept in write-ahead-log mode, whose last commits
// may not be in the file itself yet, is copied by backupDatabaseFile instead.
void snapshotDatabaseFile(const QString& dbPath, const QByteArray& key, const QString& target,
                          const CopyProgress& progress = {});

// Empty when the file opens with the key and passes quick_check; otherwise why not, in Chinese.
QString soundnessProblem(const QString& path, const QByteArray& key);
