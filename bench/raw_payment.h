#pragma once
// A payment's transaction through the bare engine (the house's unpaid rows paid and its receipt
// written), for benchmarks that compare two files of the same estate.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace bench {

inline void rawExec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
    }
}

// A file opened with the benchmarks' key (and the cipher's page size when it is not 1 KB), with the
// program's page cache.
inline sqlite3* rawOpen(const QString& path, const QByteArray& key, int pageSize = 1024) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_key(db, key.constData(), int(key.size()));
    if (pageSize != 1024) rawExec(db, QByteArray("PRAGMA cipher_page_size=" + QByteArray::number(pageSize)).constData());
    rawExec(db, "PRAGMA cache_size=-65536");
    rawExec(db, "PRAGMA temp_store=MEMORY");
    return db;
}

// Runs a statement with two texts bound.
inline void rawExecBound(sqlite3* db, const char* sql, const QByteArray& first, const QByteArray& second) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, first.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, second.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

// Every house number, in a fixed random order (a counter's, not the register's).
inline QStringList rawHousesShuffled(sqlite3* db, unsigned seed) {
    QStringList houses;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select [门牌号] from [房屋信息]", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) houses << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    std::shuffle(houses.begin(), houses.end(), std::mt19937(seed));
    return houses;
}

// One payment's transaction: the house's unpaid rows paid and its receipt written.
inline void rawPay(sqlite3* db, const QString& house, int n) {
    rawExec(db, "begin immediate");
    const QByteArray number = "BENCH" + QByteArray::number(n);
    rawExecBound(db, "update [物业费明细] set [是否已缴]=1,[交费日期]='2026-12-21 10:00:00',[单据编号]=?1 "
                     "where [门牌号]=?2 and [是否已缴]=0", number, house.toUtf8());
    rawExecBound(db, "insert into [收款单] ([收费日期],[单据编号],[门牌号],[费用金额],[实收金额],[优惠金额],[收款方式],"
                     "[收款人]) values('2026-12-21 10:00:00',?1,?2,100,100,0,'现金','超级用户')", number, house.toUtf8());
    rawExec(db, "commit");
}

}  // namespace bench
