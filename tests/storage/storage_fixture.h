#pragma once
// A small encrypted database of its own for the storage-layer tests; with the tests on the
// server, an empty database of its own there.
#include "storage/connection.h"

#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("t.qhd"));
        if (testsOnServer()) {
            server = std::make_unique<ServerTestDatabase>(false);
            conn.openServer(server->conninfo());
        } else {
            conn.open(path, key, Connection::Mode::CreateNew);
        }
        conn.exec(QStringLiteral(
            "create table [房屋] ([门牌号] TEXT, [业主名称] TEXT, [电话] TEXT, [房屋面积] REAL,"
            " [帐户余额] REAL_MONEY, [进户日期] TEXT_DATE);"
            "create table [费用] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT, [门牌号] TEXT,"
            " [单价] REAL_PRICE, [已缴] INTEGER_BOOL DEFAULT 0);"));
    }

    // Opens the test's database again on the connection.
    void reopen() {
        if (server) conn.openServer(server->conninfo());
        else conn.open(path, key);
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerTestDatabase> server;
    QString path;
    QByteArray key = "test-key-1";
    Connection conn;
};
