#pragma once
// Files only their owner can read: the database, its key file, its backups and exported lists of
// owners are created with mode 0600, folders made for backups with mode 0700. Every failure
// throws AppError with the plain Chinese of common/file_faults.h.
#include "storage/file_sharing.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

// Makes `folder` and any missing parents with mode 0700. An existing folder is left as it is,
// unless `tighten` is set and the folder belongs to this user: then group and others lose access.
void makePrivateFolder(const QString& folder, bool tighten = false);

// A new empty file under a free name "<base>.XXXXXX<suffix>" in the folder of `base`, mode 0600.
QString createPrivateTempFile(const QString& base, const QString& suffix);
// A new empty file at `path` (refused when the name is taken), mode 0600.
void createPrivateFile(const QString& path);
// Gives an open file (a QSaveFile: the file it will commit) mode 0600 before anything is written
// to it: reports, settings and pictures of the office's figures are the owner's alone. False when
// the permissions cannot be set.
bool makeOwnerOnly(QFileDevice& file);
// Writes bytes to `path` through a flushed temporary file renamed over it, mode 0600; the old
// file stays as it was when anything fails.
void writePrivateFileAtomically(const QString& path, const QByteArray& bytes);
// The same, with the access of `like` or of a new file in a shared folder (storage/file_sharing.h).
void writeSharedFileAtomically(const QString& path, const QByteArray& bytes, const QString& like, SharedFile kind);
// The same, running `beforeRename` on the flushed temporary file before it takes the name.
void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         const std::function<void(const QString&)>& beforeRename);

// Flushes a file's contents to the disk.
void syncFile(const QString& path);
// Makes a rename or a new file in the folder durable.
void syncFolder(const QString& folder);
// Replaces `target` by `source` in one step and makes it durable.
void renameDurably(const QString& source, const QString& target);
// Removes a database file left behind together with its journal.
void removeDatabaseFile(const QString& path);
