#include "maintenance/database_files.h"

#include "books/receipt_records.h"
#include "common/audit_log.h"
#include "common/app_paths.h"
#include "common/database_copy.h"
#include "common/file_faults.h"
#include "common/private_files.h"
#include "estate/estate_changes.h"
#include "maintenance/compaction.h"
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/errors.h"
#include "storage/file_sharing.h"
#include "storage/schema.h"
#include "storage/sole_use.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>


#include <cerrno>
#include <fcntl.h>
#include <future>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

const QString kRestoredMessage = QStringLiteral("恭喜，您已经恢复数据成功！");

const QString kUnchanged = QStringLiteral("当前数据未作改动。");

// Writes the whole source into the open file `fd` named `target`, flushed to the disk.
void copyInto(const QString& source, int fd, const QString& target) {
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throwFileFault(FileAction::Read, source, errno);
    std::vector<char> buf(1 << 20);
    int err = 0;
    bool reading = true;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buf.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                err = w < 0 ? errno : ENOSPC;
                reading = false;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    ::close(in);
    if (err) throwFileFault(reading ? FileAction::Read : FileAction::Write, reading ? source : target, err);
    if (::fsync(fd) != 0) throwFileFault(FileAction::Write, target, errno);
}

// A complete copy of source under a new name (mode 0600) beside `base`; the caller removes it.
QString copyBeside(const QString& source, const QString& base) {
    const QString name = createPrivateTempFile(base, QStringLiteral(".tmp"));
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CLOEXEC);
    try {
        if (fd < 0) throwFileFault(FileAction::Write, name, errno);
        copyInto(source, fd, name);
        if (::close(fd) != 0) throwFileFault(FileAction::Write, name, errno);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        QFile::remove(name);
        throw;
    }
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

std::vector<BackupVolume> mountedBackupVolumes() {
    std::vector<BackupVolume> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) out.push_back({v.rootPath(), !v.isReadOnly()});
    return out;
}

QString proposedBackupFolder(const std::vector<BackupVolume>& volumes) {
    for (const BackupVolume& v : volumes) {
        const bool removable = v.root.startsWith(QStringLiteral("/media/")) || v.root.startsWith(QStringLiteral("/run/media/"));
        if (removable && v.writable) return v.root;
    }
    return defaultBackupFolder();
}

QString backupDoneText(const QString& backupFile, const QString& databaseFile) {
    QString text = QStringLiteral("恭喜，您已经备份数据成功！\n\n备份文件：%1").arg(QDir::toNativeSeparators(backupFile));
    // A copy on the database's own disk is lost with it.
    const QStorageInfo copyDisk(QFileInfo(backupFile).absolutePath());
    const QStorageInfo dataDisk(QFileInfo(databaseFile).absolutePath());
    if (copyDisk.isValid() && dataDisk.isValid() && copyDisk.device() == dataDisk.device())
        text += QStringLiteral("\n\n这份备份与数据库在同一块磁盘上，磁盘损坏时会一起丢失，"
                               "请再复制一份到U盘或另一台电脑。");
    return text;
}

QString backupFileIn(const QString& folder) { return QDir(folder).filePath(QStringLiteral("home.qhb")); }

const QStringList& clearedTables() { return kClearedTables; }

void removeReplacedCopy(const QString& dbPath) {
    const QString kept = dbPath + QStringLiteral(".keep");
    if (QFileInfo::exists(kept)) removeDatabaseFile(kept);
}

void removeLeftoverWorkFiles(const QString& dbPath) {
    const QFileInfo db(dbPath);
    removeDatabaseFile(db.absoluteDir().filePath(QStringLiteral("home1.qhd")));
    // Restore candidates: <name>.XXXXXX.tmp
    const QStringList candidates =
        db.absoluteDir().entryList({db.fileName() + QStringLiteral(".??????.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : candidates) removeDatabaseFile(db.absoluteDir().filePath(name));
}

DatabaseMaintenance::DatabaseMaintenance(TzavuriDMForm& dm, QString dbPath, QByteArray key, QObject* parent)
    : QObject(parent), dm_(dm), dbPath_(std::move(dbPath)), key_(std::move(key)) {}

QString DatabaseMaintenance::compactWorkPath() const {
    return QFileInfo(dbPath_).absoluteDir().filePath(QStringLiteral("home1.qhd"));
}

void DatabaseMaintenance::reopen() { dm_.openDatabase(dbPath_, key_); }

// Told to the windows through the connection's announcer, which outlives the reopening.
void DatabaseMaintenance::changed() { EstateChanges::of(dm_.mainADOC).wholeDatabase(); }

Outcome DatabaseMaintenance::backup(const QString& folderText) {
    const QString folder = folderText.trimmed();
    if (folder.isEmpty()) return Outcome::error(QStringLiteral("备份路径不能为空！"), BackupField::Folder);
    // Only the program's own backup folder is made when missing (mode 0700); any other folder must
    // exist, so that a mistyped path is reported instead of receiving the backup.
    const bool ownFolder = QFileInfo(folder).absoluteFilePath() == QFileInfo(defaultBackupFolder()).absoluteFilePath();
    if (ownFolder) {
        try {
            makePrivateFolder(folder);
        } catch (const AppError& e) {
            return Outcome::error(QStringLiteral("数据备份失败：") + e.message(), BackupField::Folder);
        }
    }
    if (!QFileInfo(folder).isDir())
        return Outcome::error(QStringLiteral("数据备份失败：文件夹 %1 不存在。").arg(folder), BackupField::Folder);
    if (dm_.mainADOC.isServer()) return backupOnServer(folder);
    const QString target = backupFileIn(folder);
    const bool hadCopy = QFileInfo::exists(target);
    try {
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(dbPath_).absoluteFilePath())
            return Outcome::error(QStringLiteral("数据备份失败：备份文件不能是数据库文件本身。"), BackupField::Folder);
        if (dm_.isOpen()) backupDatabase(dm_.mainADOC, key_, target);
        else backupDatabaseFile(dbPath_, key_, target);
    } catch (const AppError& e) {
        return Outcome::error(QStringLiteral("数据备份失败：") + e.message() +
                              (hadCopy ? QStringLiteral("\n原有的备份文件保留不变。") : QString()));
    }
    return Outcome::success(backupDoneText(target, dbPath_));
}

Outcome DatabaseMaintenance::restore(const QString& fileText) {
    const QString source = fileText.trimmed();
    if (source.isEmpty()) return Outcome::error(QStringLiteral("恢复文件名称不能为空！"), BackupField::File);
    if (!QFileInfo(source).isFile())
        return Outcome::error(QStringLiteral("恢复文件不存在：%1").arg(source), BackupField::File);
    if (dm_.mainADOC.isServer()) return restoreOnServer(source);

    const auto sole = SoleUse::tryTake(dm_, dbPath_);
    if (!sole) return Outcome::warning(QStringLiteral("不能恢复：") + kOtherCountersOpenMessage);

    QString candidate;
    try {
        // Check the very bytes that will be put in place, before anything is replaced.
        candidate = copyBeside(source, dbPath_);
        const QString reason = unusableReason(candidate, key_);
        if (!reason.isEmpty()) {
            removeDatabaseFile(candidate);
            return Outcome::error(QStringLiteral("不能恢复：") + reason + kUnchanged, BackupField::File);
        }
    } catch (const AppError& e) {
        if (!candidate.isEmpty()) removeDatabaseFile(candidate);
        return Outcome::error(QStringLiteral("数据恢复失败：") + e.message() + kUnchanged);
    }

    Money before;
    if (dm_.isOpen()) before = receipt_records::totalOnRecord(dm_.mainADOC);
    // The restored file records that it was put in place before it is put there: a restore cut
    // short after the rename still has its row. The rows written since the backup are in the
    // file it replaces.
    try {
        Connection restoredFile;
        restoredFile.open(candidate, key_);
        recordAudit(restoredFile, {audit_op::kRestore, {}, QFileInfo(source).fileName(), before,
                                   receipt_records::totalOnRecord(restoredFile), source});
        restoredFile.close();
    } catch (const AppError& e) {
        removeDatabaseFile(candidate);
        return Outcome::error(QStringLiteral("数据恢复失败：操作日志无法写入：") + e.message() + kUnchanged);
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
        shareLike(candidate, dbPath_, SharedFile::Data);  // the other counters keep their access
        renameDurably(candidate, dbPath_);
        candidate.clear();
        replaced = true;
        reopen();
    } catch (const AppError& e) {
        failure = e.message();
    }
    if (!candidate.isEmpty()) removeDatabaseFile(candidate);
    if (!failure.isEmpty() && replaced) {
        // Back to the file that worked.
        try {
            renameDurably(kept, dbPath_);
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
    return Outcome::success(kRestoredMessage);
}

Outcome DatabaseMaintenance::restored(const QString& source, const Money& before, const QString& said) {
    try {
        recordAudit(dm_.mainADOC, {audit_op::kRestore, {}, QFileInfo(source).fileName(), before,
                                   receipt_records::totalOnRecord(dm_.mainADOC), source});
    } catch (const AppError& e) {
        changed();
        return Outcome::error(QStringLiteral("数据已恢复，但操作日志无法写入：") + e.message());
    }
    changed();
    return Outcome::success(kRestoredMessage + said);
}

Outcome DatabaseMaintenance::compact(const CopyProgress& progress) {
    if (dm_.mainADOC.isServer()) return compactOnServer();
    const auto sole = SoleUse::tryTake(dm_, dbPath_);
    if (!sole) return Outcome::warning(QStringLiteral("不能压缩：") + kOtherCountersOpenMessage);
    dm_.closeDatabase();
    const QString work = compactWorkPath();
    bool done = false;
    QString diskFault;
    try {
        removeDatabaseFile(work);
        if (QFileInfo::exists(work)) throw AppError(QStringLiteral("无法删除 %1").arg(work));
        if (QFileInfo::exists(dbPath_ + QStringLiteral("-journal")))
            throw AppError(QStringLiteral("数据文件有未完成的日志"));

        // Writers stay out from here until the new file is in place; another program that holds
        // the file is a failure, not a long wait.
        Connection guard;
        guard.open(dbPath_, key_);
        guard.setBusyTimeout(500);
        guard.exec(QStringLiteral("BEGIN IMMEDIATE"));
        const int version = schema::version(guard);

        createPrivateFile(work);
        shareLike(work, dbPath_, SharedFile::Data);  // the other counters keep their access
        const std::map<QString, qint64> counts = compactInto(dbPath_, work, key_, version, progress);
        // The flush to the disk and the check of the copy both take a while and need each other
        // only at the rename: the copy is flushed while it is checked.
        auto flushed = std::async(std::launch::async, [&work] { syncFile(work); });
        try {
            verifyCompactCopy(work, key_, counts, version);
        } catch (...) {
            flushed.wait();
            throw;
        }
        flushed.get();
        renameDurably(work, dbPath_);
        done = true;
        if (progress) progress(100);
        guard.exec(QStringLiteral("ROLLBACK"));
        guard.close();
    } catch (const FileFault& e) {
        // A fault of the disk or the folder is named: the operator can mend it.
        diskFault = e.message();
    } catch (const AppError& e) {
        // Anything else gets the one compaction message; the engine's reason goes to the log.
        // home.qhd was not touched unless the rename went through.
        qWarning("数据压缩失败：%s", e.what());
    }
    if (!done) removeDatabaseFile(work);

    try {
        reopen();
    } catch (const AppError& e) {
        changed();
        return Outcome::error(QStringLiteral("无法重新打开数据库：") + e.message());
    }
    changed();
    if (!done && !diskFault.isEmpty())
        return Outcome::warning(QStringLiteral("压缩失败：") + diskFault + QStringLiteral("\n数据库文件未作改动。"));
    if (!done) return Outcome::warning(kCompactFailedMessage);
    return Outcome::success(QStringLiteral("恭喜，您已经压缩数据成功！"));
}

Outcome DatabaseMaintenance::clear() {
    const bool onServer = dm_.mainADOC.isServer();
    std::unique_ptr<SoleUse> sole;
    if (onServer) {
        const QString refusal = othersOnServer();
        if (!refusal.isEmpty()) return Outcome::warning(QStringLiteral("不能清理：") + refusal);
    } else {
        sole = SoleUse::tryTake(dm_, dbPath_);
        if (!sole) return Outcome::warning(QStringLiteral("不能清理：") + kOtherCountersOpenMessage);
    }
    try {
        Transaction tx(dm_.mainADOC);
        // The money record 操作日志 is not in the list: clearing leaves it, and says so in it.
        const Money before = receipt_records::totalOnRecord(dm_.mainADOC);
        for (const QString& sql : kClearStatements) Statement(dm_.mainADOC, sql).exec();
        recordAudit(dm_.mainADOC, {audit_op::kClear, {}, {}, before, receipt_records::totalOnRecord(dm_.mainADOC), {}});
        tx.commit();
    } catch (const AppError& e) {
        changed();
        return Outcome::error(QStringLiteral("数据清理失败：") + e.message() + QStringLiteral("\n数据未作改动。"));
    }
    changed();
    return Outcome::success(onServer ? QStringLiteral("数据清理完毕！\n已在一个事务中清空服务器上的 %1 张业务表。")
                                           .arg(kClearedTables.size())
                                     : QStringLiteral("数据清理完毕！"));
}
