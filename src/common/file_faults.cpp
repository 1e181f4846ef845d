/*
 * Turns errno values and the engine's result codes into sentences for the operator.
 * fileFaultReason holds the wording per errno; fileFaultMessage puts the action and the path
 * before it, and throwFileFault throws the result. engineFileFaultReason first has the engine's
 * code classified, then borrows the errno wording where it fits. Callers must pass the errno of
 * the failed call itself, saved before any other call can change it.
 */
#include "common/file_faults.h"

#include "storage/engine_errors.h"

#include <cerrno>

QString fileFaultReason(int err, FileAction action) {
    switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines EDQUOT, hence the #ifdef; a used-up quota reads like a full disk.
    case EDQUOT:
#endif
        return QStringLiteral("磁盘空间不足，请清理磁盘空间后再试。");
    case EFBIG:
        return QStringLiteral("文件超过了系统允许的大小。");
    case EROFS:
        return QStringLiteral("没有写入权限：该磁盘或文件夹是只读的。");
    case EACCES:
    case EPERM:
        // The same errno needs different advice for reading and for writing; Create shares the
        // wording of Write.
        return action == FileAction::Read ? QStringLiteral("没有读取权限，请检查文件的权限。")
                                          : QStringLiteral("没有写入权限，请选择有写入权限的文件夹。");
    case ENOENT:
    case ENOTDIR:
        return action == FileAction::Read ? QStringLiteral("文件或文件夹不存在。")
                                          : QStringLiteral("文件夹不存在，请检查路径。");
    case EISDIR:
        return QStringLiteral("同名的文件夹已存在。");
    case EEXIST:
        return QStringLiteral("同名的文件已存在。");
    case EIO:
        return QStringLiteral("读写磁盘时发生输入/输出错误，磁盘可能已损坏或已被拔出。");
    case ENAMETOOLONG:
        return QStringLiteral("路径太长。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多，请关闭其它程序后再试。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其它程序使用。");
    default:
        // The number is kept in the text so that an unlisted fault can still be told apart.
        return QStringLiteral("操作系统拒绝了此操作（错误号 %1）。").arg(err);
    }
}

QString fileFaultMessage(FileAction action, const QString& path, int err) {
    QString what;
    switch (action) {
    case FileAction::Read: what = QStringLiteral("无法读取文件："); break;
    case FileAction::Write: what = QStringLiteral("无法写入文件："); break;
    case FileAction::Create: what = QStringLiteral("无法创建："); break;
    }
    return what + path + QStringLiteral("。") + fileFaultReason(err, action);
}

QString engineFileFaultReason(int rc) {
    switch (engineFileFault(rc)) {
    case EngineFileFault::DiskFull: return fileFaultReason(ENOSPC);
    case EngineFileFault::DiskError: return fileFaultReason(EIO);
    case EngineFileFault::NoWritePermission: return QStringLiteral("没有写入权限，请选择有写入权限的文件夹。");
    case EngineFileFault::CannotOpen: return QStringLiteral("无法打开文件：文件夹不存在或没有写入权限。");
    case EngineFileFault::None: break;
    }
    return {};
}

void throwFileFault(FileAction action, const QString& path, int err) {
    throw FileFault(fileFaultMessage(action, path, err));
}
