// The report tests look the datasets and the layouts up by name, as the program does once it has
// registered every folder's at start-up.
#include "app/catalogue.h"

#include <gtest/gtest.h>

namespace {

class WholeCatalogue : public ::testing::Environment {
public:
    void SetUp() override {
        registerAllDatasets();
        registerAllReports();
    }
};

// An object of the test program itself (not of a library), so the linker always keeps it.
[[maybe_unused]] ::testing::Environment* const kWholeCatalogue = ::testing::AddGlobalTestEnvironment(new WholeCatalogue);

}  // namespace
