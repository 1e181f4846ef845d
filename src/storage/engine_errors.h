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

// The database server's failures. Its SQLSTATE codes are given the file engine's result code of
// the same kind, so the operator reads the same sentence on either engine; two kinds only the
// server has get codes of their own, and so does its refusal to write (the file's sentence for
// that speaks of the file's permissions).
inline constexpr int kServerConnectionLost = 0x10001;  // the server went away or cannot be reached
inline constexpr int kServerLoginRefused = 0x10002;    // wrong user, password or database
inline constexpr int kServerReadOnly = 0x10003;        // the server or the login only lets it read

inline const QString kServerConnectionLostMessage =
    QStringLiteral("与数据库服务器的连接已断开，本次操作未保存。请检查网络和数据库服务器，然后重新启动本系统。");

// The result code for a SQLSTATE ("40P01", "23505", …).
int serverFailureCode(const QString& sqlState);
