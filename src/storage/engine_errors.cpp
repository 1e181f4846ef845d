/*
 * Translates failures of two database engines into one set of result codes and operator messages.
 * A server's SQLSTATE is first mapped to a file-engine code or to one of the server's own codes;
 * engineFailureSummary then picks the sentence for that code, and engineError packs sentence, code
 * and engine text into a DbError. The functions keep no state, so what matters is the order of the
 * tests inside them, where special cases come before the general ones.
 */
#include "storage/engine_errors.h"

#include <sqlcipher/sqlite3.h>

QString engineFailureSummary(int code) {
    // Server codes are compared whole, before the mask further down: 0x10005 & 0xff is 5, which is
    // SQLITE_BUSY, so kServerStarting would otherwise be worded as a database in use by another
    // operator.
    if (code == kServerConnectionLost) return kServerConnectionLostMessage;
    if (code == kServerLoginRefused)
        return QStringLiteral("数据库服务器拒绝登录：用户名、密码或数据库名称不对。请检查数据库连接设置。");
    if (code == kServerReadOnly)
        return QStringLiteral("服务器上的数据库是只读的，本次操作未保存。请检查数据库服务器及其登录角色的设置。");
    if (code == kServerPermissionDenied)
        return QStringLiteral("数据库服务器拒绝了这项操作：本系统登录服务器所用的角色没有这样做的权限，本次操作未保存。请让管理员检查这个登录角色的权限。");
    if (code == kServerStarting) return QStringLiteral("数据库服务器正在启动或关闭，暂时不能登录。请稍候再试。");
    if (code == kServerSslRefused)
        return QStringLiteral("无法与数据库服务器建立加密（SSL）连接：服务器不支持 SSL，或者它的证书没有通过核对。请检查服务器的 SSL 设置和连接设置中的 sslmode、sslrootcert。");
    if (code == kServerLoginRules)
        return QStringLiteral("数据库服务器拒绝登录：服务器上没有这个用户，或者它的登录规则（pg_hba.conf）不接受不加密的连接。请把连接设置中的 sslmode 设为 verify-full（或 require）后再试，或请管理员检查服务器的登录规则。");
    if (code == kServerTooManyConnections)
        return QStringLiteral("数据库服务器的连接数已满，暂时不能登录。请稍后再试，或请管理员调大服务器的 max_connections。");
    // This extended code is 1032, whose low byte is 8, SQLITE_READONLY. Tested after the mask, a
    // moved file would get the sentence about write permissions.
    if (code == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("数据库文件已被移动、替换或删除，本次操作未保存。请退出本系统后重新启动。");
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067,
    // becomes 19, SQLITE_CONSTRAINT.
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
    case SQLITE_MISMATCH:
        return QStringLiteral("输入的内容不是这一栏能保存的数字或日期，本次操作未保存。请改正后再试。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("要保存的数据与已有记录重复或不符合要求，本次操作未保存。");
    default:
        return QStringLiteral("数据库操作失败，本次操作未完成。");
    }
}

EngineFileFault engineFileFault(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL: return EngineFileFault::DiskFull;
    case SQLITE_IOERR: return EngineFileFault::DiskError;
    case SQLITE_READONLY:
    case SQLITE_PERM: return EngineFileFault::NoWritePermission;
    case SQLITE_CANTOPEN: return EngineFileFault::CannotOpen;
    default: return EngineFileFault::None;
    }
}

bool isEngineBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

DbError engineError(int code, const QString& engineText) {
    // The code is passed on unmasked, so a catcher can still tell an extended code from its
    // primary one.
    return DbError(engineFailureSummary(code), code, engineText);
}

QString serverDetailText(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        if (blank) {
            // A blank is only remembered here and written before the next visible character, so
            // leading and trailing blanks vanish: "\n ERROR:\t x \n" becomes "ERROR: x".
            space = !out.isEmpty();
            continue;
        }
        if (space) out += QLatin1Char(' ');
        space = false;
        out += c;
    }
    return out;
}

int serverFailureCode(const QString& sqlState) {
    // The first two characters of a SQLSTATE are its class. Exact codes are tested before their
    // class, and a state matched by neither, an empty one included, ends as SQLITE_ERROR with the
    // general failure sentence.
    const QString cls = sqlState.left(2);
    // Lock waits past lock_timeout, deadlocks, serialization failures and statement timeouts:
    // another workstation holds what this one needs.
    if (sqlState == QLatin1String("55P03") || sqlState == QLatin1String("40P01") ||
        sqlState == QLatin1String("40001") || sqlState == QLatin1String("57014"))
        return SQLITE_BUSY;
    if (sqlState == QLatin1String("23505")) return SQLITE_CONSTRAINT_UNIQUE;
    if (cls == QLatin1String("23")) return SQLITE_CONSTRAINT;
    // A text that is not a number or date of the column, a number or date out of range.
    if (sqlState == QLatin1String("22P02") || sqlState == QLatin1String("22003") ||
        sqlState == QLatin1String("22007") || sqlState == QLatin1String("22008"))
        return SQLITE_MISMATCH;
    // Must come before the class 53 test, which would report a full disk as lack of memory.
    if (sqlState == QLatin1String("53100")) return SQLITE_FULL;
    if (cls == QLatin1String("53")) return SQLITE_NOMEM;
    if (sqlState == QLatin1String("25006")) return kServerReadOnly;
    if (sqlState == QLatin1String("42501")) return kServerPermissionDenied;
    if (cls == QLatin1String("08") || sqlState == QLatin1String("57P01") || sqlState == QLatin1String("57P02") ||
        sqlState == QLatin1String("57P03"))
        return kServerConnectionLost;
    if (cls == QLatin1String("28") || sqlState == QLatin1String("3D000")) return kServerLoginRefused;
    return SQLITE_ERROR;
}
