#include "common/db_key.h"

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
    throw AppError(QStringLiteral("数据库密钥文件的权限不安全，只允许其所有者读取：") + path);
}

[[noreturn]] void throwUnreadable(const QString& path) {
    throw AppError(QStringLiteral("无法读取数据库密钥文件：") + path);
}

bool isPrivateRegularFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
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

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray readKeyFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT) return {};
        throwUnreadable(path);
    }
    if (!isPrivateRegularFile(st)) throwUnsafe(path);

    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) throwUnreadable(path);
    if (::fstat(fd.get(), &st) != 0) throwUnreadable(path);
    if (!isPrivateRegularFile(st)) throwUnsafe(path);  // replaced between the two looks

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

QByteArray resolveDatabaseKey(const QString& dbPath) {
    const QByteArray fromEnvironment = qgetenv("QINGHE_DB_KEY");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QByteArray fromFile = readKeyFile(keyFilePath(dbPath));
    return fromFile.isEmpty() ? kDeliveredDatabaseKey : fromFile;
}

void writeKeyFile(const QString& dbPath, const QByteArray& key) {
    if (key.isEmpty() || key.contains('\n') || key.contains('\r'))
        throw AppError(QStringLiteral("数据库密钥不能为空，也不能包含换行符！"));
    const QString path = keyFilePath(dbPath);
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";

    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // created with mode 0600
    if (fd.get() < 0) throw AppError(QStringLiteral("无法写入数据库密钥文件：") + path);
    const bool written = ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 && writeAll(fd.get(), key + '\n') &&
                         ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
    if (!written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        throw AppError(QStringLiteral("无法写入数据库密钥文件：") + path);
    }
}
