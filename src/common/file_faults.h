#pragma once
// Plain Chinese for what the file system refused while the database file, its backups or an
// exported list were read or written: a full disk, a folder without write permission, a missing
// folder, a failing disk. The texts name what happened and what the operator can do; the
// system's own English text ("No space left on device") is never shown.
#include "storage/errors.h"

#include <QString>

enum class FileAction { Read, Write, Create };

// The reason for an errno value, e.g. "磁盘空间不足，请清理磁盘空间后再试。".
QString fileFaultReason(int err, FileAction action = FileAction::Write);
// "无法写入文件：<path>。" + the reason.
QString fileFaultMessage(FileAction action, const QString& path, int err);
// The same for a result code of the database engine met while it read or wrote a file of its own
// (the copy of a backup or a compaction). Codes that are not file faults give an empty text.
QString engineFileFaultReason(int rc);

// A fault of the file system (or of the disk under the engine): the message says what happened.
class FileFault : public AppError {
public:
    using AppError::AppError;
};

// Throws FileFault(fileFaultMessage(action, path, err)).
[[noreturn]] void throwFileFault(FileAction action, const QString& path, int err);
