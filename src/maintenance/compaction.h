#pragma once
// The work of a compaction: a fresh file holding every table, row, index,
// counter and the version of the database, and the proof that the fresh file holds them.
#include "common/database_copy.h"

#include <QByteArray>
#include <QString>

#include <map>

// Writes the database `dbPath` into the empty file `work` (same key), read as one snapshot.
// Returns the number of rows written per table. Throws AppError (FileFault for a fault of the
// disk); the caller removes `work` then.
std::map<QString, qint64> compactInto(const QString& dbPath, const QString& work, const QByteArray& key,
                                      int version, const CopyProgress& progress);

// Opens `work` on its own and checks it: quick_check ok, the version, and as many rows per table
// as were written. Throws AppError when it falls short.
void verifyCompactCopy(const QString& work, const QByteArray& key, const std::map<QString, qint64>& counts,
                       int version);
