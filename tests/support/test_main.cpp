// Test entry: a QApplication on the offscreen platform, so widget tests and model tests can run
// without a display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QINGHE_TEST_SOURCE")) qputenv("QINGHE_TEST_SOURCE", QINGHE_TEST_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("QINGHE_TEST_BINARIES")) qputenv("QINGHE_TEST_BINARIES", QINGHE_TEST_BINARY_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
