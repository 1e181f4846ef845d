#pragma once
// A connection string may hold a password. It is never shown or logged: every text that may
// quote the string has the password taken out first.
#include <QString>

// The password of a libpq connection string ("password=…", in the key=value or the URI form),
// or empty when it has none or cannot be read.
QString passwordOf(const QString& conninfo);

// `text` with every occurrence of the connection string's password replaced by "******".
QString withoutSecret(QString text, const QString& conninfo);
