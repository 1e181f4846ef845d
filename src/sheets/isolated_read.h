#pragma once
// Reading a workbook from outside in a short-lived child process: a file that makes the reader
// crash, loop or swallow memory costs the child, never the program. The child has limits on
// time and memory; its result comes back through a pipe.
#include "sheets/xls_reader.h"

#include <functional>

struct IsolationLimits {
    int timeLimitMs = 120'000;                   // wall-clock time of the whole reading
    qint64 memoryBytes = 2048LL * 1024 * 1024;   // address space the reading may add
    qint64 maxResultBytes = 512LL * 1024 * 1024; // size of the result sent back
};

// Runs read in a child process and returns its result. When the child crashes, overruns a limit
// or sends back no whole result, the result is a failure "无法读取此Excel文件（…）：path".
// keepGoing, when given, is asked about ten times a second; false stops the reading and the
// result is a failure marked cancelled.
XlsReadResult readIsolated(const std::function<XlsReadResult()>& read, const QString& path,
                           const IsolationLimits& limits = {}, const std::function<bool()>& keepGoing = {});
