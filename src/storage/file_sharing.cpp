/*
 * Derives a file's permissions from its folder: folderIsShared is the test the other three
 * functions rest on. shareLike sets the whole mode anew, closeToOutsiders only takes bits away,
 * and keptInOffice merely judges a mode and group handed to it.
 */
#include "storage/file_sharing.h"

#include "storage/errors.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

mode_t groupAccess(SharedFile kind) { return kind == SharedFile::Key ? S_IRGRP : S_IRGRP | S_IWGRP; }

[[noreturn]] void throwCannotSet(const QString& path) {
    throw AppError(QStringLiteral("无法设置文件的访问权限：") + path);
}

}  // namespace

bool folderIsShared(const QString& folder, gid_t* group) {
    struct stat st {};
    if (::stat(native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // All three group bits are required: 0770 passes, 0750 does not. On false, `group` is left
    // unwritten.
    if ((st.st_mode & S_IRWXG) != S_IRWXG) return false;
    if (group) *group = st.st_gid;
    return true;
}

void shareLike(const QString& path, const QString& like, SharedFile kind) {
    mode_t group = 0;
    gid_t gid = 0;
    if (folderIsShared(QFileInfo(path).absolutePath(), &gid)) {
        struct stat model {};
        // The mask caps what is inherited: a model of 0660 gives a Key file 0040, so 0640 in the
        // end.
        if (!like.isEmpty() && ::stat(native(like).constData(), &model) == 0)
            group = model.st_gid == gid ? model.st_mode & groupAccess(kind) : 0;
        else
            group = groupAccess(kind);
    }
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0) throwCannotSet(path);
    // The group first, so that the file is never open to a group it is not meant for.
    if (group != 0 && st.st_gid != gid && ::chown(native(path).constData(), uid_t(-1), gid) != 0) group = 0;
    // With `group` 0, from a private folder or a refused chown, this leaves 0600.
    if (::chmod(native(path).constData(), S_IRUSR | S_IWUSR | group) != 0) throwCannotSet(path);
}

void closeToOutsiders(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0) return;
    mode_t keep = st.st_mode & 07777 & ~mode_t(S_IRWXO);
    gid_t folderGroup = 0;
    // For example, 0664 becomes 0660 under the shared folder's group, otherwise 0600.
    if (!folderIsShared(QFileInfo(path).absolutePath(), &folderGroup) || st.st_gid != folderGroup)
        keep &= ~mode_t(S_IRWXG);
    if (keep == (st.st_mode & 07777)) return;
    if (::chmod(native(path).constData(), keep) != 0) throwCannotSet(path);
}

bool keptInOffice(mode_t mode, gid_t group, const QString& folder) {
    if ((mode & S_IRWXO) != 0) return false;
    // Without group bits the owning group is irrelevant, so the folder is not consulted.
    if ((mode & S_IRWXG) == 0) return true;
    gid_t folderGroup = 0;
    return folderIsShared(folder, &folderGroup) && folderGroup == group;
}
