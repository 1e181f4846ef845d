/*
 * Gives each prepayment test its own database, a pinned day and operator, and short helpers for
 * adding and reading rows. SetUp fills in the master data; tests then call the code under test
 * with dm() and check the outcome through conn(), balance() and voucherCount(). A derived fixture
 * with its own SetUp has to call this one first, because numbers, dates and operator columns
 * depend on it. The add helpers write plain rows and bypass the rules of saveVoucher.
 */
#pragma once
// A fresh delivered database with two estates, three buildings and four houses, three of them
// with an owner, for the prepayment tests.
#include "collection/prepayment.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class PrepaymentTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 5, 6));
        setCurrentOperator(QStringLiteral("王会计"));
        addEstate("E1", "东苑");
        addEstate("E2", "西苑");
        addBuilding("B1", "1号楼", "E1");
        addBuilding("B2", "2号楼", "E1");
        addBuilding("B3", "3号楼", "E2");
        addHouse("01-101", "B1", "E1", "张三", 12.5);
        // The house without an owner is there to be left out: the house list of the prepayment
        // window does not show it.
        addHouse("01-102", "B1", "E1", "", 0);
        addHouse("02-101", "B2", "E1", "李四", 0);
        addHouse("03-101", "B3", "E2", "王五", 0);
    }
    // Day and operator are held outside the fixture and would carry over into the next test, so
    // both are reset here.
    void TearDown() override {
        setTodayForTesting({});
        setCurrentOperator({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }
    // Parameter names are given without the colon that marks them in the SQL.
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }

    void addEstate(const char* code, const char* name) {
        exec(QStringLiteral("insert into [小区信息] ([小区编号],[小区名称]) values(:a,:b)"),
             {{"a", QString::fromUtf8(code)}, {"b", QString::fromUtf8(name)}});
    }
    void addBuilding(const char* code, const char* name, const char* estate) {
        exec(QStringLiteral("insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) values(:a,:b,:c)"),
             {{"a", QString::fromUtf8(code)}, {"b", QString::fromUtf8(name)}, {"c", QString::fromUtf8(estate)}});
    }
    // Building and estate are codes such as B1 and E1, not names, and are not checked against each
    // other here.
    void addHouse(const char* mph, const char* building, const char* estate, const char* owner, double balance) {
        exec(QStringLiteral("insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[业主名称],[帐户余额]) "
                            "values(:mph,:xq,:ly,:yz,:ye)"),
             {{"mph", QString::fromUtf8(mph)},
              {"xq", QString::fromUtf8(estate)},
              {"ly", QString::fromUtf8(building)},
              {"yz", QString::fromUtf8(owner)},
              {"ye", balance}});
    }
    // Leaves the balance of the house alone, unlike saveVoucher. The amount is signed as stored,
    // so a withdrawal is passed as a negative value.
    void addVoucher(const char* date, const char* number, const char* mph, const char* name, double amount,
                    const char* enteredBy = "王会计") {
        exec(QStringLiteral("insert into [预收款] ([收款日期],[凭证号],[门牌号],[姓名],[金额],[经手人],[录入员]) "
                            "values(:d,:n,:m,:x,:j,'李出纳',:l)"),
             {{"d", QString::fromUtf8(date)},
              {"n", QString::fromUtf8(number)},
              {"m", QString::fromUtf8(mph)},
              {"x", QString::fromUtf8(name)},
              {"j", amount},
              {"l", QString::fromUtf8(enteredBy)}});
    }

    Money balance(const char* mph) { return houseBalance(conn(), QString::fromUtf8(mph)); }
    qlonglong voucherCount() {
        Statement st(conn(), QStringLiteral("select count(*) from [预收款]"));
        return st.scalar().toLongLong();
    }
    // The text must be a valid amount, since the parse result is used without a check.
    static Money yuan(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

    // The amount is entered unsigned for both kinds; the kind decides which way the balance moves.
    // The owner is 张三 for whatever house is given, and the blanks in handler and summary test the
    // trimming.
    VoucherInput input(VoucherKind kind, const char* mph, const char* amount) {
        VoucherInput v;
        v.kind = kind;
        v.voucherNumber = QStringLiteral("PZ2405060001");
        v.houseNumber = QString::fromUtf8(mph);
        v.ownerName = QStringLiteral("张三");
        v.handler = QStringLiteral(" 李出纳 ");
        v.summary = QStringLiteral(" 预交物业费 ");
        v.amount = yuan(amount);
        return v;
    }

    // gtest builds a new fixture object for every test, so no rows pass from one test to another.
    TestDatabase db;
};
