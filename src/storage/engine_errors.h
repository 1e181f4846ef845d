#pragma once
// What the operator reads when the database engine refuses: one Chinese sentence per kind of
// failure, with the engine's own text kept only as the detail line.
#include "storage/errors.h"

#include <QString>

// The refusal of a write that waited its turn for too long (another counter holds the file).
inline const QString kDatabaseBusyMessage = QStringLiteral("数据库正被其他操作员使用，请稍后再试。");

// The sentence for an engine result code (primary or extended).
QString engineFailureSummary(int code);

// The error to throw for an engine result code; engineText (the engine's message, possibly with
// what was being done) becomes the detail.
DbError engineError(int code, const QString& engineText);
