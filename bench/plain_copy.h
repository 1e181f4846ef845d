#pragma once
// A plain copy of a file flushed to the disk, as `cp` and `sync` do it: the yardstick of the
// copies the program makes.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

inline void plainCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::copy(from, to);
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

}  // namespace bench
