#include "storage/server_login.h"

#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/server_secret.h"

#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <vector>

namespace {

QString messageOf(const PGconn* pg) { return QString::fromUtf8(PQerrorMessage(pg)); }

// The keywords and values of a connection string, with some of them replaced.
struct Options {
    std::vector<QByteArray> keys, values;

    explicit Options(const QString& conninfo) {
        const QByteArray info = conninfo.toUtf8();
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(info.constData(), &error);
        PQfreemem(error);
        if (!options) return;
        for (PQconninfoOption* o = options; o->keyword; ++o) {
            if (!o->val) continue;
            keys.emplace_back(o->keyword);
            values.emplace_back(o->val);
        }
        PQconninfoFree(options);
    }
    QByteArray value(const char* key) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return values[i];
        return {};
    }
    void set(const char* key, const QByteArray& value) {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) {
                values[i] = value;
                return;
            }
        keys.emplace_back(key);
        values.emplace_back(value);
    }
    // Null-ended arrays for the *Params calls; valid while this object is unchanged.
    std::vector<const char*> keyPointers() const { return pointers(keys); }
    std::vector<const char*> valuePointers() const { return pointers(values); }

private:
    static std::vector<const char*> pointers(const std::vector<QByteArray>& texts) {
        std::vector<const char*> out;
        for (const QByteArray& t : texts) out.push_back(t.constData());
        out.push_back(nullptr);
        return out;
    }
};

// A second attempt, made only after the first failed, that keeps the server's message verbose so
// that it carries the SQLSTATE. Its connection when it succeeds after all (the server came up in
// between), else null with the message in `message`.
PGconn* verboseAttempt(const QString& conninfo, QString& message) {
    const QByteArray info = conninfo.toUtf8();
    PGconn* pg = PQconnectStart(info.constData());
    if (!pg) return nullptr;
    PQsetErrorVerbosity(pg, PQERRORS_VERBOSE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(pg) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd wait{PQsocket(pg), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (wait.fd >= 0 && ::poll(&wait, 1, int(left)) == 0) break;
        state = PQconnectPoll(pg);
    }
    if (state == PGRES_POLLING_OK && PQstatus(pg) == CONNECTION_OK) {
        PQsetErrorVerbosity(pg, PQERRORS_DEFAULT);
        return pg;
    }
    message = messageOf(pg);
    PQfinish(pg);
    return nullptr;
}

bool demandsSsl(const QByteArray& sslmode) {
    return sslmode == "require" || sslmode == "verify-ca" || sslmode == "verify-full";
}

// A connection over the network that never asks for encryption (a socket folder is not one).
bool plainTcp(const Options& options) {
    const QByteArray mode = options.value("sslmode");
    const QByteArray host = options.value("host");
    return (mode == "disable" || mode == "allow") && !host.startsWith('/') && !host.startsWith('@');
}

// Whether the server of the connection string answers a connection that does not ask for
// encryption (it accepts one or refuses the login: either way it is there).
bool answersWithoutSsl(const QString& conninfo) {
    Options options(conninfo);
    options.set("sslmode", "disable");
    const auto keys = options.keyPointers();
    const auto values = options.valuePointers();
    const PGPing ping = PQpingParams(keys.data(), values.data(), 0);
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

// The verbose message without the lines of the server's source location.
QString withoutLocation(const QString& message) {
    QStringList kept;
    for (const QString& line : message.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("LOCATION:"))) kept << line;
    return kept.join(QLatin1Char('\n'));
}

}  // namespace

QString sqlStateInMessage(const QString& message) {
    // "<where> failed: <severity>:  28P01: <text>": the first word of five capitals and digits,
    // at least one a digit (every SQLSTATE has one, no severity word does), followed by a colon.
    static const QRegularExpression state(QStringLiteral("(?:^|\\s)((?=[A-Z]*[0-9])[0-9A-Z]{5}):\\s"));
    const QRegularExpressionMatch m = state.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

int serverLoginFailureCode(const QString& sqlState, bool passwordWanted, bool sslDemanded, bool plainTcp, bool answersPlain) {
    // No such role, or no login rule for this host, role and kind of connection: over a network
    // connection that did not ask for encryption, the rule may be one that demands it.
    if (sqlState == QLatin1String("28000")) return plainTcp ? kServerLoginRules : kServerLoginRefused;
    if (sqlState == QLatin1String("57P03")) return kServerStarting;
    if (sqlState == QLatin1String("53300")) return kServerTooManyConnections;
    // Anything else the server refused a login with is the login's fault, unless it is the
    // server going away.
    if (!sqlState.isEmpty()) return serverFailureCode(sqlState) == kServerConnectionLost ? kServerConnectionLost : kServerLoginRefused;
    if (passwordWanted) return kServerLoginRefused;
    // No word from the server: it could not be reached, or not with encryption.
    if (sslDemanded && answersPlain) return kServerSslRefused;
    return kServerConnectionLost;
}

pg_conn* connectToServer(const QString& conninfo) {
    const QByteArray info = conninfo.toUtf8();
    // The library's own attempt first: it knows the hosts of a list, their timeouts and the
    // session a host must offer (target_session_attrs).
    PGconn* pg = PQconnectdb(info.constData());
    if (!pg) throw DbError(QStringLiteral("内存不足，无法连接数据库服务器。"));
    if (PQstatus(pg) == CONNECTION_OK) return pg;
    QString message = messageOf(pg);
    const bool passwordWanted = PQconnectionNeedsPassword(pg);
    PQfinish(pg);

    QString verbose;
    if (PGconn* again = verboseAttempt(conninfo, verbose)) return again;
    const QString state = sqlStateInMessage(verbose);
    if (!state.isEmpty()) message = withoutLocation(verbose);
    const Options options(conninfo);
    const bool ssl = demandsSsl(options.value("sslmode"));
    const int code = serverLoginFailureCode(state, passwordWanted, ssl, plainTcp(options),
                                            state.isEmpty() && ssl && answersWithoutSsl(conninfo));
    const QString detail = serverDetailText(withoutSecret(message, conninfo));
    throw DbError(code == kServerConnectionLost ? kServerUnreachableMessage : engineFailureSummary(code), code, detail);
}
