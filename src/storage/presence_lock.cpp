/*
 * Keeps a shared or exclusive lock on a companion file next to the database, through one
 * descriptor held in fd_. Both acquiring methods go through openFile(), then setLock(), and record
 * the result in mode_ only once the lock is granted. path_ ties descriptor and mode to one
 * database, so asking for another one releases the former first.
 */
#include "storage/presence_lock.h"

#include <QFile>
#include <QThread>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PresenceLock::~PresenceLock() { release(); }

QString PresenceLock::lockFileFor(const QString& databasePath) { return databasePath + QStringLiteral(".lock"); }

bool PresenceLock::openFile(const QString& databasePath) {
    // Reusing the descriptor lets a held lock be converted; closing it would give the lock up.
    if (fd_ >= 0 && path_ == databasePath) return true;
    release();
    // The lock file is as private or as shared as the database beside it.
    mode_t perms = S_IRUSR | S_IWUSR;
    struct stat st {};
    if (::stat(QFile::encodeName(databasePath).constData(), &st) == 0)
        perms = st.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    const QByteArray name = QFile::encodeName(lockFileFor(databasePath));
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, perms);
    if (fd_ < 0) return false;
    path_ = databasePath;
    return true;
}

bool PresenceLock::setLock(short type) {
    // Locks just the first byte, which works on an empty file too. l_pid has to be 0 for
    // open-file-description locks. F_OFD_SETLK returns at once on a conflict, so waiting is left
    // to the caller.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    fl.l_pid = 0;
    int rc;
    do {
        rc = ::fcntl(fd_, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool PresenceLock::acquireShared(const QString& databasePath, int waitMs) {
    // An exclusive lock on the same database satisfies a shared request as well and is not
    // downgraded.
    if (mode_ != Mode::None && path_ == databasePath) return true;
    if (!openFile(databasePath)) return true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (setLock(F_RDLCK)) {
            mode_ = Mode::Shared;
            return true;
        }
        // Checked after an attempt, so a waitMs of 0 still tries once. With 120 the tries fall at
        // about 0, 50, 100 and 150 ms.
        if (clock.elapsed() >= waitMs) return false;
        QThread::msleep(50);
    }
}

bool PresenceLock::tryExclusive(const QString& databasePath) {
    if (mode_ == Mode::Exclusive && path_ == databasePath) return true;
    if (mode_ != Mode::None && path_ != databasePath) release();
    if (!openFile(databasePath)) return false;
    // A refused conversion leaves the shared lock in place.
    if (!setLock(F_WRLCK)) return false;
    mode_ = Mode::Exclusive;
    return true;
}

void PresenceLock::downgrade() {
    if (mode_ != Mode::Exclusive) return;
    // If the conversion fails, mode_ stays Exclusive, matching the lock still held.
    if (setLock(F_RDLCK)) mode_ = Mode::Shared;
}

void PresenceLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops its lock
    fd_ = -1;
    mode_ = Mode::None;
    path_.clear();
}
