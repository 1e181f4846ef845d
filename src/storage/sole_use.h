#pragma once
// Maintenance that rewrites or replaces the database file runs only while no other program has
// it open: a SoleUse holds the file's presence lock (storage/presence_lock.h) exclusively for
// its lifetime, and keeps other counters from opening the file meanwhile.
//
//     const auto sole = SoleUse::tryTake(dm, path);
//     if (!sole) return ... kOtherCountersOpenMessage ...;
//     ... close, replace, reopen ...
#include "storage/presence_lock.h"

#include <QString>

#include <memory>

class TzavuriDMForm;

inline const QString kOtherCountersOpenMessage =
    QStringLiteral("还有其他柜台打开着本系统的数据库。请其他柜台的操作员先退出本系统，再进行此项操作。");

class SoleUse {
public:
    // For the file of the data module (open or closed); its own shared lock is turned into the
    // exclusive one and back again at the end (or dropped when the module was left closed).
    SoleUse(TzavuriDMForm& dm, const QString& databasePath);
    // For a program without a data module on the file (the admin tool).
    explicit SoleUse(const QString& databasePath);
    ~SoleUse();
    // The same, or nullptr when another program has the file open.
    static std::unique_ptr<SoleUse> tryTake(TzavuriDMForm& dm, const QString& databasePath);
    static std::unique_ptr<SoleUse> tryTake(const QString& databasePath);
    SoleUse(const SoleUse&) = delete;
    SoleUse& operator=(const SoleUse&) = delete;

private:
    TzavuriDMForm* dm_ = nullptr;
    PresenceLock own_;
};
