/*
 * Ties an exclusive hold on a database file to an object's lifetime: the constructor takes it or
 * throws, the destructor gives it back, and tryTake turns the AppError into nullptr.
 */
#include "storage/sole_use.h"

#include "storage/errors.h"
#include "storage/zavuriDM.h"

SoleUse::SoleUse(TzavuriDMForm& dm, const QString& databasePath) : dm_(&dm) {
    if (!dm.presence().tryExclusive(databasePath)) throw AppError(kOtherCountersOpenMessage);
}

SoleUse::SoleUse(const QString& databasePath) {
    if (!own_.tryExclusive(databasePath)) throw AppError(kOtherCountersOpenMessage);
}

SoleUse::~SoleUse() {
    // Without a data module the lock sits in own_, which is destroyed right after this body.
    if (!dm_) return;
    if (dm_->isOpen()) dm_->presence().downgrade();
    else dm_->presence().release();
}

std::unique_ptr<SoleUse> SoleUse::tryTake(TzavuriDMForm& dm, const QString& databasePath) {
    try {
        return std::make_unique<SoleUse>(dm, databasePath);
    } catch (const AppError&) {
        return nullptr;
    }
}

std::unique_ptr<SoleUse> SoleUse::tryTake(const QString& databasePath) {
    try {
        return std::make_unique<SoleUse>(databasePath);
    } catch (const AppError&) {
        return nullptr;
    }
}
