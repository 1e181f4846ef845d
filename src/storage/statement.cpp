/*
 * Runs one SQL text on either engine, SQLite or the database server, behind the same calls. For
 * SQLite, handle() borrows a prepared handle from the connection's cache and release() gives it
 * back; for the server, server() builds a ServerStatement and serverRun() runs it when a row or a
 * column fact is first asked for. Callers bind, step, read the current row and reset. Both sides
 * fill the same parameter map and compare the connection's generation with their own, so that work
 * after a reopen is prepared afresh.
 */
#include "storage/statement.h"

#include "storage/errors.h"
#include "storage/server_statement.h"

#include <QDate>
#include <QDateTime>
#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>

int bindVariant(sqlite3_stmt* stmt, int index, const QVariant& v) {
    switch (boundKindOf(v)) {
    case BoundKind::Null: return sqlite3_bind_null(stmt, index);
    case BoundKind::Bool: return sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    case BoundKind::Integer: return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case BoundKind::Double: return sqlite3_bind_double(stmt, index, v.toDouble());
    case BoundKind::Blob: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local buffer is gone
        // once this returns. The text cases need it for the same reason.
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case BoundKind::Date: {
        const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    case BoundKind::DateTime: {
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    case BoundKind::Text: break;
    }
    const QString s = v.toString();
    // The length is in bytes, not characters: a string of 3 UTF-16 units passes 6.
    return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

QVariant columnVariant(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
        // The order matters: fetching the text converts it to UTF-16 if needed, and the byte count
        // then describes that form. 6 bytes make 3 QChars. The QString copies them, so the result
        // outlives the row.
        const void* p = sqlite3_column_text16(stmt, col);
        const int bytes = sqlite3_column_bytes16(stmt, col);
        return QVariant(QString(reinterpret_cast<const QChar*>(p), bytes / int(sizeof(QChar))));
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, col);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, col)));
    }
    default:
        return QVariant();
    }
}

Statement::Statement(Connection& conn, QString sql) : conn_(conn), sql_(std::move(sql)) {}

Statement::~Statement() { release(); }

// Taking stmt_ out first makes a second call do nothing. The parameter map travels with the handle
// into the cache, and seenNames_ must be emptied too, because the next statement may number the
// same name differently.
void Statement::release() {
    if (!stmt_) return;
    sqlite3_stmt* stmt = std::exchange(stmt_, nullptr);
    // The connection may be gone already (a data module's datasets outlive its connection).
    if (const auto cache = cache_.lock())
        cache->release(sql_, {stmt, std::move(paramIndex_), cacheSchema_});
    else
        sqlite3_finalize(stmt);
    paramIndex_.clear();
    seenNames_.clear();
}

void Statement::setSql(QString sql) {
    // Must come before sql_ changes: the handle is filed in the cache under sql_, and under the
    // new text it would later be handed out for the wrong statement.
    release();
    server_.reset();
    sql_ = std::move(sql);
}

// A change of generation replaces the whole object, so values bound before a reconnection are not
// carried over and must be bound again.
ServerStatement& Statement::server() {
    if (!conn_.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    if (!server_ || server_->generation != conn_.generation()) {
        if (sql_.trimmed().isEmpty()) throw DbError(QStringLiteral("语句为空"));
        server_ = std::make_unique<ServerStatement>(sql_, conn_.generation());
        paramIndex_.clear();
        seenNames_.clear();
        const QStringList& names = server_->translation.parameters;
        // Positions count from 1. An unnamed parameter gets no entry but still takes its place:
        // names "a", "", "b" give a = 1 and b = 3. A repeated name keeps its first position.
        for (int i = 0; i < names.size(); ++i)
            if (!names[i].isEmpty() && !paramIndex_.contains(names[i])) paramIndex_.insert(names[i], i + 1);
    }
    return *server_;
}

// Column facts on the server come from a result, so asking for columnCount() before the first
// step() executes the statement, even one that writes. Parameters must be bound by then.
ServerStatement& Statement::serverRun() {
    ServerStatement& s = server();
    if (!s.ran) s.run(conn_);
    return s;
}

void Statement::prepare() {
    release();  // one of a connection since reopened is finalized there
    if (!conn_.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    if (sql_.trimmed().isEmpty()) throw DbError(QStringLiteral("语句为空"));
    const std::shared_ptr<StatementCache>& cache = conn_.statementCache();
    StatementCache::Prepared prepared;
    const int rc = cache->acquire(sql_, prepared);
    if (rc != SQLITE_OK) conn_.check(rc);
    stmt_ = prepared.stmt;
    paramIndex_ = std::move(prepared.params);
    cacheSchema_ = prepared.schema;
    // Held weakly, so this statement does not keep the cache alive and release() can tell when it
    // has gone.
    cache_ = cache;
    generation_ = conn_.generation();
}

// A closed connection also goes to prepare(), which throws. A newly prepared handle does not
// receive the values bound to the one before it.
sqlite3_stmt* Statement::handle() {
    if (!stmt_ || generation_ != conn_.generation() || !conn_.isOpen()) prepare();
    return stmt_;
}

// server() or handle() must run before parameterIndex(): preparing is what fills paramIndex_ and
// drops the remembered names of an earlier handle.
void Statement::bind(const QString& name, const QVariant& value) {
    if (conn_.isServer()) {
        ServerStatement& ss = server();
        const int index = parameterIndex(name);
        if (index == 0) throw DbError(QStringLiteral("语句中没有参数 %1").arg(name));
        ss.bind(index, value);
        return;
    }
    sqlite3_stmt* s = handle();
    const int index = parameterIndex(name);
    if (index == 0) throw DbError(QStringLiteral("语句中没有参数 %1").arg(name));
    conn_.check(bindVariant(s, index, value));
}

int Statement::parameterIndex(const QString& name) {
    // Callers bind the same literal names row after row: the very string seen before (the
    // copy kept here holds its text, so the address cannot be reused) is found without hashing.
    for (const auto& [seen, index] : seenNames_)
        if (seen.constData() == name.constData() && seen.size() == name.size()) return index;
    // The map holds names without the colon, so ":mph" and "mph" both look up "mph"; 0 means there
    // is no such parameter.
    const int index = paramIndex_.value(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, 0);
    // A caller that builds its name string anew for each call would add an entry every time; the
    // limit of 64 keeps the scan above short. Names past it are still found through the map.
    if (index > 0 && seenNames_.size() < 64) seenNames_.emplace_back(name, index);
    return index;
}

void Statement::bind(int index1, const QVariant& value) {
    if (conn_.isServer()) return server().bind(index1, value);
    conn_.check(bindVariant(handle(), index1, value));
}

void Statement::clearBindings() {
    if (server_) server_->clearBindings();
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

QStringList Statement::parameterNames() {
    if (conn_.isServer()) return server().translation.parameters;
    sqlite3_stmt* s = handle();
    QStringList names;
    const int n = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= n; ++i) {
        const char* p = sqlite3_bind_parameter_name(s, i);
        // Skips the prefix character, so ":mph" is listed as "mph". A plain "?" has no name and is
        // listed as an empty string, which keeps entry i at position i + 1.
        names << (p ? QString::fromUtf8(p + 1) : QString());
    }
    return names;
}

bool Statement::step() {
    if (conn_.isServer()) {
        ServerStatement& ss = serverRun();
        // row starts at -1, before the first row. With 2 rows, the calls give row 0, row 1, then
        // false with row parked at 2, where further calls keep returning false.
        if (ss.row + 1 < ss.rows) {
            ++ss.row;
            return true;
        }
        ss.row = ss.rows;
        return false;
    }
    sqlite3_stmt* s = handle();
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A failed statement is reset before its error is reported, so it does not stay active on the
    // connection; rc still holds the code of the step.
    sqlite3_reset(s);
    conn_.check(rc);
    return false;
}

// Rows the statement returns are stepped over unread. It has to reach its end before the count is
// taken, since SQLite counts the changes of completed statements.
int Statement::exec() {
    while (step()) {
    }
    const int n = conn_.changes();
    reset();
    return n;
}

void Statement::reset() {
    if (server_) server_->clear();
    if (stmt_) sqlite3_reset(stmt_);
}

namespace {

// Translates the caller's column number into the result's own: with shown = {0, 2}, column 1 is
// result column 2. A number outside the range gives an empty origin.
Connection::ColumnOrigin originOf(Connection& conn, ServerStatement& s, int col) {
    if (col < 0 || size_t(col) >= s.shown.size()) return {};
    const int c = s.shown[size_t(col)];
    return conn.serverColumnOrigin(PQftable(s.result, c), PQftablecol(s.result, c));
}

}  // namespace

int Statement::columnCount() {
    if (conn_.isServer()) return int(serverRun().shown.size());
    return sqlite3_column_count(handle());
}

QString Statement::columnName(int col) {
    if (conn_.isServer()) {
        ServerStatement& s = serverRun();
        if (col < 0 || size_t(col) >= s.shown.size()) return {};
        return QString::fromUtf8(PQfname(s.result, s.shown[size_t(col)]));
    }
    return QString::fromUtf8(sqlite3_column_name(handle(), col));
}

QString Statement::columnDeclType(int col) {
    if (conn_.isServer()) return originOf(conn_, serverRun(), col).declType;
    const char* t = sqlite3_column_decltype(handle(), col);
    return t ? QString::fromUtf8(t) : QString();
}

QString Statement::originTable(int col) {
    if (conn_.isServer()) return originOf(conn_, serverRun(), col).table;
    const char* t = sqlite3_column_table_name(handle(), col);
    return t ? QString::fromUtf8(t) : QString();
}

QString Statement::originColumn(int col) {
    if (conn_.isServer()) return originOf(conn_, serverRun(), col).column;
    // Looks through an alias: for "mph as no", columnName() gives "no" and this gives "mph". An
    // expression has no origin and yields an empty string.
    const char* t = sqlite3_column_origin_name(handle(), col);
    return t ? QString::fromUtf8(t) : QString();
}

// Neither prepares nor runs anything: it reads the row that step() last reached, and gives an
// invalid QVariant when nothing has been prepared.
QVariant Statement::value(int col) const {
    if (server_) return server_->value(col);
    return stmt_ ? columnVariant(stmt_, col) : QVariant();
}

QString Statement::exactDecimal(int col) const {
    const char* text = server_ ? server_->decimalAt(col) : nullptr;
    return text ? QString::fromLatin1(text) : QString();
}

// Sets kind and the members that belong to it; the others may keep what a reused cell held before,
// so readers must look at kind first.
void Statement::readCells(int first, int count, EngineCell* out) const {
    using K = EngineCell::Kind;
    if (server_) {
        for (int c = 0; c < count; ++c) {
            EngineCell& cell = out[c];
            // Null here means a NULL or a column that is not text; both are sorted out through
            // value() below, where an invalid QVariant becomes Null.
            if (const char* text = server_->textAt(first + c, &cell.size)) {
                cell.kind = K::Text;
                cell.bytes = text;
                continue;
            }
            QVariant v = server_->value(first + c);
            switch (v.typeId()) {
            case QMetaType::UnknownType: cell.kind = K::Null; break;
            case QMetaType::LongLong: cell.kind = K::Integer; cell.integer = v.toLongLong(); break;
            case QMetaType::Double: cell.kind = K::Real; cell.real = v.toDouble(); break;
            default: cell.kind = K::Other; cell.other = std::move(v); break;
            }
        }
        return;
    }
    if (!stmt_) {
        for (int c = 0; c < count; ++c) out[c].kind = K::Null;
        return;
    }
    // Each column call takes the connection's lock; one call per cell (the value object) instead
    // of three is most of the saving. The value's own accessors are used only while the lock is
    // held, as the engine asks of a value got this way.
    sqlite3_mutex* lock = sqlite3_db_mutex(sqlite3_db_handle(stmt_));
    // SQLite gives a null mutex when the connection is not in serialized mode, and entering or
    // leaving null does nothing. The loop must not return early, or the lock would stay held.
    sqlite3_mutex_enter(lock);
    for (int c = 0; c < count; ++c) {
        EngineCell& cell = out[c];
        sqlite3_value* v = sqlite3_column_value(stmt_, first + c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            cell.kind = K::Integer;
            cell.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            cell.kind = K::Real;
            cell.real = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT:
            cell.kind = K::Text;
            // Text before size: fetching it may convert it to UTF-8, which changes the byte count.
            // Two Chinese characters of three bytes each give size 6.
            cell.bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
            cell.size = sqlite3_value_bytes(v);
            break;
        case SQLITE_BLOB:
            cell.kind = K::Blob;
            cell.bytes = static_cast<const char*>(sqlite3_value_blob(v));
            cell.size = sqlite3_value_bytes(v);
            break;
        default: cell.kind = K::Null; break;
        }
    }
    sqlite3_mutex_leave(lock);
}

QVariant Statement::scalar() {
    QVariant v;
    // The value is taken before reset(), which gives up the current row. Any further rows are left
    // unread.
    if (step()) v = value(0);
    reset();
    return v;
}

// conn and sql count only while the slot is empty; a later call with another text still gets the
// first statement. Values bound in the previous use remain until they are bound again.
Statement& keptStatement(std::unique_ptr<Statement>& slot, Connection& conn, const QString& sql) {
    if (!slot) slot = std::make_unique<Statement>(conn, sql);
    slot->reset();
    return *slot;
}
