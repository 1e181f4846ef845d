/*
 * Adds the operator's rights query to the catalogue and looks it up there, passing the
 * registration function along with the name.
 */
#include "ui/ui_datasets.h"

#include "storage/dataset_catalogue.h"

void registerUiDatasets() {
    registerDatasets({
        {QStringLiteral("ADOQ_findgzqx"),
         QStringLiteral("select [操作权限] from [工作人员操作权限] where [操作人员]=:czry and [系统功能名称]=:gnmc")},
    });
}

Dataset* ADOQ_findgzqx(const TzavuriDMForm& dm) {
    return catalogueDataset(dm, QStringLiteral("ADOQ_findgzqx"), registerUiDatasets);
}
