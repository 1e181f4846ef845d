/*
 * Lets libpq parse a connection string and lays each non-empty setting over a copy of this
 * process's environment, for handing to a child process.
 */
#include "storage/server_tool_environment.h"

#include "storage/errors.h"

#include <libpq-fe.h>

QProcessEnvironment serverToolEnvironment(const QString& conninfo) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QByteArray info = conninfo.toUtf8();
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(info.constData(), &error);
    // Freed on both outcomes: PQfreemem accepts the null that a successful parse leaves here.
    PQfreemem(error);
    if (!options)
        throw AppError(QStringLiteral("数据库服务器的连接设置有误，无法读懂。请检查 QINGHE_DB_URL 或 server.conf 中的连接设置。"));
    // Each setting goes to the variable libpq reads it from.
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val && o->envvar) env.insert(QString::fromLatin1(o->envvar), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    return env;
}
