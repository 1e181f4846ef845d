#pragma once
// Making a new delivered database file, and checking an existing one against the schema.
#include <QByteArray>
#include <QString>
#include <QStringList>

class Connection;

// Builds a new encrypted file with the whole schema and the delivered rows. Refuses to overwrite
// an existing file (AppError "数据库文件已存在：" + path); creates missing parent folders; the
// file is built under a temporary name in the same folder and renamed into place only when
// complete, so a failure leaves no file at `path`.
void createDeliveredDatabase(const QString& path, const QByteArray& key);

// Writes the whole schema and the delivered rows into an empty database on the server, in one
// transaction. A database that already holds tables is refused (AppError) and left as it is.
void createDeliveredServerDatabase(Connection& conn);

struct CheckResult {
    bool ok = false;         // integrity "ok", current version, nothing missing
    QString integrity;       // the engine's integrity report ("ok" when sound)
    int version = 0;         // PRAGMA user_version of the file
    QStringList missing;     // "表 [T]" for a missing table, "[T].[F]" for a missing field
};

CheckResult checkDatabase(Connection& conn);
