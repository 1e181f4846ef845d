/*
 * Seeds a small register with plain SQL and gives the derived tests short helpers to add rows and
 * read results back. SetUp sets the date and operator first, then inserts the estate, its
 * buildings and the houses that refer to them. A derived fixture calls it before adding its own
 * fee items and assignments, which point at those buildings and houses. The helpers and the code
 * under test work on the same database, so a test can prepare rows with exec and check stored ones
 * with scalar or count.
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
#include "support/test_db.h"

#include <gtest/gtest.h>

class BillingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 3, 5));
        setCurrentOperator(QStringLiteral("王会计"));
        exec("insert into [小区信息] ([小区编号],[小区名称]) values('E1','东苑')");
        exec("insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) values('B1','1号楼','E1')");
        exec("insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号]) values('B2','2号楼','E1')");
        addHouse("01-101", "B1", "张三", 85.5, 70);
        addHouse("01-102", "B1", "", 90, 80);  // no owner: never billed
        // The third decimal matters: billed units are rounded to 89.46, so amounts made from the
        // raw and from the rounded area differ.
        addHouse("01-103", "B1", "王五", 89.456, 75.25);
        addHouse("02-101", "B2", "李四", 120, 100);
    }
    void TearDown() override {
        // Date and operator are set through free functions and live outside this object, so they
        // are reset here to keep them from reaching the next test.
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
    // A table name cannot be bound as a parameter, so it is put into the text in brackets. The
    // temporary byte array lives until the whole expression ends, so the pointer stays valid
    // during the call.
    qlonglong count(const char* table) {
        return scalar(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table)).toUtf8().constData())
            .toLongLong();
    }
    void addHouse(const char* mph, const char* building, const char* owner, double area, double usable) {
        exec("insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[业主名称],[房屋面积],[使用面积])"
             " values(:mph,'E1',:ly,:yz,:mj,:symj)",
             {{"mph", QString::fromUtf8(mph)}, {"ly", QString::fromUtf8(building)}, {"yz", QString::fromUtf8(owner)},
              {"mj", area}, {"symj", usable}});
    }
    void addItem(const char* code, const char* name, const char* method, double price, int months) {
        exec("insert into [费项信息] ([费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)])"
             " values(:a,:b,:c,:d,:e)",
             {{"a", QString::fromUtf8(code)}, {"b", QString::fromUtf8(name)}, {"c", QString::fromUtf8(method)},
              {"d", price}, {"e", months}});
    }
    void assignBuilding(const char* building, const char* code) {
        exec("insert into [楼宇物业费] ([小区编号],[楼宇编号],[费项编号]) values('E1',:ly,:fx)",
             {{"ly", QString::fromUtf8(building)}, {"fx", QString::fromUtf8(code)}});
    }
    void assignHouse(const char* house, const char* building, const char* code) {
        exec("insert into [房屋物业费] ([门牌号],[楼宇编号],[小区编号],[费项编号]) values(:mph,:ly,'E1',:fx)",
             {{"mph", QString::fromUtf8(house)}, {"ly", QString::fromUtf8(building)}, {"fx", QString::fromUtf8(code)}});
    }

    // Constructed before SetUp runs and before the members of derived fixtures, which may
    // therefore keep references into it.
    TestDatabase db;
};
