/*
 * Gives each test its own database, a fixed day and a fixed operator, so that voucher numbers such
 * as PZ2405060001 come out the same on every run. SetUp pins the day and the operator before it
 * builds the rows, and TearDown resets both because they live outside the fixture object. The
 * helpers seed vouchers, build input for saves and read balances and row counts back.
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
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class PrepaymentTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayForTesting(QDate(2024, 5, 6));
        setCurrentOperator(QStringLiteral("王会计"));
        data.estate("E1", "东苑");
        data.estate("E2", "西苑");
        data.building("B1", "1号楼", "E1");
        data.building("B2", "2号楼", "E1");
        data.building("B3", "3号楼", "E2");
        data.house("01-101").in("E1", "B1").owner("张三").balance("12.50");
        // The blank owner keeps this house out of the window's house list.
        data.house("01-102").in("E1", "B1").owner("").balance(Money());
        data.house("02-101").in("E1", "B2").owner("李四").balance(Money());
        data.house("03-101").in("E2", "B3").owner("王五").balance(Money());
        data.build();
    }
    void TearDown() override {
        setTodayForTesting({});
        setCurrentOperator({});
    }

    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }

    // Writes the row through the test data builder, not saveVoucher: the amount keeps the sign
    // given and the house balance does not move.
    void addVoucher(const char* date, const char* number, const char* mph, const char* name, double amount,
                    const char* enteredBy = "王会计") {
        data.voucher(number, mph, date).name(name).amount(Money::fromDouble(amount)).handler("李出纳").enteredBy(enteredBy);
        data.build();
    }

    Money balance(const char* mph) { return houseBalance(conn(), QString::fromUtf8(mph)); }
    qlonglong voucherCount() {
        Statement st(conn(), QStringLiteral("select count(*) from [预收款]"));
        return st.scalar().toLongLong();
    }
    // The text must parse as money, since the result is dereferenced unchecked.
    static Money yuan(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

    VoucherInput input(VoucherKind kind, const char* mph, const char* amount) {
        VoucherInput v;
        v.kind = kind;
        v.voucherNumber = QStringLiteral("PZ2405060001");
        v.houseNumber = QString::fromUtf8(mph);
        v.ownerName = QStringLiteral("张三");
        // The blanks around handler and summary are there for the save to trim.
        v.handler = QStringLiteral(" 李出纳 ");
        v.summary = QStringLiteral(" 预交物业费 ");
        v.amount = yuan(amount);
        return v;
    }

    TestDatabase db;
    // Must stay below db: members are built in declaration order and this one needs the
    // connection.
    TestData data{db.conn()};
};
