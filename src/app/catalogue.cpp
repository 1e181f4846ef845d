#include "app/catalogue.h"

#include "billing/billing_datasets.h"
#include "maintenance/maintenance_datasets.h"
#include "services/services_datasets.h"
#include "ui/ui_datasets.h"

void registerAllDatasets() {
    registerUiDatasets();
    registerBillingDatasets();
    registerServicesDatasets();
    registerMaintenanceDatasets();
}
