/*
 * Builds the delivered database, either as a new file or inside an empty server database, and
 * compares an existing database with the schema. The file path reserves a temporary name beside
 * the target, fills it in one transaction, closes it, sets its sharing and renames it; an error
 * once the temporary file exists removes it and is rethrown. The server path runs the same two
 * filling steps on a connection already open. The check changes nothing itself and gathers its
 * findings in one result.
 */
#include "storage/database_file.h"

#include "storage/connection.h"
#include "storage/delivered_data.h"
#include "storage/engine_checks.h"
#include "storage/errors.h"
#include "storage/file_sharing.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A new empty file in the target's folder, readable by its owner only: the engine fills it,
// and its journal takes the same mode.
QString temporaryPathBeside(const QString& path) {
    const QFileInfo info(path);
    // For "data.db" the template is "data.db.XXXXXX.new". The bytes must be writable, because
    // mkostemps puts the chosen name over the six X's; its argument 4 is the length of ".new",
    // which stays.
    QByteArray name = QFile::encodeName(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".XXXXXX.new")));
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);  // mode 0600
    if (fd < 0) throw AppError(QStringLiteral("无法在此文件夹中创建文件：") + info.absolutePath());
    ::close(fd);
    return QFile::decodeName(name);
}

void removeWithCompanions(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

void createDeliveredDatabase(const QString& path, const QByteArray& key) {
    const QFileInfo info(path);
    if (info.exists()) throw AppError(QStringLiteral("数据库文件已存在：") + path);
    if (!QDir().mkpath(info.absolutePath()))
        throw AppError(QStringLiteral("无法创建文件夹：") + info.absolutePath());

    const QString temp = temporaryPathBeside(path);
    try {
        {
            // The inner scope ends the transaction and the connection before the file is shared
            // and renamed, and on an error before the catch block deletes it.
            Connection conn;
            conn.open(temp, key, Connection::Mode::CreateNew);
            Transaction tx(conn);
            schema::createSchema(conn);
            delivered::insertRows(conn);
            tx.commit();
            conn.close();
        }
        // In an office's shared folder the new file is its group's too.
        shareLike(temp, QString(), SharedFile::Data);
        // rename() never replaces an existing file, so a file made meanwhile is not lost.
        if (!QFile::rename(temp, path)) {
            // Tells a target that appeared during the build apart from other rename failures.
            if (QFileInfo::exists(path)) throw AppError(QStringLiteral("数据库文件已存在：") + path);
            throw AppError(QStringLiteral("无法保存数据库文件：") + path);
        }
    } catch (...) {
        removeWithCompanions(temp);
        throw;
    }
}

void createDeliveredServerDatabase(Connection& conn) {
    if (!conn.isServer()) throw AppError(QStringLiteral("未连接数据库服务器"));
    // Tables in the public schema are what counts as content; those of other schemas don't stop
    // the build.
    Statement tables(conn, QStringLiteral("select count(*) from [pg_tables] where [schemaname]='public'"));
    if (tables.scalar().toLongLong() > 0)
        throw AppError(QStringLiteral("服务器上的数据库不是空的，不能在其中建立新数据库：") + conn.path());
    Transaction tx(conn);
    schema::createSchema(conn);
    delivered::insertRows(conn);
    tx.commit();
}

CheckResult checkDatabase(Connection& conn) {
    CheckResult result;

    result.integrity = integrityCheckReport(conn).join('\n');

    result.version = schema::version(conn);

    const QStringList names = tableNames(conn);
    const QSet<QString> present(names.begin(), names.end());

    for (const schema::Table& table : schema::tables()) {
        // A missing table is reported once, and its fields are not listed one by one.
        if (!present.contains(table.name)) {
            result.missing << QStringLiteral("表 [%1]").arg(table.name);
            continue;
        }
        // The table name comes from the schema, never from input.
        QSet<QString> columns;
        if (conn.isServer()) {
            Statement info(conn, QStringLiteral("select [column_name] from [information_schema].[columns] "
                                                "where [table_schema]='public' and [table_name]=:t"));
            info.bind(QStringLiteral("t"), table.name);
            while (info.step()) columns.insert(info.value(0).toString());
        } else {
            Statement info(conn, QStringLiteral("PRAGMA table_info([%1])").arg(table.name));
            while (info.step()) columns.insert(info.value(1).toString());
        }
        for (const schema::Field& field : table.fields)
            if (!columns.contains(field.name)) result.missing << QStringLiteral("[%1].[%2]").arg(table.name, field.name);
    }

    // The version must be equal, so a newer one fails like an older one. Additional tables or
    // fields don't affect the result.
    result.ok = result.integrity == QLatin1String("ok") && result.version == schema::kVersion && result.missing.isEmpty();
    return result;
}
