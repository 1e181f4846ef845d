/*
 * Gives register tests a database of their own, helpers that fill it by plain SQL, and helpers
 * that read back what is stored. Writes go through exec and reads through a Statement on the same
 * connection, so neither depends on the code under test. Nothing is seeded on construction: a
 * derived fixture or a test calls seedRegister first and then, if it needs money records,
 * seedAccounts, whose rows name the houses and buildings of the first seed. Tests compare against
 * exact row counts from these seeds, so a changed seed row changes expected numbers elsewhere.
 */
#pragma once
// A fresh delivered database with a small register: two estates, three buildings, a few houses,
// fee items with their assignments, readings, meters and the money records of one house.
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class PropertyRegisterTest : public ::testing::Test {
protected:
    // The reference points into db and is valid no longer than the fixture object.
    TzavuriDMForm& dm() { return *db.dm; }
    Connection& conn() { return db.conn(); }

    // Parameter names are given without the placeholder's colon: {"a", code} fills :a.
    void exec(const QString& sql, std::initializer_list<SqlParam> params = {}) { runSql(conn(), sql, params); }

    // Meant for queries that yield a number; a null or non-numeric result converts to 0 and looks
    // like an empty count.
    qlonglong count(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), sql);
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        return st.scalar().toLongLong();
    }
    // Hands back the QVariant unconverted, so the caller compares text, whole numbers or reals as
    // they come.
    QVariant scalar(const QString& sql, std::initializer_list<SqlParam> params = {}) {
        Statement st(conn(), sql);
        for (const auto& [name, value] : params) st.bind(QString::fromUtf8(name), value);
        return st.scalar();
    }
    // SQL cannot bind a table name as a parameter, so it is pasted between brackets; pass fixed
    // table names here, not input.
    qlonglong rows(const char* table) {
        return count(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table)));
    }

    // Both counts start at 0, and addBuilding and addHouse do not raise them, so they say nothing
    // about the rows that really exist.
    void addEstate(const QString& code, const QString& name) {
        exec(QStringLiteral("insert into [小区信息] ([小区编号],[小区名称],[楼宇数量],[房屋数量]) values(:a,:b,0,0)"),
             {{"a", code}, {"b", name}});
    }
    // Takes the estate's code, not its name. The structure text 砖混 is the same for each building,
    // and the lookup test counts on finding it three times.
    void addBuilding(const QString& code, const QString& name, const QString& estate) {
        exec(QStringLiteral("insert into [楼宇信息] ([楼宇编号],[楼宇名称],[小区编号],[房屋结构],[单元数],[楼层数],"
                            "[房屋数]) values(:a,:b,:c,'砖混','2',6,24)"),
             {{"a", code}, {"b", name}, {"c", estate}});
    }
    // Building and estate are stored side by side without a check that they agree, so pass the
    // estate the building belongs to. With the defaults the house is vacant, without owner or
    // move-in date.
    void addHouse(const QString& mph, const QString& building, const QString& estate,
                  const QString& state = QStringLiteral("空闲"), const QString& owner = {},
                  const QVariant& moveIn = {}) {
        // The fixed values are stored for vacant houses too. Tests read back the areas 85.5 and
        // 70, so changing them here breaks those comparisons.
        exec(QStringLiteral("insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[房屋户型],[房屋朝向],[当前状态],"
                            "[所属单元],[所属楼层],[房屋面积],[使用面积],[使用状态],[业主名称],[产权状况],[电话],"
                            "[手机],[身份证号],[进户日期],[帐户余额],[合同编号],[合同金额],[合同日期],[付款方式],"
                            "[银行帐号],[帐号姓名],[备注信息],[销售备注],[业主备注]) values(:mph,:xq,:ly,'两室一厅',"
                            "'南',:st,'1','3',85.5,70,'自用',:yz,'购买','0571-1','139','330101199001011234',:jh,"
                            "12.5,'HT-1',300000,'2024-01-02','一次付清','6222','户主','房备注','销售','业主备注')"),
             {{"mph", mph}, {"xq", estate}, {"ly", building}, {"st", state}, {"yz", owner}, {"jh", moveIn}});
    }
    void addItem(const QString& code, const QString& name, const QString& method) {
        exec(QStringLiteral("insert into [费项信息] ([费项编号],[费项名称],[收费方式],[单位价格],[收费周期(月)]) "
                            "values(:a,:b,:c,1.5,1)"),
             {{"a", code}, {"b", name}, {"c", method}});
    }

    // Estates E1 "东苑", E2 "西苑"; buildings B1 "1号楼" and B2 "2号楼" in E1, B3 "3号楼" in E2;
    // houses 01-101 (sold, owner 张三, moved in), 01-102 (vacant) in B1, 02-101 in B2, 03-101 in B3.
    void seedRegister() {
        // Parents go in before the rows that carry their codes. E1 ends up with two buildings and
        // three houses, E2 with one of each.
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
        // The items are referred to below by code in the assignments and readings, but by name in
        // the fee rows.
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("02"), QStringLiteral("电费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("03"), QStringLiteral("物业管理费"), QStringLiteral("按房屋面积"));
        addItem(QStringLiteral("04"), QStringLiteral("燃气费"), QStringLiteral("按使用量"));
        // Without a column list the values must follow the table's column order: estate before
        // building here, but building before estate in 房屋物业费 below.
        exec(QStringLiteral("insert into [楼宇物业费] values('E1','B1','01')"));
        exec(QStringLiteral("insert into [楼宇物业费] values('E1','B1','03')"));
        exec(QStringLiteral("insert into [楼宇物业费] values('E1','B2','01')"));
        // House 01-101 gets two assignments and 02-101 one, three in all, which the refusal test
        // checks as a total.
        exec(QStringLiteral("insert into [房屋物业费] values('01-101','B1','E1','02')"));
        exec(QStringLiteral("insert into [房屋物业费] values('01-101','B1','E1','01')"));
        exec(QStringLiteral("insert into [房屋物业费] values('02-101','B2','E1','04')"));
        exec(QStringLiteral("insert into [费项当前读数] values('01-101','01',123.4)"));
        exec(QStringLiteral("insert into [费项当前读数] values('02-101','01',55)"));
        // House 01-101 belongs to both meters and 02-101 to G1 alone, so G1 has a member left when
        // 01-101 is deleted.
        exec(QStringLiteral("insert into [公表信息] values('G1','公共照明',10,'平均')"));
        exec(QStringLiteral("insert into [公表信息] values('G2','电梯',20,'平均')"));
        exec(QStringLiteral("insert into [公表用户] values('G1','01-101','张三')"));
        exec(QStringLiteral("insert into [公表用户] values('G2','01-101','张三')"));
        exec(QStringLiteral("insert into [公表用户] values('G1','02-101','李四')"));
        // Fee rows hold the estate and building by name, not by code. The final 0 marks the row
        // unpaid, so it does not block a delete.
        exec(QStringLiteral("insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[应交费用],"
                            "[是否已缴]) values('东苑','1号楼','01-101','张三','水费',12.5,0)"));
        exec(QStringLiteral("insert into [物业费明细] ([所属小区],[所属楼宇],[门牌号],[业主姓名],[费项名称],[应交费用],"
                            "[是否已缴]) values('东苑','2号楼','02-101','李四','水费',8,0)"));
        // One receipt and one other-charge receipt for 01-101; either is enough to refuse deleting
        // the house or its building B1.
        exec(QStringLiteral("insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额]) "
                            "values('2024-03-01 10:00:00','SF2403010001','01-101','张三',12.5,12.5)"));
        exec(QStringLiteral("insert into [其它收费单] ([门牌号],[姓名],[费项名称],[凭证号],[金额]) "
                            "values('01-101','张三','装修押金','LS2403010001',500)"));
        // The same pair for a house in B2: a count that forgot to filter by house or building
        // would give 2 instead of 1.
        exec(QStringLiteral("insert into [收款单] ([收费日期],[单据编号],[门牌号],[业主姓名],[费用金额],[实收金额]) "
                            "values('2024-03-01 11:00:00','SF2403010002','02-101','李四',8,8)"));
        exec(QStringLiteral("insert into [其它收费单] ([门牌号],[姓名],[费项名称],[凭证号],[金额]) "
                            "values('02-101','李四','装修押金','LS2403010002',500)"));
        // A prepayment does not block a delete and outlives the house.
        exec(QStringLiteral("insert into [预收款] ([收款日期],[凭证号],[门牌号],[姓名],[金额]) "
                            "values('2024-03-01','PZ2403010001','01-101','张三',100)"));
    }

    // As a base class member it is constructed before the members of a derived fixture and
    // destroyed after them, so objects built on dm() never outlive it.
    TestDatabase db;
};
