// The maintenance windows' work on the database server.
#include "maintenance/database_files.h"

#include "books/receipt_records.h"
#include "common/audit_log.h"
#include "common/server_backup.h"
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/server_sessions.h"
#include "storage/zavuriDM.h"

#include <QFileInfo>

namespace {

QString othersConnected(int others) {
    return QStringLiteral("还有 %1 个工作站连接着服务器上的数据库，请其他工作站先退出本系统。").arg(others);
}

}  // namespace

Outcome DatabaseMaintenance::backupOnServer(const QString& folder) {
    const QString target = serverBackupFileIn(folder);
    // Looked up before the dump, because the failure message mentions a kept earlier backup only
    // if there was one.
    const bool hadCopy = QFileInfo::exists(target);
    try {
        dumpServerDatabase(dm_.mainADOC.serverConninfo(), key_, target);
    } catch (const AppError& e) {
        return Outcome::error(QStringLiteral("数据备份失败：") + e.message() +
                              (hadCopy ? QStringLiteral("\n原有的备份文件保留不变。") : QString()));
    }
    return Outcome::success(QStringLiteral("恭喜，您已经备份数据成功！\n服务器上的数据库已用 pg_dump 备份并加密保存到：%1").arg(target));
}

Outcome DatabaseMaintenance::restoreOnServer(const QString& file) {
    Connection& conn = dm_.mainADOC;
    const QString conninfo = conn.serverConninfo();
    Money before;
    try {
        // The file is checked before the datasets are closed, so one that fails the check leaves
        // them as they were. The total must be read now: the restore replaces the rows it is added
        // from.
        checkServerDump(file, key_);
        before = receipt_records::totalOnRecord(conn);
        for (Dataset* ds : dm_.datasets()) ds->close();
        restoreServerDump(conn, conninfo, key_, file);
    } catch (const AppError& e) {
        QString reopenFailure;
        // Only a connection the failure left closed is opened again. If that fails too, both
        // messages reach the user in one outcome.
        if (!conn.isOpen()) {
            try {
                dm_.openServer(conninfo);
            } catch (const AppError& again) {
                reopenFailure = QStringLiteral("\n无法重新打开数据库：") + again.message();
            }
            changed();
        }
        return Outcome::error(QStringLiteral("不能恢复：") + e.message() + reopenFailure, BackupField::File);
    }
    try {
        dm_.openServer(conninfo);
    } catch (const AppError& e) {
        // The data is already restored at this point, so the message says so and no field is named
        // as the cause.
        changed();
        return Outcome::error(QStringLiteral("数据已恢复，但无法重新打开数据库：") + e.message());
    }
    return restored(file, before, QStringLiteral("\n服务器上的数据库已恢复为备份：%1").arg(file));
}

// Must not be called inside a transaction: PostgreSQL refuses VACUUM in a transaction block.
Outcome DatabaseMaintenance::compactOnServer() {
    try {
        // The server's own compaction: dead rows made reusable, the planner's figures renewed.
        // Other workstations may go on working meanwhile.
        dm_.mainADOC.exec(QStringLiteral("VACUUM ANALYZE"));
    } catch (const AppError& e) {
        return Outcome::warning(QStringLiteral("压缩失败：") + e.message() + QStringLiteral("\n数据库未作改动。"));
    }
    changed();
    return Outcome::success(QStringLiteral("恭喜，您已经压缩数据成功！\n服务器上的数据库已整理（VACUUM ANALYZE）。"));
}

QString DatabaseMaintenance::othersOnServer() {
    try {
        const int others = otherServerSessions(dm_.mainADOC);
        // The empty string means no other session; a failed count gives its error text instead, so
        // it does not read as nobody connected.
        return others > 0 ? othersConnected(others) : QString();
    } catch (const AppError& e) {
        return e.message();
    }
}
