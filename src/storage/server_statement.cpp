#include "storage/server_statement.h"

#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The server's type numbers this program reads (pg_type.oid of the built-in types).
constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
                   kFloat8 = 701, kNumeric = 1700;

ServerStatement::Kind kindOf(unsigned base) {
    switch (base) {
    case kBool: return ServerStatement::Kind::Bool;
    case kBytea: return ServerStatement::Kind::Blob;
    case kInt8:
    case kInt2:
    case kInt4:
    case kOid: return ServerStatement::Kind::Integer;
    case kFloat4:
    case kFloat8: return ServerStatement::Kind::Number;
    case kNumeric: return ServerStatement::Kind::Decimal;
    default: return ServerStatement::Kind::Text;
    }
}

bool isBuiltIn(unsigned oid) {
    return oid == kBool || oid == kBytea || oid == kInt8 || oid == kInt2 || oid == kInt4 || oid == kOid ||
           oid == kFloat4 || oid == kFloat8 || oid == kNumeric || oid == 25 || oid == 1043 || oid == 705 || oid == 19;
}

// A write outside any transaction takes the shared turn for itself: it waits for another
// workstation's one-writer transaction (up to the lock timeout) or is refused with nothing
// written; the row locks of the statement itself do the rest. Writes to the private work tables
// need no turn.
class WriteTurn {
public:
    WriteTurn(Connection& conn, const QString& table) : conn_(conn), on_(writeNeedsTurn(table) && !conn.inTransaction()) {
        if (!on_) return;
        try {
            conn_.exec(serverBeginWriteSql(ServerTurn::Shared));
        } catch (...) {
            rollback();
            throw;
        }
    }
    ~WriteTurn() { rollback(); }
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

    void commit() {
        if (!on_) return;
        conn_.exec(QStringLiteral("COMMIT"));
        on_ = false;
    }

private:
    void rollback() {
        if (!on_) return;
        on_ = false;
        try {
            if (conn_.inTransaction()) conn_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The connection is gone: the server has rolled back on its own.
        }
    }

    Connection& conn_;
    bool on_;
};

}  // namespace

BoundKind boundKindOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return BoundKind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool: return BoundKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong: return BoundKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return BoundKind::Double;
    case QMetaType::QByteArray: return BoundKind::Blob;
    case QMetaType::QDate: return BoundKind::Date;
    case QMetaType::QDateTime: return BoundKind::DateTime;
    default: return BoundKind::Text;
    }
}

void clearServerResult(pg_result* result) {
    if (result) PQclear(result);
}

QString serverBeginWriteSql(ServerTurn turn) {
    return QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock%1(%2)")
        .arg(turn == ServerTurn::Shared ? QStringLiteral("_shared") : QString())
        .arg(kServerWriteLock);
}

bool writeNeedsTurn(const QString& table) { return !table.isEmpty() && !table.startsWith(QStringLiteral("临时")); }

QByteArray RowsInsert::text(int rows, int parameters) const {
    QByteArray out = head;
    for (int r = 0; r < rows; ++r) {
        out += r == 0 ? "(" : ",(";
        for (size_t i = 0; i < parameterOrder.size(); ++i) {
            if (i > 0) out += ',';
            out += '$';
            out += QByteArray::number(parameterOrder[i] + r * parameters);
        }
        out += ')';
    }
    return out + tail;
}

std::shared_ptr<const RowsInsert> RowsInsert::of(const QString& translatedText, int parameters) {
    static const QRegularExpression insert(
        QStringLiteral("^(insert\\s+into\\s.*\\bvalues\\s*)\\(\\s*(\\$\\d+(?:\\s*,\\s*\\$\\d+)*)\\s*\\)"
                       "((?:\\s+returning\\s+rowid)?\\s*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (parameters <= 0) return nullptr;
    const QRegularExpressionMatch m = insert.match(translatedText);
    if (!m.hasMatch()) return nullptr;
    auto rows = std::make_shared<RowsInsert>();
    rows->head = m.captured(1).toUtf8();
    rows->tail = m.captured(3).toUtf8();
    for (const QString& number : m.captured(2).split(QLatin1Char(','))) rows->parameterOrder.push_back(number.trimmed().mid(1).toInt());
    // The server takes at most 65,535 values in one statement; a hundred rows already make the
    // per-statement cost small beside the rows' own.
    rows->most = std::clamp<size_t>(size_t(30000 / parameters), 1, 100);
    return rows;
}

ServerStatement::ServerStatement(const QString& sql, std::uint64_t gen)
    : translation(server_dialect::translate(sql)), generation(gen) {
    text = translation.text.toUtf8();
    const size_t n = size_t(translation.parameters.size());
    values.assign(n, {});
    isNull.assign(n, 1);
    formats.assign(n, 0);
    types.assign(n, 0);
}

ServerStatement::~ServerStatement() { clear(); }

void ServerStatement::clear() {
    if (result) PQclear(result);
    result = nullptr;
    ran = false;
    row = -1;
    rows = 0;
}

void ServerStatement::bind(int index1, const QVariant& v) {
    if (index1 < 1 || size_t(index1) > values.size())
        throw DbError(QStringLiteral("语句中没有第 %1 个参数").arg(index1));
    const size_t i = size_t(index1 - 1);
    formats[i] = 0;
    types[i] = 0;
    if (!v.isValid() || v.isNull()) {
        isNull[i] = 1;
        values[i].clear();
        return;
    }
    isNull[i] = 0;
    switch (boundKindOf(v)) {
    case BoundKind::Null: break;
    case BoundKind::Bool: values[i] = v.toBool() ? "1" : "0"; break;
    case BoundKind::Integer: values[i] = QByteArray::number(v.toLongLong()); break;
    case BoundKind::Double:
        // The shortest text that reads back as the same double, as the file keeps it.
        values[i] = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case BoundKind::Blob:
        values[i] = v.toByteArray();
        formats[i] = 1;
        types[i] = kBytea;
        break;
    case BoundKind::Date: values[i] = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8(); break;
    case BoundKind::DateTime: values[i] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(); break;
    case BoundKind::Text: values[i] = v.toString().toUtf8(); break;
    }
}

void ServerStatement::clearBindings() {
    for (size_t i = 0; i < values.size(); ++i) {
        isNull[i] = 1;
        values[i].clear();
    }
}

void ServerStatement::run(Connection& conn) {
    clear();
    conn.ensureServerConnection();
    if (translation.definesTable) conn.ensureServerSupport();
    const int n = int(values.size());
    std::vector<const char*> ptrs(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        if (isNull[size_t(i)]) continue;
        ptrs[size_t(i)] = values[size_t(i)].constData();
        lengths[size_t(i)] = int(values[size_t(i)].size());
    }
    WriteTurn turn(conn, translation.writtenTable);
    conn.countServerExchange();
    PGresult* res = PQexecParams(conn.serverHandle(), text.constData(), n, types.data(), ptrs.data(), lengths.data(),
                                 formats.data(), 0);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ServerResultGuard guard{res};
        conn.throwServerError(res);
    }
    try {
        turn.commit();
    } catch (...) {
        PQclear(res);
        throw;
    }
    result = res;
    ran = true;
    row = -1;
    const char* changed = PQcmdTuples(res);
    const int count = changed && *changed ? std::atoi(changed) : 0;
    qint64 rowid = 0;
    if (translation.returnsRowid) {
        if (PQntuples(res) > 0) rowid = std::atoll(PQgetvalue(res, PQntuples(res) - 1, 0));
        rows = 0;  // the new rows' addresses are the connection's, not rows of the statement
    } else {
        rows = PQntuples(res);
    }
    conn.noteServerWrite(translation.writtenTable, count, rowid);

    const int columns = PQnfields(res);
    shown.clear();
    kinds.assign(size_t(columns), Kind::Text);
    for (int c = 0; c < columns; ++c) {
        const unsigned type = PQftype(res, c);
        kinds[size_t(c)] = kindOf(isBuiltIn(type) ? type : conn.serverBaseType(type));
        // The address column every server table has is not one of the table's fields: a "select *"
        // does not show it. A statement that wants it names it with an alias of its own.
        if (qstrcmp(PQfname(res, c), "rowid") == 0 && PQftable(res, c) != InvalidOid) continue;
        shown.push_back(c);
    }
}

const char* ServerStatement::textAt(int col, int* bytes) const {
    if (!result || row < 0 || row >= rows || col < 0 || size_t(col) >= shown.size()) return nullptr;
    const int c = shown[size_t(col)];
    if (PQgetisnull(result, row, c) || kinds[size_t(c)] != Kind::Text) return nullptr;
    *bytes = PQgetlength(result, row, c);
    return PQgetvalue(result, row, c);
}

const char* ServerStatement::decimalAt(int col) const {
    if (!result || row < 0 || row >= rows || col < 0 || size_t(col) >= shown.size()) return nullptr;
    const int c = shown[size_t(col)];
    if (PQgetisnull(result, row, c) || kinds[size_t(c)] != Kind::Decimal) return nullptr;
    return PQgetvalue(result, row, c);
}

QVariant ServerStatement::value(int col) const {
    if (!result || row < 0 || row >= rows || col < 0 || size_t(col) >= shown.size()) return {};
    const int c = shown[size_t(col)];
    if (PQgetisnull(result, row, c)) return {};
    const char* v = PQgetvalue(result, row, c);
    switch (kinds[size_t(c)]) {
    case Kind::Integer: return QVariant(qlonglong(std::strtoll(v, nullptr, 10)));
    case Kind::Bool: return QVariant(qlonglong(*v == 't' ? 1 : 0));
    case Kind::Number:
    case Kind::Decimal: {
        // As a double for the callers that compute with it; money is read exactly (decimalAt).
        double d = 0;
        std::from_chars(v, v + std::strlen(v), d);  // the server's own form, whatever the locale
        return QVariant(d);
    }
    case Kind::Blob: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &length);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(out);
    }
    case Kind::Text: break;
    }
    return QVariant(QString::fromUtf8(v, PQgetlength(result, row, c)));
}

namespace {

// The answers of one pipeline: what the executions changed and the first failure.
struct PipelineAnswers {
    int changed = 0;
    pg_result* failure = nullptr;  // the first failed execution's result, kept to be thrown
    bool lost = false;             // the connection went away before every answer came
    // Rows written to one table, told to the connection once per run of executions of that table.
    QString table;
    int tableRows = 0;
    qint64 rowid = 0;
    ~PipelineAnswers() { clearServerResult(failure); }

    void tell(Connection& conn) {
        if (tableRows > 0 || rowid != 0) conn.noteServerWrite(table, tableRows, rowid);
        tableRows = 0;
        rowid = 0;
    }
    void count(Connection& conn, const ServerExecution& e, PGresult* res) {
        if (e.table != table) {
            tell(conn);
            table = e.table;
        }
        const char* n = PQcmdTuples(res);
        const int rows = n && *n ? std::atoi(n) : 0;
        changed += rows;
        tableRows += rows;
        if (e.returnsRowid && PQntuples(res) > 0) rowid = std::atoll(PQgetvalue(res, PQntuples(res) - 1, 0));
    }
};

// Reads the results of one message sent in the pipeline, up to the null that ends them.
// `e` is the execution it belongs to, or null for a statement's preparation.
void readAnswer(Connection& conn, PGconn* pg, const ServerExecution* e, PipelineAnswers& answers) {
    for (;;) {
        PGresult* res = PQgetResult(pg);
        if (!res) {
            if (PQstatus(pg) != CONNECTION_OK) answers.lost = true;
            return;
        }
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            if (e) answers.count(conn, *e, res);
            PQclear(res);
        } else if (status == PGRES_PIPELINE_ABORTED || answers.failure) {
            PQclear(res);
        } else {
            answers.failure = res;
        }
        if (PQstatus(pg) != CONNECTION_OK) {
            answers.lost = true;
            return;
        }
    }
}

}  // namespace

int runPipelined(Connection& conn, const std::vector<ServerExecution>& executions) {
    if (executions.empty()) return 0;
    conn.ensureServerConnection();
    PGconn* pg = conn.serverHandle();
    if (!pg || PQenterPipelineMode(pg) != 1) conn.throwServerError(nullptr);

    // What was sent, in order: each execution (an insert may carry the rows of several that follow
    // it), preceded by the preparation of its text whenever that changes from the one before (null).
    std::vector<const ServerExecution*> sent;
    sent.reserve(executions.size() / 8 + 16);
    const ServerExecution* prepared = nullptr;
    int preparedRows = 0;
    QByteArray preparedText;
    std::vector<const char*> ptrs;
    std::vector<int> lengths, formats;
    std::vector<unsigned> types;
    bool sendFailed = false;
    for (size_t i = 0; i < executions.size();) {
        const ServerExecution& e = executions[i];
        const int n = int(e.values.size());
        // The executions that follow with the same statement and value types go as one insert.
        size_t rows = 1;
        if (e.rows)
            while (rows < e.rows->most && i + rows < executions.size() &&
                   executions[i + rows].text.constData() == e.text.constData() && executions[i + rows].types == e.types)
                ++rows;
        if (!prepared || prepared->text.constData() != e.text.constData() || prepared->types != e.types ||
            preparedRows != int(rows)) {
            // The unnamed statement: it lasts until the next one is prepared, and nothing else runs
            // on the connection in between.
            preparedText = rows == 1 ? e.text : e.rows->text(int(rows), n);
            types.clear();
            for (size_t r = 0; r < rows; ++r) types.insert(types.end(), e.types.begin(), e.types.end());
            if (!PQsendPrepare(pg, "", preparedText.constData(), int(types.size()), types.data())) {
                sendFailed = true;
                break;
            }
            sent.push_back(nullptr);
            prepared = &e;
            preparedRows = int(rows);
        }
        ptrs.assign(rows * size_t(n), nullptr);
        lengths.assign(rows * size_t(n), 0);
        formats.clear();
        for (size_t r = 0; r < rows; ++r) {
            const ServerExecution& x = executions[i + r];
            for (size_t k = 0; k < size_t(n); ++k) {
                if (x.isNull[k]) continue;
                ptrs[r * size_t(n) + k] = x.values[k].constData();
                lengths[r * size_t(n) + k] = int(x.values[k].size());
            }
            formats.insert(formats.end(), x.formats.begin(), x.formats.end());
        }
        if (!PQsendQueryPrepared(pg, "", int(ptrs.size()), ptrs.data(), lengths.data(), formats.data(), 0)) {
            sendFailed = true;
            break;
        }
        sent.push_back(&e);
        i += rows;
    }
    conn.countServerExchange();
    if (PQpipelineSync(pg) != 1) {
        // Nothing can be answered without the end of the pipeline: the connection is broken.
        PQexitPipelineMode(pg);
        conn.throwServerError(nullptr);
    }

    PipelineAnswers answers;
    for (const ServerExecution* e : sent) {
        readAnswer(conn, pg, e, answers);
        if (answers.lost) break;
    }
    if (!answers.lost) {
        PGresult* res = PQgetResult(pg);
        if (!res || PQresultStatus(res) != PGRES_PIPELINE_SYNC) answers.lost = PQstatus(pg) != CONNECTION_OK;
        clearServerResult(res);
    }
    PQexitPipelineMode(pg);
    answers.tell(conn);
    if (answers.failure) conn.throwServerError(answers.failure);
    if (answers.lost || sendFailed) conn.throwServerError(nullptr);
    return answers.changed;
}
