#include "storage/zavuriDM.h"

#include "storage/dataset_catalogue.h"
#include "storage/errors.h"
#include "storage/schema.h"

TzavuriDMForm::TzavuriDMForm(QObject* parent) : QObject(parent) {
    // The scratch objects are the module's own; every other dataset is registered by its folder.
    for (const QString& name : {QStringLiteral("ADOQ_change"), QStringLiteral("ADODS_list")}) {
        owned_.push_back(std::make_unique<Dataset>(mainADOC, name));
        byName_[name] = owned_.back().get();
    }
    ADOQ_change = owned_[0].get();
    ADODS_list = owned_[1].get();
}

// Members are destroyed in reverse order of declaration, so byName_ and owned_ go before mainADOC
// and each Dataset ends while its connection object still exists. Pointers taken from the fields,
// dataset() or datasets() must not be used after this.
TzavuriDMForm::~TzavuriDMForm() = default;

// The caller gets either a module ready for use or an exception. A database that was open before
// is closed in both cases and is not reopened when the new one fails.
void TzavuriDMForm::openDatabase(const QString& path, const QByteArray& key) {
    // Has to come before the new lock is asked for: closing also gives back the shared presence
    // lock that belongs to the old file.
    if (isOpen()) closeDatabase();
    // The lock is taken before the file is touched, and the wait is 5000 ms unless
    // setMaintenanceWait changed it. This throw stands outside the try block because nothing has
    // been opened and no lock obtained, so there is nothing to undo.
    if (!presence_.acquireShared(path, maintenanceWaitMs_)) throw AppError(kMaintenanceRunningMessage);
    try {
        mainADOC.open(path, key);
        // Needs the open connection, and a failure here counts as a failure to open: the handler
        // below closes the connection again, so no window works on a file whose schema was not
        // brought up to date.
        schema::upgrade(mainADOC);
        // The work tables belong to the connection and not to the file, so they are created at
        // each opening.
        schema::createPrivateWorkTables(mainADOC);
    } catch (...) {
        // Reached when open() itself threw as well as when a later step did. The connection is
        // closed before the lock is released, so the file stays marked as in use until this
        // program has let go of it.
        mainADOC.close();
        // Gives back the shared hold taken above. An exclusive hold belongs to a SoleUse, and
        // dropping it here would let other programs in while that work is still going on.
        if (presence_.mode() != PresenceLock::Mode::Exclusive) presence_.release();
        // A bare throw passes on the original exception with its own type, so the caller can still
        // tell one kind of error from another.
        throw;
    }
}

void TzavuriDMForm::openServer(const QString& conninfo) {
    if (isOpen()) closeDatabase();
    try {
        mainADOC.openServer(conninfo);
        schema::upgrade(mainADOC);
        schema::createPrivateWorkTables(mainADOC);
        // A new server session after a lost connection has none of this one's work tables.
        mainADOC.setOnReconnected([this] { schema::createPrivateWorkTables(mainADOC); });
    } catch (...) {
        mainADOC.close();
        throw;
    }
}

void TzavuriDMForm::closeDatabase() {
    for (const auto& ds : owned_) ds->close();
    for (const auto& ds : registered_) ds->close();
    mainADOC.close();
    if (presence_.mode() != PresenceLock::Mode::Exclusive) presence_.release();
}

Dataset* TzavuriDMForm::dataset(const QString& name) const {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    const DatasetDefinition* d = registeredDataset(name);
    if (!d) return nullptr;
    // The datasets are the module's own, bound to its connection; asking for one does not change
    // what the module is.
    auto ds = std::make_unique<Dataset>(const_cast<Connection&>(mainADOC), d->name, d->sql);
    if (d->setUp) d->setUp(*ds);
    Dataset* made = ds.get();
    byName_[name] = made;
    registered_.push_back(std::move(ds));
    return made;
}

QList<Dataset*> TzavuriDMForm::datasets() const {
    QList<Dataset*> all;
    for (const DatasetDefinition& d : registeredDatasets()) all << dataset(d.name);
    all << ADOQ_change << ADODS_list;
    return all;
}
