#include "common/database_copy.h"

#include "common/file_faults.h"
#include "common/private_files.h"
#include "storage/connection.h"
#include "storage/engine_checks.h"
#include "storage/engine_copy.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Pages copied between two progress reports.
constexpr int kPagesPerStep = 4096;

const QString kBusy = QStringLiteral("数据库正被其它程序写入，请稍后再试。");

// A fault of the disk is a FileFault, anything else an AppError; engineText is the engine's own.
[[noreturn]] void fail(const QString& what, int rc, const QString& engineText) {
    const QString reason = engineFileFaultReason(rc);
    if (!reason.isEmpty()) throw FileFault(what + reason);
    if (isEngineBusy(rc)) throw AppError(what + kBusy);
    throw AppError(what + QStringLiteral("数据库引擎报告错误：") + engineText);
}

[[noreturn]] void fail(const QString& what, const EngineCopyFailure& e) { fail(what, e.code(), e.message()); }

void copyPages(Connection& source, Connection& copy, const QString& target, const CopyProgress& progress) {
    try {
        copyDatabasePages(source, copy, kPagesPerStep, [&](int total, int left) {
            if (progress) progress(total > 0 ? int(qint64(total - left) * 100 / total) : 100);
        });
    } catch (const EngineCopyFailure& e) {
        switch (e.side()) {
        case EngineCopyFailure::Side::Begin: fail(QStringLiteral("无法备份数据库："), e);
        case EngineCopyFailure::Side::Copy: fail(QStringLiteral("无法写入文件：%1。").arg(target), e);
        case EngineCopyFailure::Side::Source: break;
        }
        fail(QStringLiteral("无法读取数据库："), e);
    }
}

// Bytes read and written at a time by the snapshot copy.
constexpr qint64 kSnapshotChunk = 1 << 20;

// Writes all of `n` bytes or throws the file system's reason.
void writeAll(int fd, const char* bytes, qint64 n, const QString& target) {
    while (n > 0) {
        const ssize_t done = ::write(fd, bytes, size_t(n));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) throwFileFault(FileAction::Write, target, done < 0 ? errno : ENOSPC);
        bytes += done;
        n -= done;
    }
}

bool readAll(int fd, char* into, qint64 n) {
    while (n > 0) {
        const ssize_t done = ::read(fd, into, size_t(n));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        into += done;
        n -= done;
    }
    return true;
}

// A file descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Copies the bytes of the open file `source` into `part` under the caller's read transaction,
// flushes them and compares the copy with the file. Copying is the first four fifths of the
// progress, the comparison the rest.
void copyBytes(Connection& source, const QString& part, const QString& target, const CopyProgress& progress) try {
    const EngineFileBytes file(source);
    const qint64 size = file.size();
    std::vector<char> bytes(size_t(std::min<qint64>(kSnapshotChunk, std::max<qint64>(size, 1))));
    const auto report = [&](qint64 done, int from, int share) {
        if (progress) progress(from + int(size > 0 ? done * share / size : share));
    };
    {
        Fd out{::open(QFile::encodeName(part).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
        if (out.fd < 0) throwFileFault(FileAction::Write, target, errno);
        for (qint64 at = 0; at < size;) {
            const qint64 n = std::min<qint64>(qint64(bytes.size()), size - at);
            file.read(bytes.data(), n, at);
            writeAll(out.fd, bytes.data(), n, target);
            at += n;
            report(at, 0, 80);
        }
        if (::fsync(out.fd) != 0) throwFileFault(FileAction::Write, target, errno);
    }
    std::vector<char> back(bytes.size());
    Fd in{::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) throwFileFault(FileAction::Read, target, errno);
    for (qint64 at = 0; at < size;) {
        const qint64 n = std::min<qint64>(qint64(bytes.size()), size - at);
        file.read(bytes.data(), n, at);
        if (!readAll(in.fd, back.data(), n) || std::memcmp(bytes.data(), back.data(), size_t(n)) != 0)
            throw AppError(QStringLiteral("备份副本检查未通过：副本与数据库文件不一致。"));
        at += n;
        report(at, 80, 20);
    }
    char extra = 0;
    if (::read(in.fd, &extra, 1) != 0) throw AppError(QStringLiteral("备份副本检查未通过：副本与数据库文件不一致。"));
} catch (const EngineCopyFailure& e) {
    fail(QStringLiteral("无法读取数据库："), e);
}

// Runs `write` into a new part beside the target (writing and checking it; a check that fails
// throws) and renames it over the target; on any failure the part goes and the target stays as
// it was.
void writeThroughPart(const QString& target, const std::function<void(const QString& part)>& write) {
    const QString part = createPrivateTempFile(target, QStringLiteral(".part"));
    try {
        write(part);
        renameDurably(part, target);
    } catch (const DbError& e) {
        removeDatabaseFile(part);
        const QString reason = engineFileFaultReason(e.code());
        if (!reason.isEmpty()) throw FileFault(QStringLiteral("无法写入文件：%1。").arg(target) + reason);
        throw AppError(e.message());
    } catch (...) {
        removeDatabaseFile(part);
        throw;
    }
}

Connection& openSource(Connection& source, const QString& dbPath, const QByteArray& key) {
    try {
        source.open(dbPath, key);
    } catch (const DbError& e) {
        // Opening reads the file: a writer in the middle of its work keeps it locked.
        if (isEngineBusy(e.code())) throw AppError(QStringLiteral("无法读取数据库：") + kBusy);
        throw;
    }
    return source;
}

// Starts reading: a writer busy at the start is waited for (up to the connection's timeout),
// and a journal a dead writer left is rolled back before anything is read.
void beginReading(Connection& source) {
    try {
        startReading(source);
    } catch (const DbError& e) {
        fail(QStringLiteral("无法读取数据库："), e.code(), source.lastEngineMessage());
    }
}

}  // namespace

QString soundnessProblem(const QString& path, const QByteArray& key) {
    try {
        Connection conn;
        conn.open(path, key);
        // A sound file yields exactly one line, "ok"; any other report, even a single line, counts
        // as damage.
        if (quickCheckReport(conn) != QStringList{QStringLiteral("ok")}) return QStringLiteral("检查发现数据文件已损坏。");
    } catch (const DbError& e) {
        const QString reason = engineFileFaultReason(e.code());
        return reason.isEmpty() ? QStringLiteral("数据文件无法打开或已损坏。") : reason;
    }
    return {};
}

void backupDatabase(Connection& source, const QByteArray& key, const QString& target, const CopyProgress& progress) {
    writeThroughPart(target, [&](const QString& part) {
        {
            // The whole copy is one read transaction: no writer can change the file meanwhile,
            // and a writer busy at the start is waited for (up to the connection's timeout).
            Transaction reading(source, Transaction::Lock::Read);
            beginReading(source);
            Connection copy;
            copy.open(part, key);
            copyPages(source, copy, target, progress);
            copy.close();
        }
        syncFile(part);
        const QString problem = soundnessProblem(part, key);
        if (!problem.isEmpty()) throw AppError(QStringLiteral("备份副本检查未通过：") + problem);
    });
}

void backupDatabaseFile(const QString& dbPath, const QByteArray& key, const QString& target,
                        const CopyProgress& progress) {
    Connection source;
    backupDatabase(openSource(source, dbPath, key), key, target, progress);
}

void snapshotDatabaseFile(const QString& dbPath, const QByteArray& key, const QString& target,
                          const CopyProgress& progress) {
    Connection source;
    openSource(source, dbPath, key);
    if (keepsWriteAheadLog(source)) {
        backupDatabase(source, key, target, progress);
        return;
    }
    // The copy equals, byte for byte, a file that has just opened with the key: opening the copy
    // again would tell nothing more (and derive the key once more).
    writeThroughPart(target, [&](const QString& part) {
        Transaction reading(source, Transaction::Lock::Read);
        beginReading(source);
        copyBytes(source, part, target, progress);
    });
}
