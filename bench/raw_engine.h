#pragma once
// The raw engine beside the program in the benchmarks: the same statement on the same
// connection (same page cache), every column of every row read.
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <map>

namespace {

// The raw engine: prepare, bind by name, step through every row reading each column.
qint64 rawRead(sqlite3* db, const QString& sql, const std::map<QString, QString>& params) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr);
    for (const auto& [name, value] : params) {
        const QByteArray v = value.toUtf8();
        const int i = sqlite3_bind_parameter_index(st, (":" + name.toUtf8()).constData());
        if (i > 0) sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    qint64 rows = 0, bytes = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: bytes += sqlite3_column_int64(st, c) != 0; break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(st, c) != 0; break;
            case SQLITE_TEXT: bytes += sqlite3_column_bytes(st, c); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

}  // namespace
