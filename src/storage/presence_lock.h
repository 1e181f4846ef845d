#pragma once
// Who has the database file open. Every program that opens the file holds a shared lock on a
// companion file beside it (<database>.lock); maintenance that rewrites or replaces the file
// (compaction, restore, clearing, a new key) holds it exclusively, which it can get only while
// no other program has the file open, and which keeps others from opening it meanwhile.
//
// The locks are open-file-description locks: they belong to this object's own descriptor, so
// two holders in one process count as two, and the system drops them when a program ends in
// any way, a crash included. Between machines over a network share they cannot be relied on.
#include <QString>

class PresenceLock {
public:
    enum class Mode { None, Shared, Exclusive };

    PresenceLock() = default;
    ~PresenceLock();
    PresenceLock(const PresenceLock&) = delete;
    PresenceLock& operator=(const PresenceLock&) = delete;

    static QString lockFileFor(const QString& databasePath);

    // Takes the shared lock, waiting up to waitMs while a maintenance holds the file. False when
    // the lock is still held exclusively then; true also when the lock file cannot be made (a
    // read-only folder: nothing there can be maintained either), with mode() None.
    bool acquireShared(const QString& databasePath, int waitMs);
    // Turns the lock held into an exclusive one, or takes it so when none is held. False, with
    // the lock held as before, while another holder exists or the lock file cannot be made.
    bool tryExclusive(const QString& databasePath);
    // Back from exclusive to shared (nothing when not exclusive).
    void downgrade();
    void release();

    Mode mode() const { return mode_; }
    const QString& databasePath() const { return path_; }

private:
    bool openFile(const QString& databasePath);
    bool setLock(short type);

    int fd_ = -1;
    QString path_;
    Mode mode_ = Mode::None;
};
