// The services' datasets in the catalogue: registered by the folder, handed out by name by the
// data module, one dataset to a name.
#include "services/services_datasets.h"
#include "storage/dataset.h"
#include "storage/dataset_catalogue.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ServicesDatasets, ANameIsOneDatasetHandedOutByName) {
    TzavuriDMForm dm;
    Dataset* parking = ADOQ_cwglsyr(dm);
    ASSERT_NE(parking, nullptr);
    EXPECT_EQ(parking->name(), QStringLiteral("ADOQ_cwglsyr"));
    EXPECT_TRUE(parking->sql().contains(QStringLiteral("from [车位管理] where [使用人]=:syr")));
    EXPECT_EQ(dm.dataset(QStringLiteral("ADOQ_cwglsyr")), parking);
    EXPECT_EQ(ADOQ_cwglsyr(dm), parking);
    EXPECT_EQ(dm.datasets().count(parking), 1);
    // Another module has a dataset of its own under the name.
    TzavuriDMForm other;
    EXPECT_NE(ADOQ_cwglsyr(other), parking);

    // Registering again changes nothing; the name with another statement is refused.
    registerServicesDatasets();
    EXPECT_EQ(registeredDataset(QStringLiteral("ADOQ_cwglsyr"))->sql, parking->sql());
    EXPECT_THROW(registerDatasets({{QStringLiteral("ADOQ_cwglsyr"), QStringLiteral("select 1")}}), AppError);
    EXPECT_EQ(registeredDataset(QStringLiteral("ADOQ_cwglsyr"))->sql, parking->sql());
}
