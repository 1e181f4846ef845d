#pragma once
// The engine's own checks of an open database file, and the list of its tables (on the database
// server: its answer "ok", and the tables of its public schema).
#include <QStringList>

class Connection;

// The lines of the engine's quick check; {"ok"} when the file is sound.
QStringList quickCheckReport(Connection& conn);
// The lines of the engine's full integrity check; {"ok"} when the file is sound.
QStringList integrityCheckReport(Connection& conn);
// The names of the file's tables, as the engine's catalogue lists them.
QStringList tableNames(Connection& conn);
