#pragma once
// The program's one shared data module: it owns the database connection `mainADOC` and every
// named dataset of the catalogue, each bound to that connection. Windows fill in parameters and
// open, filter or edit these datasets; a query that two windows use is defined once. The folders
// that have moved their datasets beside their windows register them (storage/dataset_catalogue.h)
// and the module makes each the first time it is asked for it by name; the rest are still listed
// here as members.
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

    // Lookup tables
    Dataset* ADODS_fwjg = nullptr;
    Dataset* ADODS_fwhx = nullptr;
    Dataset* ADODS_fwcx = nullptr;
    Dataset* ADODS_sffs = nullptr;

    // Estates, buildings and houses
    Dataset* ADODS_xqxx = nullptr;
    Dataset* ADOQ_xqbhxx = nullptr;
    Dataset* ADOQ_xqmcxx = nullptr;
    Dataset* ADODS_xqmc = nullptr;
    Dataset* ADOQ_lyxxxqbh = nullptr;
    Dataset* ADODS_lyxx = nullptr;
    Dataset* ADOQ_lyxxbh = nullptr;
    Dataset* ADOQ_lyxxmc = nullptr;
    Dataset* ADODS_fwxx = nullptr;
    Dataset* ADOQ_fwxxmph = nullptr;
    Dataset* ADOQ_lyfw = nullptr;
    Dataset* ADODS_fcxx = nullptr;

    // House-and-owner lists whose text is set at run time
    Dataset* ADODS_yzcxxx = nullptr;
    Dataset* ADODS_yzxx = nullptr;
    Dataset* ADODS_yzxx1 = nullptr;
    Dataset* ADODS_xsxx = nullptr;
    Dataset* ADODS_fwzh = nullptr;
    Dataset* ADODS_jfzh = nullptr;
    Dataset* ADODS_gbyhhz = nullptr;

    // Fee items and their assignment
    Dataset* ADODS_fxxx = nullptr;
    Dataset* ADOQ_fxxxbh = nullptr;
    Dataset* ADODS_gtffb = nullptr;
    Dataset* ADODS_tmpfwwyf = nullptr;

    // Meters and readings
    Dataset* ADOQ_gbxx = nullptr;
    Dataset* ADOQ_gbxxbh = nullptr;
    Dataset* ADOQ_gbyh = nullptr;
    Dataset* ADOQ_gbyhsf = nullptr;
    Dataset* ADODS_tmpfxds = nullptr;
    Dataset* ADODS_tmpzhbds = nullptr;

    // Fee generation work tables and archives
    Dataset* ADOQ_wyfmxmph = nullptr;

    // Fee collection, statements and queries
    Dataset* ADODS_tmpjfd = nullptr;
    Dataset* ADODS_tmpjfdmx = nullptr;
    Dataset* ADOQ_wjfymx = nullptr;
    Dataset* ADOQ_lsfymx = nullptr;
    Dataset* ADOQ_sfrbb = nullptr;
    Dataset* ADOQ_yskmx1 = nullptr;
    Dataset* ADOQ_yskmx2 = nullptr;
    Dataset* ADOQ_yskmxcx = nullptr;
    Dataset* ADOQ_lsjfxx = nullptr;
    Dataset* ADOQ_grfymx = nullptr;
    Dataset* ADOQ_fyhzmx = nullptr;
    Dataset* ADOQ_fyhzah = nullptr;
    Dataset* ADOQ_fyhzal = nullptr;
    Dataset* ADOQ_fyhzaq = nullptr;
    Dataset* ADOQ_dqyz = nullptr;

    // Prepayments and other charges
    Dataset* ADOQ_yskmx = nullptr;
    Dataset* ADOQ_yskhz = nullptr;
    Dataset* ADOQ_yskpzh = nullptr;
    Dataset* ADODS_qtfxmc = nullptr;
    Dataset* ADOQ_qtsfcx = nullptr;

private:
    PresenceLock presence_;
    int maintenanceWaitMs_ = 5000;
    std::vector<std::unique_ptr<Dataset>> owned_;  // declared after mainADOC: destroyed first
    mutable std::vector<std::unique_ptr<Dataset>> registered_;  // made as they are asked for
    mutable std::map<QString, Dataset*> byName_;
};
