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
    if (fd_ >= 0 && path_ == databasePath) return true;
    release();
    // The lock file is as private or as shared as the database beside it, whatever the umask:
    // a counter that could not open it would hold no lock that maintenance sees.
    mode_t perms = S_IRUSR | S_IWUSR;
    struct stat db {};
    const bool haveDb = ::stat(QFile::encodeName(databasePath).constData(), &db) == 0;
    if (haveDb) perms = db.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    const QByteArray name = QFile::encodeName(lockFileFor(databasePath));
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, perms);
    // A shared lock needs no more than reading.
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat own {};
    if (haveDb && ::fstat(fd_, &own) == 0 && own.st_uid == ::geteuid()) {
        if (own.st_gid != db.st_gid && ::fchown(fd_, uid_t(-1), db.st_gid) != 0) perms &= ~mode_t(S_IRWXG);
        if ((own.st_mode & 07777) != perms) ::fchmod(fd_, perms);
    }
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
