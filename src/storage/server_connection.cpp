// The server side of Connection: a PostgreSQL database through libpq.
#include "storage/connection.h"

#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/server_dialect.h"
#include "storage/server_secret.h"
#include "storage/server_statement.h"
#include "storage/transaction.h"

#include <libpq-fe.h>

namespace {

QString serverText(const PGconn* pg) { return QString::fromUtf8(PQerrorMessage(pg)).trimmed(); }

}  // namespace

// pg_ is set only once the server has accepted the login. The session settings come after that
// because execServer() sends through pg_.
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

    PGconn* pg = PQconnectdb(info.constData());
    if (!pg) throw DbError(QStringLiteral("内存不足，无法连接数据库服务器。"));
    if (PQstatus(pg) != CONNECTION_OK) {
        // The message and the password check belong to pg, so both are read before PQfinish()
        // frees it.
        const QString detail = withoutSecret(serverText(pg), conninfo);
        // A failed login brings no result with an SQLSTATE, so the cause is told from the message
        // text: "database … does not exist" counts as a refused login, while "Connection refused"
        // holds none of these words and is reported as a lost connection.
        const bool refused = PQconnectionNeedsPassword(pg) || detail.contains(QLatin1String("password")) ||
                             detail.contains(QLatin1String("authentication")) ||
                             detail.contains(QLatin1String("does not exist"));
        PQfinish(pg);
        if (refused)
            throw DbError(engineFailureSummary(kServerLoginRefused), kServerLoginRefused, detail);
        throw DbError(QStringLiteral("无法连接数据库服务器，请检查服务器是否已启动、网络是否畅通以及连接设置是否正确。"),
                      kServerConnectionLost, detail);
    }
    PQsetClientEncoding(pg, "UTF8");
    // The server's notices ("… does not exist, skipping") are not the operator's business.
    PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    const char* host = PQhost(pg);
    const char* db = PQdb(pg);
    host_ = QString::fromUtf8(host ? host : "") + QLatin1Char('/') + QString::fromUtf8(db ? db : "");
    pg_ = pg;
    conninfo_ = conninfo;
    path_ = QStringLiteral("服务器 ") + host_;
    savepointDepth_ = 0;
    supportChecked_ = false;
    // Both caches are keyed by OIDs, which mean something only inside one database; kept over a
    // reconnect, they could name the wrong table or type.
    origins_.clear();
    baseTypes_.clear();
    ++generation_;
    try {
        // Dates are our own texts; only the messages and the lock wait are set here.
        execServer(QStringLiteral("set lc_messages to 'C'"));
    } catch (const DbError&) {
        // Only a superuser may choose the server's message language; the default serves.
    }
    // Without this limit a wait for another writer's lock could last without end, so a connection
    // that cannot take the setting is closed again and the error passed on.
    try {
        applyServerLockTimeout();
    } catch (...) {
        closeServer();
        throw;
    }
}

void Connection::closeServer() {
    if (!pg_) return;
    PQfinish(pg_);
    pg_ = nullptr;
    conninfo_.clear();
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

// The connection is looked at first: once it is gone, res may be null or carry no useful SQLSTATE.
// A null res is allowed, and the text then comes from the connection.
void Connection::throwServerError(const pg_result* res) const {
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK)
        throw DbError(kServerConnectionLostMessage, kServerConnectionLost, serverText(pg_));
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const QString text = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : serverText(pg_);
    throw engineError(serverFailureCode(QString::fromLatin1(state ? state : "")), text);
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
    const server_dialect::Translation t = server_dialect::translate(sql);
    if (t.definesTable) ensureServerSupport();
    QByteArray text = t.text.toUtf8();
    // A write outside a transaction takes the one-writer turn, as on the file (see WriteTurn): the
    // statements of one text run as one transaction of their own.
    if (writeNeedsTurn(t.writtenTable) && !serverInTransaction())
        text = "SELECT pg_advisory_xact_lock(" + QByteArray::number(kServerWriteLock) + "); " + text;
    // PQexec() returns the result of the last statement only, so with the lock's SELECT in front
    // the row count and rowid below are still those of the write.
    PGresult* res = PQexec(pg_, text.constData());
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ServerResultGuard guard{res};
        throwServerError(res);
    }
    const char* n = PQcmdTuples(res);
    // An insert of several rows reports the address of the last one returned.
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
