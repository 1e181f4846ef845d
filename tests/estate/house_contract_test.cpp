// The sale contract of a house: what it refuses (and then leaves the house as it was) and what a
// saved contract writes.
#include "common/dates.h"
#include "estate/estate_datasets.h"
#include "estate/house_contract.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Two vacant houses without owners stand in one building: 01-101 is the one the contracts are for,
// and 01-102 is the neighbour that must stay untouched.
class HouseContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestData data(db.conn());
        data.estate("E1", "东苑");
        data.building("B1", "1号楼", "E1");
        // The amount is written as zero so that the refusal test has a definite value to compare
        // with.
        data.house("01-101").in("E1", "B1").state("空闲").owner("").set("合同金额", 0);
        data.house("01-102").in("E1", "B1").state("空闲").owner("");
        data.build();
    }

    // Every column the contract writes, of one house, joined.
    QString contractColumns(const char* house) {
        // In SQL, joining text with a null gives null, so one empty cell would blank the whole
        // string without coalesce. The bars keep the positions apart, so a value written to the
        // wrong column changes the result.
        Statement st(db.conn(), QStringLiteral("select coalesce([当前状态],'')||'|'||coalesce([使用状态],'')||'|'||"
                                               "coalesce([付款方式],'')||'|'||coalesce([合同编号],'')||'|'||"
                                               "coalesce([业主名称],'')||'|'||coalesce([电话],'')||'|'||"
                                               "coalesce([手机],'')||'|'||coalesce([合同日期],'')||'|'||"
                                               "coalesce([身份证号],'')||'|'||coalesce([产权状况],'')||'|'||"
                                               "coalesce([销售备注],'') from [房屋信息] where [门牌号]=:mph"));
        st.bind(QStringLiteral("mph"), QString::fromUtf8(house));
        return st.scalar().toString();
    }
    // The amount is read apart from the text columns, as a number. A null cell would also read as
    // 0.0 here.
    double contractAmount(const char* house) {
        Statement st(db.conn(), QStringLiteral("select [合同金额] from [房屋信息] where [门牌号]=:mph"));
        st.bind(QStringLiteral("mph"), QString::fromUtf8(house));
        return st.scalar().toDouble();
    }
    // The smallest contract the tests expect to be accepted: house, name, amount and date. Tests
    // change a copy of it, so a refusal comes from the one field they altered.
    static ContractValues valid() {
        ContractValues v;
        v.houseNumber = QStringLiteral("01-101");
        v.name = QStringLiteral("赵六");
        v.amount = QStringLiteral("300000");
        v.contractDate = QStringLiteral("2024-04-30");
        return v;
    }

    TestDatabase db;
};

TEST_F(HouseContractTest, RefusalsNameTheFieldAndLeaveTheHouseAsItWas) {
    // Each case spoils one field of a valid contract. The change is a plain function pointer,
    // which works because the lambdas capture nothing.
    struct Case {
        const char* what;
        void (*change)(ContractValues&);
        QString message;
        Field focus;
    };
    // The focus is the field the user is sent back to. The deleted house has an empty focus, as no
    // entry in the form could put it right. A day such as 2024-02-30 is refused with the same
    // message as a blank date.
    const Case cases[] = {
        {"no name", [](ContractValues& v) { v.name = QStringLiteral("   "); }, QStringLiteral("姓名不能为空！"),
         ContractField::ContractOwner},
        {"an amount that is not one", [](ContractValues& v) { v.amount = QStringLiteral("12.3.4"); },
         QStringLiteral("请输入正确的合同金额！"), ContractField::ContractAmount},
        {"no contract date", [](ContractValues& v) { v.contractDate = QStringLiteral(" "); },
         QStringLiteral("请输入正确的合同日期！"), ContractField::ContractDate},
        {"a day that does not exist", [](ContractValues& v) { v.contractDate = QStringLiteral("2024-02-30"); },
         QStringLiteral("请输入正确的合同日期！"), ContractField::ContractDate},
        {"a house deleted meanwhile", [](ContractValues& v) { v.houseNumber = QStringLiteral("09-999"); },
         QStringLiteral("此房屋已不存在！"), {}},
    };
    // Taken once before the loop: as no refusal may write anything, the same text must hold after
    // every case.
    const QString before = contractColumns("01-101");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContractValues v = valid();
        c.change(v);
        const Outcome o = saveContract(*db.dm, v);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.focus, c.focus);
        EXPECT_EQ(contractColumns("01-101"), before);
        // The valid contract carries 300000, so an amount saved ahead of a failed check would show
        // here as something other than zero.
        EXPECT_EQ(contractAmount("01-101"), 0.0);
    }
}

TEST_F(HouseContractTest, ASavedContractSellsOnlyItsHouseWithTheTrimmedValues) {
    ContractValues v = valid();
    v.name = QStringLiteral(" 赵六 ");
    v.contractNo = QStringLiteral(" HT-9 ");
    v.amount = QStringLiteral("");  // no amount: zero
    v.useState = QStringLiteral(" 自用");
    v.paymentTerms = QStringLiteral("分期付款 ");
    v.idNumber = QStringLiteral(" 330101199001011234 ");
    v.phone = QStringLiteral(" 0571-1");
    v.mobile = QStringLiteral("139 ");
    v.remarks = QStringLiteral(" 首付三成 ");
    // The neighbour's columns are taken before the save, to show that the update is limited to the
    // house number in the contract.
    const QString neighbour = contractColumns("01-102");
    ASSERT_TRUE(saveContract(*db.dm, v).ok);
    // The state 已售 and the title 购买 are not among the values set above; saving writes them itself.
    // The other parts are the entered values without their surrounding spaces.
    EXPECT_EQ(contractColumns("01-101"),
              QStringLiteral("已售|自用|分期付款|HT-9|赵六|0571-1|139|2024-04-30|330101199001011234|购买|首付三成"));
    EXPECT_EQ(contractAmount("01-101"), 0.0);
    EXPECT_EQ(contractColumns("01-102"), neighbour);

    // The same house is saved a second time, now already sold, and this must succeed too. The
    // amount 456789.125 lies exactly halfway between two fen and goes up to 456789.13.
    v.amount = QStringLiteral("456789.125");  // to the fen, halves away from zero
    ASSERT_TRUE(saveContract(*db.dm, v).ok);
    EXPECT_EQ(contractAmount("01-101"), 456789.13);
}

// Saving must not disturb a sales list that a screen may be showing, nor leave one open that was
// closed.
TEST_F(HouseContractTest, TheSalesListIsLeftOpenOrClosedAsItWas) {
    // The dataset belongs to the data module, the same one that is handed to saveContract, so its
    // open state is shared with the code under test.
    Dataset* sales = ADODS_xsxx(*db.dm);
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        // The state is set anew in each round, so the second round does not rest on how the first
        // save left the list.
        if (open) sales->open();
        else sales->close();
        ASSERT_TRUE(saveContract(*db.dm, valid()).ok);
        EXPECT_EQ(sales->isOpen(), open);
    }
}

}  // namespace
