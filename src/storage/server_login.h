#pragma once
// Making a connection to the database server, and telling why one could not be made: by the
// SQLSTATE the server refused it with (the words of its text are in the server's language) and
// by what the connection asked for, never by the words of a message. Private to storage.
#include <QString>

struct pg_conn;

// Connects with the connection string (one libpq could read). Returns the open connection or
// throws the DbError that says why there is none; its detail never holds the password.
pg_conn* connectToServer(const QString& conninfo);

// The result code (storage/engine_errors.h) of a refused connection: the SQLSTATE the server sent
// (empty when it sent none: the failure was the network's or the library's), whether a password
// was wanted and not given, whether the connection string demands encryption, whether it is a
// network connection that never asks for it, and whether the server answers one without it.
int serverLoginFailureCode(const QString& sqlState, bool passwordWanted, bool sslDemanded, bool plainTcp,
                           bool answersWithoutSsl);

// The SQLSTATE a verbose libpq message carries ("<severity>:  28P01: …"), or empty.
QString sqlStateInMessage(const QString& message);
