/*
 * Defines the operator and rights queries by name and hands each out as a dataset of the given dm.
 * Each accessor passes the registration function along with the name, so a lookup does not depend
 * on start-up having registered them. The two queries with a :czry parameter need it set before
 * they are opened.
 */
#include "maintenance/maintenance_datasets.h"

#include "storage/dataset.h"
#include "storage/dataset_catalogue.h"

void registerMaintenanceDatasets() {
    registerDatasets({
        {QStringLiteral("ADODS_gzqx"),
         QStringLiteral("select * from [操作权限集合表]")},
        {QStringLiteral("ADOQ_findsamery"),
         QStringLiteral("select * from [操作人员] where [操作人员]=:czry")},
        {QStringLiteral("ADODS_gzry"),
         QStringLiteral("select [操作人员] from [操作人员] where [操作人员]<>'超级用户'")},
        {QStringLiteral("ADOQ_czqx"),
         QStringLiteral("select [操作人员],[系统功能类别],[系统功能名称],[操作权限] from [工作人员操作权限]"
                        " where [操作人员]=:czry"),
         // Edits of the rights stay in the result set until the permission window sends them.
         [](Dataset& ds) { ds.setBatchMode(true); }},
    });
}

Dataset* ADODS_gzqx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_gzqx"), registerMaintenanceDatasets);
}

// Unlike the operator list, this query does not leave out 超级用户, so a new operator given that name
// is compared with its row too.
Dataset* ADOQ_findsamery(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_findsamery"), registerMaintenanceDatasets);
}

Dataset* ADODS_gzry(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADODS_gzry"), registerMaintenanceDatasets);
}

Dataset* ADOQ_czqx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_czqx"), registerMaintenanceDatasets);
}
