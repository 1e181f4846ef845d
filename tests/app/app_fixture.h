/*
 * Gives each test a new database holding one estate with one building, and records the messages
 * the program raises instead of showing them. SetUp() writes the estate and building that
 * addHouse() places its houses in, then installs the message handler. The helpers for operators
 * and rights work on the same connection with plain SQL.
 */
#pragma once
// A fresh delivered database with a small register, for the tests of the application frame.
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/message_box.h"

#include <QStringList>
#include <gtest/gtest.h>

// The texts are UTF-8. moveIn is dereferenced to see whether it is empty, so it must point to a
// text and not be null.
struct House {
    const char* number;
    const char* owner;
    const char* phone;
    const char* mobile;
    const char* state;     // 当前状态
    const char* moveIn;    // 进户日期, "" for none
    const char* id;        // 身份证号
    double area;
    double balance;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestData data(db.conn());
        data.estate("01", "青禾花园");
        data.building("0101", "一号楼", "01");
        data.build();
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool /*question*/) {
            messages << text;
            icons.push_back(icon);
            return answer;
        });
    }
    // The handler holds a pointer to this fixture, so it is removed before the fixture is
    // destroyed.
    void TearDown() override { ui::setMessageHandler({}); }

    void exec(const char* sql) { Statement(db.conn(), QString::fromUtf8(sql)).exec(); }

    void addHouse(const House& h) {
        TestData data(db.conn());
        // Estate and building are those from SetUp(); an empty moveIn is stored as a null value,
        // not as an empty text.
        data.house(h.number)
            .in("01", "0101")
            .owner(h.owner)
            .area(h.area)
            .balance(Money::fromDouble(h.balance))
            .set("房屋户型", QStringLiteral("三室两厅"))
            .set("房屋朝向", QStringLiteral("南北"))
            .state(h.state)
            .set("所属单元", QStringLiteral("2"))
            .set("所属楼层", QStringLiteral("5"))
            .set("使用状态", QStringLiteral("自住"))
            .set("产权状况", QStringLiteral("已售"))
            .phone(h.phone)
            .mobile(h.mobile)
            .set("身份证号", QString::fromUtf8(h.id))
            .set("进户日期", *h.moveIn ? QVariant(QString::fromUtf8(h.moveIn)) : QVariant())
            .set("业主备注", QStringLiteral("备注"));
        data.build();
    }

    void addOperator(const QString& name, const QString& password) {
        Statement ins(db.conn(), QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values (:czry,:czmm)"));
        ins.bind(QStringLiteral("czry"), name);
        ins.bind(QStringLiteral("czmm"), password);
        ins.exec();
    }

    QString storedPassword(const QString& name) {
        Statement q(db.conn(), QStringLiteral("select [操作密码] from [操作人员] where [操作人员]=:czry"));
        q.bind(QStringLiteral("czry"), name);
        return q.scalar().toString();
    }

    // Adds a row with the right set to 0 rather than removing one; the category is the same for
    // each function.
    void deny(const QString& op, const QString& function) {
        Statement g(db.conn(), QStringLiteral(
            "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限])"
            " values (:czry,'类别',:gnmc,0)"));
        g.bind(QStringLiteral("czry"), op);
        g.bind(QStringLiteral("gnmc"), function);
        g.exec();
    }

    TestDatabase db;
    // Entry n of messages and entry n of icons belong to the same message.
    QStringList messages;
    std::vector<MessageIcon> icons;
    // Also returned for messages that are not questions, since the handler ignores that flag.
    bool answer = true;  // what the operator answers to a question
};
