#include "storage/engine_errors.h"

#include <sqlcipher/sqlite3.h>

QString engineFailureSummary(int code) {
    if (code == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("数据库文件已被移动、替换或删除，本次操作未保存。请退出本系统后重新启动。");
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kDatabaseBusyMessage;
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满，本次操作未保存。请清理磁盘空间后再试。");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，本次操作未保存。请检查数据库文件及其文件夹的写入权限。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时发生错误，本次操作未完成。请检查磁盘和数据库文件。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，本次操作未完成。请用备份文件进行数据恢复。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件，本次操作未完成。请检查数据库文件是否还在原处。");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，本次操作未完成。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("要保存的数据与已有记录重复或不符合要求，本次操作未保存。");
    default:
        return QStringLiteral("数据库操作失败，本次操作未完成。");
    }
}

DbError engineError(int code, const QString& engineText) {
    return DbError(engineFailureSummary(code), code, engineText);
}
