/*
 * Lets libpq itself parse the connection string, so both of its forms are read alike, and masks
 * the password found there in a given text; without a password the text comes back unchanged.
 */
#include "storage/server_secret.h"

#include <libpq-fe.h>

QString passwordOf(const QString& conninfo) {
    const QByteArray info = conninfo.toUtf8();
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(info.constData(), &error);
    PQfreemem(error);
    if (!options) return {};
    QString password;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val) password = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return password;
}

QString withoutSecret(QString text, const QString& conninfo) {
    const QString password = passwordOf(conninfo);
    if (!password.isEmpty()) text.replace(password, QStringLiteral("******"));
    return text;
}
