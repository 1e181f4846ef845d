#pragma once
// The program's one shared data module: it owns the database connection `mainADOC` and every
// named dataset of the catalogue, each bound to that connection. Windows fill in parameters and
// open, filter or edit these datasets; a query that two windows use is defined once. Each folder
// defines its datasets beside its windows and registers them (storage/dataset_catalogue.h; those
// several subsystems share are estate's); the module makes each the first time it is asked for
// it by name, and the owning folder's functions of the same names (ADOQ_wjfymx(dm), …) hand them
// out.
//
// `ADOQ_change` and `ADODS_list` are the scratch objects: a caller closes one, sets its
// statement text and parameters, uses it and is done with it before calling any code that may
// use it again.
#include "storage/connection.h"
#include "storage/dataset.h"
#include "storage/presence_lock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// The key value no record holds: a parameterised query opened with it shows its columns and
// no rows.
inline const QString kEmptyKey = QStringLiteral("XXXYYYZZZ");
// The name that a name-to-code lookup uses when it must find nothing.
inline const QString kNoMatchName = QStringLiteral("abc");

// Opening refused while another program maintains the file (compaction, restore, clearing, rekey).
inline const QString kMaintenanceRunningMessage =
    QStringLiteral("其他柜台正在维护数据库（数据压缩、恢复、清理或更换密钥），请稍后再试。");

class TzavuriDMForm : public QObject {
    Q_OBJECT
public:
    explicit TzavuriDMForm(QObject* parent = nullptr);
    ~TzavuriDMForm() override;

    // Opens mainADOC, brings the file's schema up to date and gives the connection its own
    // work tables; on any failure the connection stays closed and the error goes to the caller.
    // While open, the module holds the file's presence lock shared (waiting up to the
    // maintenance wait for a maintenance to end, else kMaintenanceRunningMessage).
    void openDatabase(const QString& path, const QByteArray& key);
    // The same on the database server (a libpq connection string). The server keeps other
    // workstations out during a maintenance itself, so there is no presence lock.
    void openServer(const QString& conninfo);
    // Closes every dataset, then the connection (the presence lock goes with it unless a
    // SoleUse holds it).
    void closeDatabase();
    void setMaintenanceWait(int ms) { maintenanceWaitMs_ = ms; }
    PresenceLock& presence() { return presence_; }
    bool isOpen() const { return mainADOC.isOpen(); }

    // The dataset of that name, or nullptr when the catalogue has none (a registered one is made
    // when it is first asked for).
    Dataset* dataset(const QString& name) const;
    // Every dataset, registered ones included, in catalogue order (the scratch objects last).
    QList<Dataset*> datasets() const;

    Connection mainADOC;

    // Scratch objects (empty statement).
    Dataset* ADOQ_change = nullptr;
    Dataset* ADODS_list = nullptr;

private:
    PresenceLock presence_;
    int maintenanceWaitMs_ = 5000;
    std::vector<std::unique_ptr<Dataset>> owned_;  // declared after mainADOC: destroyed first
    mutable std::vector<std::unique_ptr<Dataset>> registered_;  // made as they are asked for
    mutable std::map<QString, Dataset*> byName_;
};
