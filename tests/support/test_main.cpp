// Test entry: a QApplication on the offscreen platform, so widget tests and model tests can run
// without a display.
//
// Every complaint of a QAbstractItemModelTester (category "qt.modeltest") fails the test that is
// running, whatever reporting mode the tester was given: a model that breaks its contract never
// passes with a line in the log.
#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

void failOnModelTesterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::strcmp(context.category, "qt.modeltest") == 0 && type != QtDebugMsg &&
        type != QtInfoMsg)
        ADD_FAILURE() << "QAbstractItemModelTester: " << message.toStdString();
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QINGHE_TEST_SOURCE")) qputenv("QINGHE_TEST_SOURCE", QINGHE_TEST_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("QINGHE_TEST_BINARIES")) qputenv("QINGHE_TEST_BINARIES", QINGHE_TEST_BINARY_DIR);
    previousHandler = qInstallMessageHandler(failOnModelTesterMessages);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
