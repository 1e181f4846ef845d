#pragma once
// A small encrypted database of its own for the storage-layer tests.
#include "storage/connection.h"

#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("t.qhd"));
        conn.open(path, key, Connection::Mode::CreateNew);
        conn.exec(QStringLiteral(
            "create table [房屋] ([门牌号] TEXT, [业主名称] TEXT, [电话] TEXT, [房屋面积] REAL,"
            " [帐户余额] REAL_MONEY, [进户日期] TEXT_DATE);"
            "create table [费用] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT, [门牌号] TEXT,"
            " [单价] REAL_PRICE, [已缴] INTEGER_BOOL DEFAULT 0);"));
    }

    QTemporaryDir dir;
    QString path;
    QByteArray key = "test-key-1";
    Connection conn;
};
