#pragma once
// The database server's own tools (pg_dump, pg_restore) are given the connection through their
// environment (PGHOST, PGUSER, PGPASSWORD, …), never on their command line, where any user of
// the machine could read it.
#include <QProcessEnvironment>
#include <QString>

// The environment of a pg_dump or pg_restore for that connection string: this process's own with
// each setting of the string in the variable the server's library reads it from. A string that
// cannot be read throws AppError.
QProcessEnvironment serverToolEnvironment(const QString& conninfo);
