/*
 * Gives fee tests a known starting point and short ways to change and read it. GoogleTest builds a
 * new fixture object for each test, so db is not shared between tests, but the date and the
 * operator are set outside the object and TearDown has to clear them. The add and assign helpers
 * build their TestData before they return, so the next statement on the connection sees the rows.
 * A derived SetUp must call this one first, because its assignments name the houses and buildings
 * made here.
 */
#pragma once
// A fresh delivered database with a small register for fee generation: estate 东苑 (E1) with
// buildings 1号楼 (B1) and 2号楼 (B2), houses with and without an owner, and a date fixed to
// 5 March 2024 with operator 王会计.
#include "common/current_operator.h"
#include "common/dates.h"
#include "storage/sql_helpers.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class BillingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 5));
        setCurrentOperator(QStringLiteral("王会计"));
        TestData data(conn());
        data.estate("E1", "东苑");
        data.building("B1", "1号楼", "E1");
        data.building("B2", "2号楼", "E1");
        data.house("01-101").in("E1", "B1").owner("张三").area(85.5, 70);
        data.house("01-102").in("E1", "B1").owner("").area(90, 80);  // no owner: never billed
        // The third decimal is deliberate: 89.456 is shown as 89.46, so amounts taken from the
        // exact and from the rounded area differ.
        data.house("01-103").in("E1", "B1").owner("王五").area(89.456, 75.25);
        data.house("02-101").in("E1", "B2").owner("李四").area(120, 100);
        data.build();
    }
    void TearDown() override {
        setTodayForTesting(QDate());
        setCurrentOperator({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }

    void exec(const char* sql, std::initializer_list<SqlParam> params = {}) {
        runSql(conn(), QString::fromUtf8(sql), params);
    }
    QVariant scalar(const char* sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), QString::fromUtf8(sql));
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        return st.scalar();
    }
    qlonglong count(const char* table) {
        // A table name cannot be a bound parameter, so it is put into the text between brackets.
        return scalar(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table)).toUtf8().constData())
            .toLongLong();
    }
    void addItem(const char* code, const char* name, const char* method, double price, int months) {
        TestData data(conn());
        data.item(code, name).method(method).price(price).months(months);
        data.build();
    }
    void assignBuilding(const char* building, const char* code) {
        TestData data(conn());
        data.buildingItem("E1", building, code);
        data.build();
    }
    // The building is not looked up from the house, so the caller must give the one the house
    // stands in.
    void assignHouse(const char* house, const char* building, const char* code) {
        TestData data(conn());
        data.houseItem(house, building, "E1", code);
        data.build();
    }

    TestDatabase db;
};
