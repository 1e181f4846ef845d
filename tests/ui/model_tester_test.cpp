// A model tester's complaint fails the test that runs it, in whatever mode it reports.
#include <QAbstractItemModelTester>
#include <QAbstractTableModel>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Breaks the contract: a negative row count.
class NegativeRowsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return -1; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

TEST(ModelTester, ComplaintsInWarningModeFailTheTest) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        NegativeRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ASSERT_GE(results.size(), 1);
    for (int i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results.GetTestPartResult(i).nonfatally_failed());
        EXPECT_NE(std::string(results.GetTestPartResult(i).message()).find("QAbstractItemModelTester"), std::string::npos);
    }
}

}  // namespace
