#pragma once
// The engine's means of copying a database file, for the backups (common/database_copy.h) and the
// compaction (maintenance/compaction.h): its
// online backup from one open connection into another, page by page, and the bytes of an open
// file read through the engine's own handle on it, and a poll of a long statement's progress. Failures throw EngineCopyFailure with the
// engine's result code and its own text; the caller words the message.
#include "storage/errors.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class Connection;
struct sqlite3_file;

class EngineCopyFailure : public DbError {
public:
    // What failed: the backup could not be begun, the source could not be read, the copy not written.
    enum class Side { Begin, Source, Copy };
    EngineCopyFailure(Side side, int code, const QString& engineText) : DbError(engineText, code), side_(side) {}
    Side side() const noexcept { return side_; }

private:
    Side side_;
};

// Begins reading the open file under the caller's read transaction: a writer busy at the start is
// waited for (up to the connection's busy timeout) and a journal a writer that died left behind is
// rolled back before anything is read. Throws DbError.
void startReading(Connection& conn);
// Whether the open file is kept in write-ahead-log mode (its last commits may not be in the file).
bool keepsWriteAheadLog(Connection& conn);

// Copies every page of the open file `source` into the open file `copy`, `pagesPerStep` at a
// time; after each step `stepDone` (when given) is told the pages in all and those still to copy.
void copyDatabasePages(Connection& source, Connection& copy, int pagesPerStep,
                       const std::function<void(int total, int left)>& stepDone);

// The main file of an open connection, read through the engine's own handle on it: reading takes
// no file descriptor of ours, whose closing would drop the engine's locks on the file with it.
class EngineFileBytes {
public:
    explicit EngineFileBytes(Connection& conn);
    qint64 size() const;
    void read(char* into, qint64 n, qint64 offset) const;

private:
    Connection& conn_;
    sqlite3_file* file_ = nullptr;
};

// While it lives, `poll` is called every `instructions` engine instructions that the file
// connection's statements run, so that a long copy can report how far it has come.
class EngineProgressPoll {
public:
    EngineProgressPoll(Connection& conn, int instructions, std::function<void()> poll);
    ~EngineProgressPoll();
    EngineProgressPoll(const EngineProgressPoll&) = delete;
    EngineProgressPoll& operator=(const EngineProgressPoll&) = delete;

private:
    Connection& conn_;
    std::function<void()> poll_;
};
