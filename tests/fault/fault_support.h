#pragma once
// Real processes of the built programs, started and killed with SIGKILL, and the checks made on
// the files they leave behind.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace fault {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// <built programs>/<name>
QString program(const QString& name);

// An environment without QINGHE_DB_KEY, with the backup folder given.
QProcessEnvironment environment(const QString& backupDir);

// Runs to the end.
Run run(const QString& exe, const QStringList& args, const QProcessEnvironment& env, const QByteArray& input = {});

// Starts the program and kills it with SIGKILL after `delayMs` (measured from the start); true
// when the kill landed before the program ended by itself.
bool runAndKill(const QString& exe, const QStringList& args, const QProcessEnvironment& env, int delayMs);

// Wall time of a whole run, in milliseconds.
int timeRun(const QString& exe, const QStringList& args, const QProcessEnvironment& env);

// What a file that the program would open says about itself, read with the key the program
// would use (resolving it settles a key change that was cut off).
struct FileState {
    bool opens = false;
    QString error;
    QString integrity;  // "ok" when sound
    qint64 houses = -1;
};
FileState inspect(const QString& dbPath);
// The same with a given key.
FileState inspectWithKey(const QString& dbPath, const QByteArray& key);

qint64 count(const QString& dbPath, const QByteArray& key, const QString& sql);

}  // namespace fault
