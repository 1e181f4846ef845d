/*
 * Picks the database connection string. The environment variable wins; otherwise the configuration
 * file is checked for type and permissions before its contents are read and joined. No setting at
 * all gives nothing, while an unacceptable file throws.
 */
#include "common/server_setting.h"

#include "storage/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString serverConfPath(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("server.conf")); }

QString readServerConf(const QString& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes and the permissions tested
    // below are those of its target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw AppError(QStringLiteral("数据库服务器连接设置文件不是普通文件：%1").arg(path));
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw AppError(QStringLiteral("数据库服务器连接设置文件 %1 可被其他用户读取，为保护其中的密码，本系统拒绝使用它。"
                                      "请执行 chmod 600 %1 后重新启动。")
                           .arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取数据库服务器连接设置文件：%1").arg(path));
    QStringList parts;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) parts << line;
    }
    if (parts.isEmpty())
        throw AppError(QStringLiteral("数据库服务器连接设置文件是空的：%1").arg(path));
    // Two lines "host=db" and "port=5432" come out as "host=db port=5432".
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> serverConnectionSetting(const QString& dataFolder) {
    const QString url = qEnvironmentVariable("QINGHE_DB_URL").trimmed();
    if (!url.isEmpty()) return url;
    const QString conf = serverConfPath(dataFolder);
    // exists() is false for a dangling link; the link test sends it on to the reader, which throws
    // instead of the local file being chosen.
    if (!QFileInfo::exists(conf) && !QFileInfo(conf).isSymLink()) return std::nullopt;
    return readServerConf(conf);
}
