#include "maintenance/database_files.h"

#include "common/app_paths.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/sole_use.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

const QString kUnchanged = QStringLiteral("当前数据未作改动。");

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes a rename or a new file in the folder durable.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces `target` by `source` in one step; throws AppError when the system refuses.
void renameOver(const QString& source, const QString& target) {
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw AppError(QStringLiteral("无法以 %1 替换 %2（%3）").arg(source, target, systemError()));
    syncFolder(QFileInfo(target).absolutePath());
}

void removeWithCompanions(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Writes the whole source into `out`, flushed to the disk. Throws AppError naming what failed.
void copyInto(const QString& source, QFileDevice& out) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件：%1（%2）").arg(source, in.errorString()));
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty()) break;
        if (out.write(chunk) != chunk.size())
            throw AppError(QStringLiteral("无法写入文件：%1（%2）").arg(out.fileName(), out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("无法读取文件：%1（%2）").arg(source, in.errorString()));
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw AppError(QStringLiteral("无法写入文件：%1（%2）").arg(out.fileName(), out.errorString()));
}

// A complete copy of source under a new name in `folder`; the caller removes it.
QString copyBeside(const QString& source, const QString& folder, const QString& baseName) {
    QTemporaryFile out(QDir(folder).filePath(baseName + QStringLiteral(".XXXXXX.tmp")));
    if (!out.open())
        throw AppError(QStringLiteral("无法在此文件夹中创建文件：%1（%2）").arg(folder, out.errorString()));
    try {
        copyInto(source, out);
    } catch (...) {
        out.remove();
        throw;
    }
    out.setAutoRemove(false);
    const QString name = out.fileName();
    out.close();
    return name;
}

// Why the file cannot serve as this system's database, or empty when it can. The file is
// brought to the current version when it is older, so it must be a copy of our own.
QString unusableReason(const QString& path, const QByteArray& key) {
    Connection conn;
    try {
        conn.open(path, key);
    } catch (const DbError&) {
        return QStringLiteral("所选文件不是本系统的数据文件，或其密码与本系统的不同。");
    }
    try {
        const int version = schema::version(conn);
        if (version > schema::kVersion)
            return QStringLiteral("所选文件由较新版本的程序建立，本程序不能使用。");
        if (version < 1) return QStringLiteral("所选文件不是本系统的数据文件。");
        schema::upgrade(conn);
        const CheckResult check = checkDatabase(conn);
        if (check.integrity != QLatin1String("ok")) return QStringLiteral("所选文件已损坏。");
        if (!check.missing.isEmpty())
            return QStringLiteral("所选文件不是完整的本系统数据文件，缺少") + check.missing.first() +
                   (check.missing.size() > 1 ? QStringLiteral("等") : QString()) + QStringLiteral("。");
    } catch (const AppError&) {
        return QStringLiteral("所选文件不是本系统的数据文件，或已损坏。");
    }
    return {};
}

// Rows of every table of the file, by table name, read in the open transaction of conn.
std::map<QString, qint64> rowCounts(Connection& conn) {
    QStringList names;
    Statement tables(conn, QStringLiteral("select [name] from [sqlite_master] where [type]='table' order by [name]"));
    while (tables.step()) names << tables.value(0).toString();
    std::map<QString, qint64> counts;
    for (const QString& name : names) {
        QString quoted = name;
        quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
        // The table names come from the file's own catalogue, never from the operator.
        Statement count(conn, QStringLiteral("select count(*) from [%1]").arg(quoted));
        counts[name] = count.scalar().toLongLong();
    }
    return counts;
}

const QStringList kClearedTables = {
    QStringLiteral("保安巡查"), QStringLiteral("保洁绿化"), QStringLiteral("报修管理"),
    QStringLiteral("建议意见"), QStringLiteral("其它收费单"), QStringLiteral("事件提醒"),
    QStringLiteral("收款单"), QStringLiteral("收款单号"), QStringLiteral("收款其它单号"),
    QStringLiteral("物业费档案"), QStringLiteral("物业费明细"), QStringLiteral("物业公摊费"),
    QStringLiteral("预收款"),
};

// One fixed statement per table.
const QStringList kClearStatements = {
    QStringLiteral("Delete From [保安巡查]"),   QStringLiteral("Delete From [保洁绿化]"),
    QStringLiteral("Delete From [报修管理]"),   QStringLiteral("Delete From [建议意见]"),
    QStringLiteral("Delete From [其它收费单]"), QStringLiteral("Delete From [事件提醒]"),
    QStringLiteral("Delete From [收款单]"),     QStringLiteral("Delete From [收款单号]"),
    QStringLiteral("Delete From [收款其它单号]"), QStringLiteral("Delete From [物业费档案]"),
    QStringLiteral("Delete From [物业费明细]"), QStringLiteral("Delete From [物业公摊费]"),
    QStringLiteral("Delete From [预收款]"),
};

}  // namespace

QString defaultBackupFolder() { return officeFolder(QStringLiteral("backup")); }

QString backupFileIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("home.qhb")); }

const QStringList& clearedTables() { return kClearedTables; }

DatabaseMaintenance::DatabaseMaintenance(TzavuriDMForm& dm, QString dbPath, QByteArray key, QObject* parent)
    : QObject(parent), dm_(dm), dbPath_(std::move(dbPath)), key_(std::move(key)) {}

QString DatabaseMaintenance::compactWorkPath() const {
    return QFileInfo(dbPath_).absoluteDir().filePath(QStringLiteral("home1.qhd"));
}

void DatabaseMaintenance::reopen() { dm_.openDatabase(dbPath_, key_); }

void DatabaseMaintenance::changed() {
    if (afterChange_) afterChange_();
}

Outcome DatabaseMaintenance::backup(const QString& folderText) {
    const QString folder = folderText.trimmed();
    if (folder.isEmpty()) return Outcome::error(QStringLiteral("备份路径不能为空！"), QStringLiteral("pathBox"));
    // Only the program's own backup folder is made when missing; any other folder must exist, so
    // that a mistyped path is reported instead of receiving the backup.
    const bool ownFolder = QFileInfo(folder).absoluteFilePath() == QFileInfo(defaultBackupFolder()).absoluteFilePath();
    if (ownFolder && !QDir().mkpath(folder))
        return Outcome::error(QStringLiteral("数据备份失败：无法创建文件夹 %1。").arg(folder), QStringLiteral("pathBox"));
    if (!QFileInfo(folder).isDir())
        return Outcome::error(QStringLiteral("数据备份失败：文件夹 %1 不存在。").arg(folder), QStringLiteral("pathBox"));
    const QString target = backupFileIn(folder);
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(dbPath_).absoluteFilePath())
        return Outcome::error(QStringLiteral("数据备份失败：备份文件不能是数据库文件本身。"), QStringLiteral("pathBox"));
    try {
        // A read transaction keeps other writers out while the bytes are copied.
        std::unique_ptr<Transaction> reading;
        if (dm_.isOpen()) {
            reading = std::make_unique<Transaction>(dm_.mainADOC);
            Statement(dm_.mainADOC, QStringLiteral("select count(*) from [sqlite_master]")).scalar();
        }
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("无法写入文件：%1（%2）").arg(target, out.errorString()));
        try {
            copyInto(dbPath_, out);
        } catch (...) {
            out.cancelWriting();
            throw;
        }
        if (!out.commit()) throw AppError(QStringLiteral("无法写入文件：%1（%2）").arg(target, out.errorString()));
        syncFolder(folder);
    } catch (const AppError& e) {
        return Outcome::error(QStringLiteral("数据备份失败：") + e.message());
    }
    return Outcome::success(QStringLiteral("恭喜，您已经备份数据成功！"));
}

Outcome DatabaseMaintenance::restore(const QString& fileText) {
    const QString source = fileText.trimmed();
    if (source.isEmpty()) return Outcome::error(QStringLiteral("恢复文件名称不能为空！"), QStringLiteral("fileBox"));
    if (!QFileInfo(source).isFile())
        return Outcome::error(QStringLiteral("恢复文件不存在：%1").arg(source), QStringLiteral("fileBox"));

    const auto sole = SoleUse::tryTake(dm_, dbPath_);
    if (!sole) return Outcome::warning(QStringLiteral("不能恢复：") + kOtherCountersOpenMessage);

    const QString folder = QFileInfo(dbPath_).absolutePath();
    const QString baseName = QFileInfo(dbPath_).fileName();
    QString candidate;
    try {
        // Check the very bytes that will be put in place, before anything is replaced.
        candidate = copyBeside(source, folder, baseName);
        const QString reason = unusableReason(candidate, key_);
        if (!reason.isEmpty()) {
            removeWithCompanions(candidate);
            return Outcome::error(QStringLiteral("不能恢复：") + reason + kUnchanged, QStringLiteral("fileBox"));
        }
    } catch (const AppError& e) {
        if (!candidate.isEmpty()) removeWithCompanions(candidate);
        return Outcome::error(QStringLiteral("数据恢复失败：") + e.message() + kUnchanged);
    }

    dm_.closeDatabase();
    // The current file stays reachable under a second name until the restored one works.
    const QString kept = dbPath_ + QStringLiteral(".keep");
    QFile::remove(kept);
    QString failure;
    bool replaced = false;
    try {
        if (::link(QFile::encodeName(dbPath_).constData(), QFile::encodeName(kept).constData()) != 0 &&
            !QFile::copy(dbPath_, kept))
            throw AppError(QStringLiteral("无法保留当前数据文件：%1").arg(kept));
        if (QFileInfo::exists(dbPath_ + QStringLiteral("-journal")))
            throw AppError(QStringLiteral("当前数据文件有未完成的日志，请重新启动程序后再试。"));
        renameOver(candidate, dbPath_);
        candidate.clear();
        replaced = true;
        reopen();
    } catch (const AppError& e) {
        failure = e.message();
    }
    if (!candidate.isEmpty()) removeWithCompanions(candidate);
    if (!failure.isEmpty() && replaced) {
        // Back to the file that worked.
        try {
            renameOver(kept, dbPath_);
            replaced = false;
        } catch (const AppError&) {
            failure += QStringLiteral("\n原数据文件保存在：") + kept;
        }
    }
    if (failure.isEmpty() || !replaced) QFile::remove(kept);

    if (!failure.isEmpty()) {
        try {
            if (!dm_.isOpen()) reopen();
        } catch (const AppError& e) {
            changed();
            return Outcome::error(QStringLiteral("数据恢复失败：") + failure + QStringLiteral("\n无法重新打开数据库：") + e.message());
        }
        changed();
        return Outcome::error(QStringLiteral("数据恢复失败：") + failure + (replaced ? QString() : kUnchanged));
    }
    changed();
    return Outcome::success(QStringLiteral("恭喜，您已经恢复数据成功！"));
}

Outcome DatabaseMaintenance::compact() {
    const auto sole = SoleUse::tryTake(dm_, dbPath_);
    if (!sole) return Outcome::warning(QStringLiteral("不能压缩：") + kOtherCountersOpenMessage);
    dm_.closeDatabase();
    const QString work = compactWorkPath();
    bool done = false;
    try {
        removeWithCompanions(work);
        if (QFileInfo::exists(work)) throw AppError(QStringLiteral("无法删除 %1").arg(work));
        if (QFileInfo::exists(dbPath_ + QStringLiteral("-journal")))
            throw AppError(QStringLiteral("数据文件有未完成的日志"));

        Connection source;
        source.open(dbPath_, key_);
        // Another program that holds the file is a failure, not a long wait.
        sqlite3_busy_timeout(source.handle(), 500);
        const int version = schema::version(source);

        {
            // The connection does not create files: the copy starts as an empty file.
            QFile empty(work);
            if (!empty.open(QIODevice::NewOnly)) throw AppError(QStringLiteral("无法创建 %1").arg(work));
        }
        Statement attach(source, QStringLiteral("ATTACH DATABASE :path AS [compact] KEY :key"));
        attach.bind(QStringLiteral(":path"), work);
        attach.bind(QStringLiteral(":key"), key_);
        attach.exec();
        {
            // The source is read as one snapshot while the copy is written.
            Transaction tx(source);
            source.exec(QStringLiteral("select count(*) from [main].[sqlite_master]"));
            Statement(source, QStringLiteral("select sqlcipher_export('compact')")).step();
            tx.commit();
        }
        source.exec(QStringLiteral("DETACH DATABASE [compact]"));

        // Writers stay out until the new file is in place.
        source.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const auto expected = rowCounts(source);
            {
                Connection copy;
                copy.open(work, key_);
                schema::setVersion(copy, version);
                if (rowCounts(copy) != expected) throw AppError(QStringLiteral("压缩后的数据与原数据不符"));
                const CheckResult check = checkDatabase(copy);
                if (check.integrity != QLatin1String("ok") || !check.missing.isEmpty())
                    throw AppError(QStringLiteral("压缩后的数据文件不完整"));
                copy.close();
            }
            renameOver(work, dbPath_);
            done = true;
            source.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            source.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        source.close();
    } catch (const AppError& e) {
        // The operator gets the one compaction message; the engine's reason goes to the log.
        // home.qhd was not touched unless the rename went through.
        qWarning("数据压缩失败：%s", e.what());
    }
    if (!done) removeWithCompanions(work);

    try {
        reopen();
    } catch (const AppError& e) {
        changed();
        return Outcome::error(QStringLiteral("无法重新打开数据库：") + e.message());
    }
    changed();
    if (!done) return Outcome::warning(kCompactFailedMessage);
    return Outcome::success(QStringLiteral("恭喜，您已经压缩数据成功！"));
}

Outcome DatabaseMaintenance::clear() {
    const auto sole = SoleUse::tryTake(dm_, dbPath_);
    if (!sole) return Outcome::warning(QStringLiteral("不能清理：") + kOtherCountersOpenMessage);
    try {
        Transaction tx(dm_.mainADOC);
        for (const QString& sql : kClearStatements) Statement(dm_.mainADOC, sql).exec();
        tx.commit();
    } catch (const AppError& e) {
        changed();
        return Outcome::error(QStringLiteral("数据清理失败：") + e.message() + QStringLiteral("\n数据未作改动。"));
    }
    changed();
    return Outcome::success(QStringLiteral("数据清理完毕！"));
}
