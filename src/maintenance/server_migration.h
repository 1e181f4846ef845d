#pragma once
// Moving an office from its encrypted file to the database server: every table of the file is
// copied into an empty server database in one transaction, and the copy is committed only when
// each table has the same number of rows and the same sum of every money column on both sides.
#include <QString>
#include <QStringList>

class Connection;

struct MigrationReport {
    QStringList lines;  // one per table: "[T] 行数 N，金额合计 …"
};

// `source` is the open file (brought to the current version first), `target` the open server
// database, which must be empty. Throws AppError naming what failed; the server database is
// then left as it was (empty).
MigrationReport migrateToServer(Connection& source, Connection& target);
