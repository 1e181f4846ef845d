#include "storage/connection.h"

#include "storage/errors.h"

#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {

QString engineMessage(sqlite3* db, int rc) {
    if (db) return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

Connection::~Connection() { close(); }

void Connection::open(const QString& path, const QByteArray& key, Mode mode) {
    close();
    if (mode == Mode::OpenExisting && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("找不到数据库文件：%1").arg(path));

    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == Mode::CreateNew) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = engineMessage(db, rc);
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("无法打开数据库文件：%1（%2）").arg(path, msg), rc);
    }
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK) {
        QString msg = engineMessage(db, rc);
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("无法设置数据库密钥（%1）").arg(msg), rc);
    }
    // A writer of another program is waited for from the first read on.
    sqlite3_busy_timeout(db, 5000);
    // The key is only tested by the first read: a wrong key makes the file look like garbage.
    rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        if (rc == SQLITE_NOTADB)
            throw DbError(QStringLiteral("数据库密码错误或文件已损坏，无法打开数据库：%1").arg(path), rc);
        throw DbError(QStringLiteral("无法打开数据库文件：%1（%2）").arg(path, QString::fromUtf8(sqlite3_errstr(rc))), rc);
    }
    sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    db_ = db;
    path_ = path;
    savepointDepth_ = 0;
    ++generation_;
}

void Connection::close() {
    if (!db_) return;
    // close_v2 defers the real close until every statement still prepared is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    savepointDepth_ = 0;
}

void Connection::check(int rc, const char* context) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    QString msg = engineMessage(db_, rc);
    if (context) msg = QString::fromUtf8(context) + QStringLiteral("：") + msg;
    throw DbError(msg, rc);
}

void Connection::exec(const QString& sql) {
    if (!db_) throw DbError(QStringLiteral("数据库未连接"));
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : engineMessage(db_, rc);
        sqlite3_free(err);
        throw DbError(msg, rc);
    }
}

void Connection::rekey(const QByteArray& newKey) {
    if (!db_) throw DbError(QStringLiteral("数据库未连接"));
    check(sqlite3_rekey(db_, newKey.constData(), int(newKey.size())), "更改数据库密钥");
}

qint64 Connection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool Connection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }
