/*
 * Gives register tests a base class that owns one database and fills it in two stages. The first
 * writes estates, buildings and houses, tied together by their codes. The second adds fee items,
 * their assignments, readings, meters and money records that refer to those houses, so it must run
 * after the first. Rows go in through the TestData builder or plain SQL on the one shared
 * connection, and the query helpers read back over that connection, so a test can compare the
 * stored tables with what the code under test reports.
 */
#pragma once
// A fresh delivered database with a small register: two estates, three buildings, a few houses,
// fee items with their assignments, readings, meters and the money records of one house.
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

// GoogleTest builds a new object of this class for each test, so rows written by one test do not
// reach the next through the db member.
class PropertyRegisterTest : public ::testing::Test {
protected:
    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }

    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }

    // A result that cannot be turned into a number comes back as 0, so a test expecting 0 should
    // ask for count(*) and not for a column.
    qlonglong count(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), sql);
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        return st.scalar().toLongLong();
    }
    QVariant scalar(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), sql);
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        return st.scalar();
    }
    qlonglong rows(const char* table) {
        // A table name cannot be bound as a parameter, so it is put into the text; the brackets
        // quote it as an identifier.
        return count(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table)));
    }

    void addEstate(const QString& code, const QString& name) {
        TestData data(conn());
        // Both counts are stored as 0 and stay so when buildings and houses are seeded later: E1
        // gets two buildings, yet its count column still reads 0.
        data.estate(code, name).set("楼宇数量", 0).set("房屋数量", 0);
        data.build();
    }
    // The estate parameter is the estate's code, such as E1, not its name. The figures are the
    // same for each building and do not follow the houses seeded in it.
    void addBuilding(const QString& code, const QString& name, const QString& estate) {
        TestData data(conn());
        data.building(code, name, estate)
            .set("房屋结构", QStringLiteral("砖混"))
            .set("单元数", QStringLiteral("2"))
            .set("楼层数", 6)
            .set("房屋数", 24);
        data.build();
    }
    // A house with every column of the register filled.
    void addHouse(const QString& mph, const QString& building, const QString& estate,
                  const QString& state = QStringLiteral("空闲"), const QString& owner = {},
                  const QVariant& moveIn = {}) {
        // With the defaults the house is vacant, has an empty owner and no move-in date, but its
        // contract, bank and phone columns are still filled.
        TestData data(conn());
        data.house(mph)
            .in(estate, building)
            .owner(owner)
            .area(85.5, 70)
            .balance("12.50")
            .set("房屋户型", QStringLiteral("两室一厅"))
            .set("房屋朝向", QStringLiteral("南"))
            .state(state)
            .set("所属单元", QStringLiteral("1"))
            .set("所属楼层", QStringLiteral("3"))
            .set("使用状态", QStringLiteral("自用"))
            .set("产权状况", QStringLiteral("购买"))
            .phone("0571-1")
            .mobile("139")
            .set("身份证号", QStringLiteral("330101199001011234"))
            .set("进户日期", moveIn)
            .set("合同编号", QStringLiteral("HT-1"))
            .set("合同金额", 300000)
            .set("合同日期", QStringLiteral("2024-01-02"))
            .set("付款方式", QStringLiteral("一次付清"))
            .set("银行帐号", QStringLiteral("6222"))
            .set("帐号姓名", QStringLiteral("户主"))
            .set("备注信息", QStringLiteral("房备注"))
            .set("销售备注", QStringLiteral("销售"))
            .set("业主备注", QStringLiteral("业主备注"));
        data.build();
    }
    void addItem(const QString& code, const QString& name, const QString& method) {
        TestData data(conn());
        data.item(code, name).method(method).price(1.5).months(1);
        data.build();
    }

    // Estates E1 "东苑", E2 "西苑"; buildings B1 "1号楼" and B2 "2号楼" in E1, B3 "3号楼" in E2;
    // houses 01-101 (sold, owner 张三, moved in), 01-102 (vacant) in B1, 02-101 in B2, 03-101 in B3.
    void seedRegister() {
        // Buildings carry the estate's code, and houses carry both codes, so the codes here must
        // agree from level to level. E1 ends up with two buildings and three houses, numbers the
        // tests rely on.
        addEstate(QStringLiteral("E1"), QStringLiteral("东苑"));
        addEstate(QStringLiteral("E2"), QStringLiteral("西苑"));
        addBuilding(QStringLiteral("B1"), QStringLiteral("1号楼"), QStringLiteral("E1"));
        addBuilding(QStringLiteral("B2"), QStringLiteral("2号楼"), QStringLiteral("E1"));
        addBuilding(QStringLiteral("B3"), QStringLiteral("3号楼"), QStringLiteral("E2"));
        addHouse(QStringLiteral("01-101"), QStringLiteral("B1"), QStringLiteral("E1"), QStringLiteral("已售"),
                 QStringLiteral("张三"), QStringLiteral("2024-02-01"));
        addHouse(QStringLiteral("01-102"), QStringLiteral("B1"), QStringLiteral("E1"));
        addHouse(QStringLiteral("02-101"), QStringLiteral("B2"), QStringLiteral("E1"), QStringLiteral("已售"),
                 QStringLiteral("李四"));
        addHouse(QStringLiteral("03-101"), QStringLiteral("B3"), QStringLiteral("E2"));
    }

    // Fee setup and money records of house 01-101, and some of 02-101 to show what stays.
    void seedAccounts() {
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("02"), QStringLiteral("电费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("03"), QStringLiteral("物业管理费"), QStringLiteral("按房屋面积"));
        addItem(QStringLiteral("04"), QStringLiteral("燃气费"), QStringLiteral("按使用量"));
        TestData data(conn());
        // Assignments exist at two levels, per building and per house. B1 has two and B2 one;
        // house 01-101 has two and 02-101 one, so a cascade that reaches too far shows up in the
        // counts for B2.
        data.buildingItem("E1", "B1", "01");
        data.buildingItem("E1", "B1", "03");
        data.buildingItem("E1", "B2", "01");
        data.houseItem("01-101", "B1", "E1", "02");
        data.houseItem("01-101", "B1", "E1", "01");
        data.houseItem("02-101", "B2", "E1", "04");
        data.build();
        // The inserts name no columns, so the values must follow the column order of the table.
        exec(QStringLiteral("insert into [费项当前读数] values('01-101','01',123.4)"));
        exec(QStringLiteral("insert into [费项当前读数] values('02-101','01',55)"));
        exec(QStringLiteral("insert into [公表信息] values('G1','公共照明',10,'平均')"));
        exec(QStringLiteral("insert into [公表信息] values('G2','电梯',20,'平均')"));
        exec(QStringLiteral("insert into [公表用户] values('G1','01-101','张三')"));
        exec(QStringLiteral("insert into [公表用户] values('G2','01-101','张三')"));
        exec(QStringLiteral("insert into [公表用户] values('G1','02-101','李四')"));
        // Fee rows carry the names of estate and building, not their codes. Both are unpaid, so
        // they do not block a delete by themselves.
        data.fee("01-101", "水费").in("东苑", "1号楼").owner("张三").amount("12.50").paid(false);
        data.fee("02-101", "水费").in("东苑", "2号楼").owner("李四").amount("8").paid(false);
        // A receipt or other-charge receipt makes the register refuse to delete the house or its
        // building. Tests of a successful delete remove those of 01-101 first.
        data.receipt("SF2403010001", "01-101", "2024-03-01 10:00:00").owner("张三").fees("12.50");
        data.otherCharge("LS2403010001", "01-101").name("张三").item("装修押金").amount("500");
        data.receipt("SF2403010002", "02-101", "2024-03-01 11:00:00").owner("李四").fees("8");
        data.otherCharge("LS2403010002", "02-101").name("李四").item("装修押金").amount("500");
        data.voucher("PZ2403010001", "01-101", "2024-03-01").name("张三").amount("100");
        data.build();
    }

    TestDatabase db;
};
