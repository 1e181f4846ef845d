#pragma once
// What the operator reads when the database engine refuses: one Chinese sentence per kind of
// failure, with the engine's own text kept only as the detail line.
#include "storage/errors.h"

#include <QString>

// The refusal of a write that waited its turn for too long (another counter holds the file).
inline const QString kDatabaseBusyMessage = QStringLiteral("数据库正被其他操作员使用，请稍后再试。");

// The kinds of result code that are faults of the file system or the disk under the engine, for
// the copies that write files of their own (a backup, a compaction) to name in their messages.
enum class EngineFileFault { None, DiskFull, DiskError, NoWritePermission, CannotOpen };
EngineFileFault engineFileFault(int code);
// The file was held by another connection (busy or locked).
bool isEngineBusy(int code);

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
inline constexpr int kServerPermissionDenied = 0x10004;  // the login role lacks the right (42501)
inline constexpr int kServerStarting = 0x10005;        // the server is starting or shutting down (57P03)
inline constexpr int kServerSslRefused = 0x10006;      // encryption demanded, the server has none or fails its check
inline constexpr int kServerLoginRules = 0x10007;      // 28000 on an unencrypted network connection
inline constexpr int kServerTooManyConnections = 0x10008;  // 53300

// A connection that could not be made (no server at the address, the network down).
inline const QString kServerUnreachableMessage =
    QStringLiteral("无法连接数据库服务器，请检查服务器是否已启动、网络是否畅通以及连接设置是否正确。");

// The operation the server connection broke in: the server has rolled it back; the next one
// connects again (storage/connection.h).
inline const QString kServerConnectionLostMessage =
    QStringLiteral("与数据库服务器的连接中断，正在重新连接…本次操作已撤销，没有保存，请在连接恢复后重做。");
// The connection could not be made again within the reconnect wait.
inline const QString kServerReconnectFailedMessage =
    QStringLiteral("无法重新连接数据库服务器，本次操作未完成。请检查网络和数据库服务器，稍后再试（不必重新启动本系统）。");
// A commit whose answer the broken connection never brought: it may or may not have been saved.
inline const QString kServerCommitUnknownMessage =
    QStringLiteral("与数据库服务器的连接在保存时中断，无法确认本次操作是否已保存。请在连接恢复后查看记录，再决定是否重做。");

// The server's own text made fit for the detail line: its control characters (line breaks, tabs)
// become spaces, runs of spaces one.
QString serverDetailText(const QString& text);

// The result code for a SQLSTATE ("40P01", "23505", …).
int serverFailureCode(const QString& sqlState);
