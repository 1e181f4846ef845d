#include "common/db_key.h"

#include "common/private_files.h"
#include "storage/connection.h"
#include "storage/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The key of the database file as delivered; a deployment replaces it with the key file or the
// environment variable.
const QByteArray kDeliveredDatabaseKey("kd47mn02sxqa");

[[noreturn]] void throwUnsafe(const QString& path) {
    if (folderIsShared(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("数据库密钥文件的权限不安全，只允许其所有者和数据文件夹所属的用户组读取：") + path);
    throw AppError(QStringLiteral("数据库密钥文件的权限不安全，只允许其所有者读取：") + path);
}

[[noreturn]] void throwUnreadable(const QString& path) {
    throw AppError(QStringLiteral("无法读取数据库密钥文件：") + path);
}

// Readable by its owner and at most by the group of its folder: the counters of a shared folder.
bool isKeptRegularFile(const struct stat& st, const QString& path) {
    return S_ISREG(st.st_mode) && keptInOffice(st.st_mode, st.st_gid, QFileInfo(path).absolutePath());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

QByteArray readKeyFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT) return {};
        throwUnreadable(path);
    }
    if (!isKeptRegularFile(st, path)) throwUnsafe(path);

    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) throwUnreadable(path);
    if (::fstat(fd.get(), &st) != 0) throwUnreadable(path);
    if (!isKeptRegularFile(st, path)) throwUnsafe(path);  // replaced between the two looks

    QByteArray key;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwUnreadable(path);
        if (n == 0) break;
        key.append(buf, n);
    }
    while (key.endsWith('\n') || key.endsWith('\r')) key.chop(1);
    if (key.isEmpty()) throw AppError(QStringLiteral("数据库密钥文件为空：") + path);
    return key;
}

}  // namespace

QString keyFilePath(const QString& dbPath) {
    return QFileInfo(dbPath).absoluteDir().filePath(QStringLiteral("home.key"));
}

QString pendingKeyFilePath(const QString& dbPath) { return keyFilePath(dbPath) + QStringLiteral(".new"); }

bool keyOpens(const QString& dbPath, const QByteArray& key) {
    try {
        Connection conn;
        conn.open(dbPath, key);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

namespace {

QByteArray storedKey(const QString& dbPath) {
    const QByteArray fromFile = readKeyFile(keyFilePath(dbPath));
    return fromFile.isEmpty() ? kDeliveredDatabaseKey : fromFile;
}

// A key change that did not finish: keep the key that opens the file. The stored key goes
// first: while the rekey has not committed, its journal must be rolled back with that key.
QByteArray settlePendingKey(const QString& dbPath, const QByteArray& pending) {
    const QByteArray stored = storedKey(dbPath);
    const QString pendingPath = pendingKeyFilePath(dbPath);
    if (!QFileInfo(dbPath).isFile()) return stored;
    if (keyOpens(dbPath, stored)) {
        QFile::remove(pendingPath);  // the rekey never happened
        return stored;
    }
    if (keyOpens(dbPath, pending)) {
        try {
            renameDurably(pendingPath, keyFilePath(dbPath));
        } catch (const AppError&) {
            // The file still opens with the waiting key; the next start tries again.
        }
        return pending;
    }
    return stored;  // neither opens: the open reports it
}

}  // namespace

QByteArray resolveDatabaseKey(const QString& dbPath) {
    const QByteArray fromEnvironment = qgetenv("QINGHE_DB_KEY");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QByteArray pending = readKeyFile(pendingKeyFilePath(dbPath));
    if (!pending.isEmpty()) return settlePendingKey(dbPath, pending);
    return storedKey(dbPath);
}

namespace {

void checkKeyText(const QByteArray& key) {
    if (key.isEmpty() || key.contains('\n') || key.contains('\r'))
        throw AppError(QStringLiteral("数据库密钥不能为空，也不能包含换行符！"));
}

}  // namespace

void writeKeyFile(const QString& dbPath, const QByteArray& key) {
    checkKeyText(key);
    writeSharedFileAtomically(keyFilePath(dbPath), key + '\n', keyFilePath(dbPath), SharedFile::Key);
}

void rekeyDatabase(const QString& dbPath, const QByteArray& newKey) {
    checkKeyText(newKey);
    if (!qEnvironmentVariableIsEmpty("QINGHE_DB_KEY"))
        throw AppError(QStringLiteral("环境变量 QINGHE_DB_KEY 已设置，它会继续提供旧密钥。请先取消该变量，再更换密钥。"));
    const QByteArray oldKey = resolveDatabaseKey(dbPath);
    Connection conn;
    conn.open(dbPath, oldKey);
    // 1. The new key waits beside the stored one; the file still opens with the stored key.
    //    It is as shared as the key it replaces (or, for the first one, as the folder).
    writeSharedFileAtomically(pendingKeyFilePath(dbPath), newKey + '\n', keyFilePath(dbPath), SharedFile::Key);
    // 2. One transaction rewrites every page: killed before it commits, the file is rolled back
    //    to the stored key; after, it opens with the waiting key.
    try {
        conn.rekey(newKey);
    } catch (...) {
        QFile::remove(pendingKeyFilePath(dbPath));
        throw;
    }
    conn.close();
    // 3. The waiting key becomes the stored key. Should the waiting file be gone (a program
    //    that started meanwhile found it unneeded), the key is written from here.
    try {
        renameDurably(pendingKeyFilePath(dbPath), keyFilePath(dbPath));
    } catch (const AppError&) {
        writeKeyFile(dbPath, newKey);
    }
}
