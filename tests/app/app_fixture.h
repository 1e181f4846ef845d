/*
 * Gives a test one community and one building to work on, and helpers that write houses, operators
 * and denied rights straight into the tables. The houses hang on the keys '01' and '0101' that
 * SetUp() inserts, so a derived fixture has to run AppTest::SetUp() before it adds a house. For
 * the length of a test message boxes are replaced by a handler that records text and icon and
 * returns the value of answer. A test therefore sets answer before the step that asks, and reads
 * the last message after it.
 */
#pragma once
// A fresh delivered database with a small register, for the tests of the application frame.
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_db.h"
#include "ui/message_box.h"

#include <QStringList>
#include <gtest/gtest.h>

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
        exec("insert into [小区信息] ([小区编号],[小区名称]) values ('01','青禾花园')");
        exec("insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) values ('0101','一号楼','01')");
        // Text and icon are appended together, so the same index in messages and icons belongs to
        // one box.
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool /*question*/) {
            messages << text;
            icons.push_back(icon);
            return answer;
        });
    }
    // The handler captures this, so it has to go before the fixture does. A derived TearDown()
    // must still call this one.
    void TearDown() override { ui::setMessageHandler({}); }

    void exec(const char* sql) { Statement(db.conn(), QString::fromUtf8(sql)).exec(); }

    void addHouse(const House& h) {
        Statement ins(db.conn(), QStringLiteral(
            "insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[房屋户型],[房屋朝向],[当前状态],[所属单元],"
            "[所属楼层],[房屋面积],[使用状态],[业主名称],[产权状况],[电话],[手机],[身份证号],[进户日期],[帐户余额],"
            "[业主备注]) values (:mph,'01','0101','三室两厅','南北',:zt,'2','5',:mj,'自住',:yzmc,'已售',:dh,:sj,"
            ":sfz,:rq,:ye,'备注')"));
        ins.bind(QStringLiteral("mph"), QString::fromUtf8(h.number));
        ins.bind(QStringLiteral("zt"), QString::fromUtf8(h.state));
        ins.bind(QStringLiteral("mj"), h.area);
        ins.bind(QStringLiteral("yzmc"), QString::fromUtf8(h.owner));
        ins.bind(QStringLiteral("dh"), QString::fromUtf8(h.phone));
        ins.bind(QStringLiteral("sj"), QString::fromUtf8(h.mobile));
        ins.bind(QStringLiteral("sfz"), QString::fromUtf8(h.id));
        // The pointer is dereferenced to test for an empty text, so a house without a date passes
        // "" and not a null pointer.
        ins.bind(QStringLiteral("rq"), *h.moveIn ? QVariant(QString::fromUtf8(h.moveIn)) : QVariant());
        ins.bind(QStringLiteral("ye"), h.balance);
        ins.exec();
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

    void deny(const QString& op, const QString& function) {
        Statement g(db.conn(), QStringLiteral(
            "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限])"
            " values (:czry,'类别',:gnmc,0)"));
        g.bind(QStringLiteral("czry"), op);
        g.bind(QStringLiteral("gnmc"), function);
        g.exec();
    }

    TestDatabase db;
    QStringList messages;
    std::vector<MessageIcon> icons;
    bool answer = true;  // what the operator answers to a question
};
