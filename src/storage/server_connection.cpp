// The server side of Connection: a PostgreSQL database through libpq.
#include "storage/connection.h"

#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/server_dialect.h"
#include "storage/server_login.h"
#include "storage/server_secret.h"
#include "storage/server_statement.h"
#include "storage/transaction.h"

#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace {

QString serverText(const PGconn* pg) { return serverDetailText(QString::fromUtf8(pg ? PQerrorMessage(pg) : "")); }

// The text of a failed result for the detail line: the server's message and its own detail,
// without the severity word (in the server's language) that begins PQresultErrorMessage.
QString resultText(const PGresult* res) {
    const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    if (!primary) return serverDetailText(QString::fromUtf8(PQresultErrorMessage(res)));
    QString text = QString::fromUtf8(primary);
    if (const char* detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL)) text += QLatin1Char(' ') + QString::fromUtf8(detail);
    return serverDetailText(text);
}

}  // namespace

void Connection::openServer(const QString& conninfo) {
    close();
    const QByteArray info = conninfo.toUtf8();
    // A connection string that libpq cannot read is refused before any connection is tried;
    // its own message may quote the string, password and all, so it is not shown.
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(info.constData(), &parseError);
    if (!options) {
        PQfreemem(parseError);
        throw DbError(QStringLiteral("数据库服务器的连接设置有误，无法读懂。请检查 QINGHE_DB_URL 或 server.conf 中的连接设置。"));
    }
    PQconninfoFree(options);

    adoptServer(connectToServer(conninfo));
    conninfo_ = conninfo;
    supportChecked_ = false;
    origins_.clear();
    baseTypes_.clear();
    reconnections_ = 0;
    ++generation_;
}

namespace {

// What every session of this program on the server is set to. False when the connection broke
// meanwhile (or the lock wait could not be set).
bool prepareSession(PGconn* pg, int lockTimeoutMs) {
    PQsetClientEncoding(pg, "UTF8");
    // The server's notices ("… does not exist, skipping") are not the operator's business.
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    // Only a superuser may choose the server's message language; the default serves then (the
    // messages are told apart by their SQLSTATE, not by their words).
    PQclear(PQexec(pg, "set lc_messages to 'C'"));
    // The number is our own, not operator text.
    const QByteArray lock = "set lock_timeout = " + QByteArray::number(lockTimeoutMs > 0 ? lockTimeoutMs : 1);
    PGresult* res = PQexec(pg, lock.constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    return ok && PQstatus(pg) == CONNECTION_OK;
}

}  // namespace

void Connection::adoptServer(PGconn* pg) {
    if (!prepareSession(pg, busyTimeoutMs_)) {
        const QString detail = serverText(pg);
        PQfinish(pg);
        throw DbError(kServerUnreachableMessage, kServerConnectionLost, detail);
    }
    const char* host = PQhost(pg);
    const char* db = PQdb(pg);
    host_ = QString::fromUtf8(host ? host : "") + QLatin1Char('/') + QString::fromUtf8(db ? db : "");
    if (pg_) PQfinish(pg_);
    pg_ = pg;
    serverLost_ = false;
    path_ = QStringLiteral("服务器 ") + host_;
    savepointDepth_ = 0;
}

QString Connection::serverDatabaseName() const {
    const char* db = pg_ ? PQdb(pg_) : nullptr;
    return QString::fromUtf8(db ? db : "");
}

QString Connection::transportWarning() const {
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK || PQsslInUse(pg_)) return {};
    const char* host = PQhost(pg_);
    // A socket folder (or an abstract socket) never leaves this machine.
    if (!host || *host == '/' || *host == '@') return {};
    return QStringLiteral("连接未加密");
}

void Connection::note(const QString& text) const {
    if (reconnectNote_) reconnectNote_(text);
}

void Connection::ensureServerConnection() {
    if (!pg_) return;
    if (!serverLost_ && PQstatus(pg_) == CONNECTION_OK) return;
    serverLost_ = true;
    // The rest of an operation the loss cut: nothing of it may run on a new connection, outside
    // the transaction it belonged to. Nor may the restoring of a session that broke again.
    if (savepointDepth_ > 0 || reconnecting_)
        throw DbError(kServerConnectionLostMessage, kServerConnectionLost, serverText(pg_));
    reconnectServer();
}

void Connection::reconnectServer() {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(reconnectWaitMs_);
    QString detail;
    for (int attempt = 1;; ++attempt) {
        note(QStringLiteral("与数据库服务器的连接中断，正在重新连接…（第 %1 次）").arg(attempt));
        try {
            adoptServer(connectToServer(conninfo_));
            reconnecting_ = true;
            try {
                // The server session's own tables went with the old session.
                if (onReconnected_) onReconnected_();
            } catch (...) {
                reconnecting_ = false;
                throw;
            }
            reconnecting_ = false;
            ++reconnections_;
            note(QString());
            return;
        } catch (const DbError& e) {
            // A refused login does not come right by trying again; a server away or starting may.
            detail = e.detail();
            if (e.code() != kServerConnectionLost && e.code() != kServerStarting && e.code() != kServerTooManyConnections) {
                note(QString());
                throw;
            }
        }
        if (clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    note(QString());
    throw DbError(kServerReconnectFailedMessage, kServerConnectionLost, detail);
}

void Connection::closeServer() {
    if (!pg_) return;
    PQfinish(pg_);
    pg_ = nullptr;
    conninfo_.clear();
    serverLost_ = false;
    savepointDepth_ = 0;
}

// A failed transaction still counts, because the server holds it open until a rollback. With no
// connection libpq answers "unknown", which gives false.
bool Connection::serverInTransaction() const {
    const PGTransactionStatusType s = PQtransactionStatus(pg_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

bool Connection::serverTransactionFailed() const { return pg_ && PQtransactionStatus(pg_) == PQTRANS_INERROR; }

// The server counts lock_timeout in milliseconds and takes 0 as "wait for ever", so zero or a
// negative setting becomes 1, the shortest wait there is.
void Connection::applyServerLockTimeout() {
    // The number is our own, not operator text.
    execServer(QStringLiteral("set lock_timeout = %1").arg(busyTimeoutMs_ > 0 ? busyTimeoutMs_ : 1));
}

void Connection::throwServerError(const pg_result* res) {
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
        // Told once, for the operation it cut; the next one connects again.
        serverLost_ = true;
        throw DbError(kServerConnectionLostMessage, kServerConnectionLost, res ? resultText(res) : serverText(pg_));
    }
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    throw engineError(serverFailureCode(QString::fromLatin1(state ? state : "")), res ? resultText(res) : serverText(pg_));
}

void Connection::ensureServerSupport() {
    if (supportChecked_) return;
    // Sent straight to PQexec(): translate() would cut the script at its semicolons and read $qh$
    // as a parameter.
    PGresult* res = PQexec(pg_, server_dialect::serverSupportSql().toUtf8().constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok) {
        ServerResultGuard guard{res};
        throwServerError(res);
    }
    PQclear(res);
    // Set only after success, so a failed attempt is made again at the next create table.
    supportChecked_ = true;
}

void Connection::execServer(const QString& sql) {
    ensureServerConnection();
    const server_dialect::Translation t = server_dialect::translate(sql);
    if (t.definesTable) ensureServerSupport();
    QByteArray text = t.text.toUtf8();
    // A write outside a transaction takes the shared turn (see WriteTurn): the statements of one
    // text run as one transaction of their own.
    if (writeNeedsTurn(t.writtenTable) && !serverInTransaction())
        text = "SELECT pg_advisory_xact_lock_shared(" + QByteArray::number(kServerWriteLock) + "); " + text;
    countServerExchange();
    PGresult* res = PQexec(pg_, text.constData());
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ServerResultGuard guard{res};
        throwServerError(res);
    }
    const char* n = PQcmdTuples(res);
    const qint64 rowid =
        t.returnsRowid && PQntuples(res) > 0 ? std::atoll(PQgetvalue(res, PQntuples(res) - 1, 0)) : 0;
    noteServerWrite(t.writtenTable, n && *n ? std::atoi(n) : 0, rowid);
    PQclear(res);
}

// An update that matches nothing sets serverChanges_ to 0 but leaves the table's running count in
// changes_ alone; one that changes 3 rows adds 3. A rowid of 0 means none was returned, and the
// earlier one stays.
void Connection::noteServerWrite(const QString& table, int rows, qint64 rowid) {
    if (table.isEmpty()) return;
    serverChanges_ = rows;
    if (rowid != 0) serverRowid_ = rowid;
    if (rows <= 0) return;
    changes_[table.toStdString()] += std::uint64_t(rows);
    lastCounter_ = nullptr;
}

Connection::ColumnOrigin Connection::serverColumnOrigin(unsigned tableOid, int columnNumber) {
    // A computed column such as count(*) belongs to no table and comes with OID 0, so there is
    // nothing to look up.
    if (tableOid == 0 || columnNumber <= 0) return {};
    const auto key = std::make_pair(tableOid, columnNumber);
    if (auto it = origins_.find(key); it != origins_.end()) return it->second;
    // Every column of the table at once: a dataset asks for most of them.
    const QByteArray oid = QByteArray::number(tableOid);
    const char* values[] = {oid.constData()};
    PGresult* res = PQexecParams(pg_,
                                 "select a.attnum, c.relname, a.attname, t.typname from pg_attribute a"
                                 " join pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid"
                                 " where a.attrelid = $1::oid and a.attnum > 0 and not a.attisdropped",
                                 1, nullptr, values, nullptr, nullptr, 0);
    // A failed lookup is not remembered, so the next call asks again.
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        PQclear(res);
        return {};
    }
    for (int r = 0; r < PQntuples(res); ++r) {
        // The type name is that of the column itself, so a domain such as real_money is kept as
        // REAL_MONEY and not reduced to its numeric base.
        ColumnOrigin o{QString::fromUtf8(PQgetvalue(res, r, 1)), QString::fromUtf8(PQgetvalue(res, r, 2)),
                       server_dialect::declaredTypeOf(QString::fromUtf8(PQgetvalue(res, r, 3)))};
        origins_[std::make_pair(tableOid, std::atoi(PQgetvalue(res, r, 0)))] = o;
    }
    PQclear(res);
    // A column number that the query did not return gets an empty entry here, which later calls
    // find in the cache.
    return origins_[key];
}

// Turns a domain into the type beneath it, one level down: integer_bool gives the OID of bigint. A
// built-in type gives itself.
unsigned Connection::serverBaseType(unsigned typeOid) {
    if (auto it = baseTypes_.find(typeOid); it != baseTypes_.end()) return it->second;
    const QByteArray oid = QByteArray::number(typeOid);
    const char* values[] = {oid.constData()};
    PGresult* res = PQexecParams(pg_, "select case when typbasetype = 0 then oid else typbasetype end from pg_type where oid = $1::oid",
                                 1, nullptr, values, nullptr, nullptr, 0);
    // If the query fails, the type stands for itself, and that answer is cached too.
    unsigned base = typeOid;
    if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1)
        base = unsigned(std::strtoul(PQgetvalue(res, 0, 0), nullptr, 10));
    PQclear(res);
    baseTypes_[typeOid] = base;
    return base;
}
