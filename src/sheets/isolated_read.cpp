/*
 * Runs a reader function in a forked child and brings its result back as bytes over a pipe. The
 * child sets its own limits, calls the reader, serializes and writes the result, and exits with a
 * status. The parent collects the bytes while watching the clock, the size and keepGoing, then
 * reaps the child and turns its status, or the reason it was stopped, into a result. serialize and
 * deserialize must handle the same fields in the same order, and the exit codes set in runChild
 * are read in readIsolated.
 */
#include "sheets/isolated_read.h"

#include <QByteArray>
#include <QDataStream>
#include <QElapsedTimer>
#include <QIODevice>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QH_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr quint32 kMagic = 0x51485842;  // marks a whole result

QByteArray serialize(const XlsReadResult& r) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << r.ok << r.error << r.sheet.name << r.visibleSheets << r.sheet.hiddenColumns << r.sheet.hiddenRows
        << qint64(r.sheet.rows.size());
    for (const QList<XlsCell>& row : r.sheet.rows) {
        out << qint64(row.size());
        for (const XlsCell& c : row) {
            out << quint8(c.kind);
            switch (c.kind) {
            case XlsCell::Kind::Empty: break;
            case XlsCell::Kind::Integer: out << qint64(c.value.toLongLong()); break;
            case XlsCell::Kind::Number: out << c.value.toDouble(); break;
            default: out << c.value.toString(); break;
            }
        }
    }
    out << kMagic;
    return bytes;
}

bool deserialize(const QByteArray& bytes, XlsReadResult& r) {
    QDataStream in(bytes);
    quint32 magic = 0;
    qint64 rowCount = 0;
    in >> magic >> r.ok >> r.error >> r.sheet.name >> r.visibleSheets >> r.sheet.hiddenColumns >> r.sheet.hiddenRows >>
        rowCount;
    // A row takes at least eight bytes for its cell count, so a row count above the number of
    // bytes is impossible; checking it first keeps reserve() from asking for a huge block.
    if (magic != kMagic || rowCount < 0 || rowCount > bytes.size()) return false;
    r.sheet.rows.reserve(rowCount);
    for (qint64 i = 0; i < rowCount && in.status() == QDataStream::Ok; ++i) {
        qint64 cells = 0;
        in >> cells;
        if (cells < 0 || cells > bytes.size()) return false;
        QList<XlsCell> row;
        row.reserve(cells);
        for (qint64 j = 0; j < cells && in.status() == QDataStream::Ok; ++j) {
            quint8 kind = 0;
            in >> kind;
            if (kind > quint8(XlsCell::Kind::Invalid)) return false;
            XlsCell c;
            c.kind = XlsCell::Kind(kind);
            switch (c.kind) {
            case XlsCell::Kind::Empty: break;
            case XlsCell::Kind::Integer: {
                qint64 v = 0;
                in >> v;
                c.value = qlonglong(v);
                break;
            }
            case XlsCell::Kind::Number: {
                double v = 0;
                in >> v;
                c.value = v;
                break;
            }
            default: {
                QString v;
                in >> v;
                c.value = v;
                break;
            }
            }
            row << c;
        }
        r.sheet.rows << row;
    }
    in >> magic;
    // A whole result ends with the second marker and nothing after it; one cut short fails on the
    // stream status or the marker.
    return in.status() == QDataStream::Ok && magic == kMagic && in.atEnd();
}

XlsReadResult failure(const QString& reason, const QString& path) {
    XlsReadResult r;
    r.error = QStringLiteral("无法读取此Excel文件（%1）：%2").arg(reason, path);
    return r;
}

#ifndef QH_ADDRESS_SANITIZER
// The child's address space now, so the limit counts only what the reading adds.
qint64 currentAddressSpace() {
    // The first number in statm is the total size in pages, and strtoll stops at the space behind
    // it. If the file cannot be read, the 0 makes memoryBytes the whole limit.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[128] = {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return 0;
    return std::strtoll(buffer, nullptr, 10) * sysconf(_SC_PAGESIZE);
}
#endif

[[noreturn]] void runChild(int fd, const std::function<XlsReadResult()>& read, const IsolationLimits& limits) {
    struct rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // With 120000 ms the soft limit is 121 seconds of processor time, which raises SIGXCPU, and
    // the hard one 122. The parent normally stops the child by wall clock sooner; this still ends
    // a busy child if the parent is gone.
    const rlim_t cpu = rlim_t(limits.timeLimitMs / 1000 + 1);
    struct rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
#ifndef QH_ADDRESS_SANITIZER
    // (The address sanitizer reserves terabytes of shadow memory; it brings its own checks.)
    const rlim_t space = rlim_t(currentAddressSpace() + limits.memoryBytes);
    struct rlimit spaceLimit{space, space};
    setrlimit(RLIMIT_AS, &spaceLimit);
#endif
    // Exit codes: 2 for memory running out, 3 for another exception, 4 for a failed write. The
    // parent tells only 2 apart; 3 and 4 are reported as a damaged file.
    int status = 0;
    QByteArray bytes;
    try {
        bytes = serialize(read());
    } catch (const std::bad_alloc&) {
        bytes.clear();
        status = 2;
    } catch (...) {
        status = 3;
    }
    for (qsizetype done = 0; status == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) status = 4;
        else done += n;
    }
    ::close(fd);
    _exit(status);  // no exit handlers: they belong to the parent
}

}  // namespace

XlsReadResult readIsolated(const std::function<XlsReadResult()>& read, const QString& path,
                           const IsolationLimits& limits, const std::function<bool()>& keepGoing) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return failure(QStringLiteral("无法启动读取进程"), path);
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return failure(QStringLiteral("无法启动读取进程"), path);
    }
    // The child keeps the write end and the parent the read end. The parent must close its own
    // copy of the write end, or read() would never report the end of the data. runChild does not
    // return, so the child never reaches the code below.
    if (pid == 0) {
        ::close(fds[0]);
        runChild(fds[1], read, limits);
    }
    ::close(fds[1]);

    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    QString stopped;  // why the child was stopped, empty while it runs
    bool cancelled = false;
    char buffer[65536];
    for (;;) {
        if (keepGoing && !keepGoing()) {
            cancelled = true;
            stopped = QStringLiteral("已取消");
            break;
        }
        if (clock.elapsed() > limits.timeLimitMs) {
            stopped = QStringLiteral("读取超时");
            break;
        }
        struct pollfd p{fds[0], POLLIN, 0};
        // Waiting at most 100 ms brings the loop back to the cancel and time checks even while the
        // child sends nothing.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // the child closed its end
        // Tested before appending, so bytes never grows past maxResultBytes.
        if (bytes.size() + n > limits.maxResultBytes) {
            stopped = QStringLiteral("文件内容超出导入所允许的大小");
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fds[0]);
    if (!stopped.isEmpty()) ::kill(pid, SIGKILL);
    // The child is waited for only after the pipe has reached its end or the child has been
    // killed: one blocked on a full pipe would never exit. Without waitpid it would remain as a
    // zombie.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    // A stop reason goes before the exit status, which after SIGKILL would look like a crash.
    if (!stopped.isEmpty()) {
        XlsReadResult r = failure(stopped, path);
        r.cancelled = cancelled;
        return r;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return failure(QStringLiteral("文件内容超出导入所允许的大小"), path);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return failure(QStringLiteral("读取超时"), path);
    XlsReadResult result;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !deserialize(bytes, result))
        return failure(QStringLiteral("文件已损坏，读取时出错"), path);
    return result;
}
