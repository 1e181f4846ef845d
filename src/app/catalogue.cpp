/*
 * Gathers the register functions of the separate folders behind two calls, one for datasets and
 * one for printed layouts. Each call runs its folders' functions in a fixed sequence and keeps no
 * state of its own.
 */
#include "app/catalogue.h"

#include "billing/billing_datasets.h"
#include "billing/billing_reports.h"
#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "estate/estate_datasets.h"
#include "maintenance/maintenance_datasets.h"
#include "maintenance/maintenance_reports.h"
#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "services/services_datasets.h"
#include "services/services_reports.h"
#include "ui/ui_datasets.h"

void registerAllDatasets() {
    registerUiDatasets();
    registerEstateDatasets();
    registerRegisterDatasets();
    registerBillingDatasets();
    registerCollectionDatasets();
    registerServicesDatasets();
    registerMaintenanceDatasets();
}

// The ui and estate folders add datasets above but have no entry here.
void registerAllReports() {
    registerRegisterReports();
    registerBillingReports();
    registerCollectionReports();
    registerServicesReports();
    registerMaintenanceReports();
}
