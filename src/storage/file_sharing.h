#pragma once
// Who besides its owner may use a file of the office's database folder.
//
// A folder is private unless its group may read, write and enter it. Such a shared folder
// (made with `install -d -g qinghe -m 2770`) belongs to the counters of one office: a database
// file written into it is readable and writable by the folder's group, its key file readable by
// that group. Others never get any access. A file that replaces another one (compaction,
// restore, a change of key, a repaired copy) takes over the access of the file it replaces, so
// that maintenance never locks the other operators out nor lets anyone new in.
#include <QString>

#include <sys/types.h>

enum class SharedFile {
    Data,  // the group may read and write
    Key,   // the group may only read
};

// True when the folder's group may read, write and enter it; `group` receives that group.
bool folderIsShared(const QString& folder, gid_t* group = nullptr);

// Gives `path` the owner's access, and where its folder is shared, the folder's group's `kind`
// of access: the group's access of `like` when that file exists (none when it belongs to another
// group), the full `kind` for a file that replaces none. Throws AppError when it cannot be set.
void shareLike(const QString& path, const QString& like, SharedFile kind);

// Takes others' access off an existing file, and the group's unless it is the shared folder's.
void closeToOutsiders(const QString& path);

// True when a file's mode and group let no one in but its owner and, where `folder` is shared,
// the folder's group.
bool keptInOffice(mode_t mode, gid_t group, const QString& folder);
