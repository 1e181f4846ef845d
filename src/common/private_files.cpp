/*
 * Creates, replaces and syncs files and folders that only their owner may read, unless a sharing
 * step widens that. Both atomic writers end in writeFileAtomically: it fills a temporary file,
 * syncs it, lets the caller's hook adjust it and renames it over the target. Until the rename the
 * old file is untouched, and a failure removes the temporary one. Most failures reach the caller
 * through throwFileFault with the errno of the failed call.
 */
#include "common/private_files.h"

#include "common/file_faults.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;
constexpr mode_t kPrivateFolder = S_IRWXU;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// write() may take only part of the bytes or be interrupted by a signal, so it loops until all are
// written. On false, errno holds the reason.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // A return of 0 sets no errno, so one is supplied for the caller's message.
            errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

void makePrivateFolder(const QString& folder, bool tighten) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        struct stat st {};
        if (::stat(native(path).constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) throwFileFault(FileAction::Create, path, ENOTDIR);
            continue;
        }
        if (errno != ENOENT) throwFileFault(FileAction::Create, path, errno);
        // EEXIST is accepted because another process may have made the folder since stat() looked.
        if (::mkdir(native(path).constData(), kPrivateFolder) != 0 && errno != EEXIST)
            throwFileFault(FileAction::Create, path, errno);
    }
    if (tighten) {
        struct stat st {};
        // Only the folder's owner may normally change its mode, so another user's folder is left
        // as it is. For example, 0755 becomes 0700.
        if (::stat(native(absolute).constData(), &st) == 0 && st.st_uid == ::geteuid() &&
            (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            ::chmod(native(absolute).constData(), st.st_mode & ~mode_t(S_IRWXG | S_IRWXO) & 07777);
    }
}

QString createPrivateTempFile(const QString& base, const QString& suffix) {
    // mkostemps() writes the chosen letters over the X's in this buffer and needs the suffix
    // length to find them.
    QByteArray name = native(base) + ".XXXXXX" + native(suffix);
    const int fd = ::mkostemps(name.data(), int(native(suffix).size()), O_CLOEXEC);  // mode 0600
    if (fd < 0) throwFileFault(FileAction::Create, QFileInfo(base).absolutePath(), errno);
    ::close(fd);
    return QFile::decodeName(name);
}

void createPrivateFile(const QString& path) {
    // O_EXCL makes an existing file an error, so nothing is overwritten.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
    if (fd < 0) throwFileFault(FileAction::Create, path, errno);
    ::fchmod(fd, kPrivateFile);  // whatever the umask
    ::close(fd);
}

bool makeOwnerOnly(QFileDevice& file) {
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writePrivateFileAtomically(const QString& path, const QByteArray& bytes) {
    writeFileAtomically(path, bytes, nullptr);
}

void writeSharedFileAtomically(const QString& path, const QByteArray& bytes, const QString& like, SharedFile kind) {
    writeFileAtomically(path, bytes, [&](const QString& temp) { shareLike(temp, like, kind); });
}

void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         const std::function<void(const QString&)>& beforeRename) {
    // The temporary file lies beside the target, since rename() cannot replace a file across file
    // systems.
    const QString temp = createPrivateTempFile(path, QString());
    const int fd = ::open(native(temp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int err = 0;
    // Synced before the rename; otherwise a power cut could leave the new name on incomplete
    // contents.
    if (fd < 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) err = errno ? errno : EIO;
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(native(temp).constData());
        throwFileFault(FileAction::Write, path, err);
    }
    try {
        // Runs before the rename, so the file appears under its final name with its permissions
        // already set.
        if (beforeRename) beforeRename(temp);
        renameDurably(temp, path);
    } catch (...) {
        ::unlink(native(temp).constData());
        throw;
    }
}

void syncFile(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwFileFault(FileAction::Write, path, errno);
    const int rc = ::fsync(fd);
    // Saved at once, because close() may change errno.
    const int err = errno;
    ::close(fd);
    if (rc != 0) throwFileFault(FileAction::Write, path, err);
}

void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: by then the rename has succeeded, so a folder that cannot be synced is not
    // reported as a failed write.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void renameDurably(const QString& source, const QString& target) {
    if (std::rename(native(source).constData(), native(target).constData()) != 0)
        throwFileFault(FileAction::Write, target, errno);
    syncFolder(QFileInfo(target).absolutePath());
}

void removeDatabaseFile(const QString& path) {
    QFile::remove(path);
    // A rollback journal left behind could be applied to a new database created under the same
    // name.
    QFile::remove(path + QStringLiteral("-journal"));
}
