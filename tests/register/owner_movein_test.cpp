// Owner move-in: the refusals, what move-in, vacating and a contract write, and the list's
// filters.
#include "common/current_operator.h"
#include "estate/estate_datasets.h"
#include "property_fixture.h"

#include "common/dates.h"
#include "register/owner_movein.h"
#include "storage/errors.h"
#include "support/announcements.h"
#include "support/refused_write.h"

namespace {

// Checks how a house gets an occupant or buyer and how it is emptied again. Most tests put the
// list on a house with select(), let MoveInList act on that current row, and read the tables back
// with SQL; saving an occupant or a contract and filling the dialog from the dashboard go through
// free functions that take the values directly. Announcements records which changes are told to
// the rest of the program. The failure tests refuse updates of 公表用户 to show that a change of the
// house is stored completely or not at all, and that nothing is announced when it fails.
class OwnerMoveInTest : public PropertyRegisterTest {
protected:
    // The register is seeded before the window opens so that the list finds its rows. The fixed
    // day gives the default move-in date, the date of refund vouchers and their numbers a known
    // value.
    void SetUp() override {
        seedRegister();
        seedAccounts();
        setTodayForTesting(QDate(2024, 5, 6));
        list.openWindow();
    }
    // The fixed day lives outside the fixture and would carry over into later tests.
    void TearDown() override { setTodayForTesting({}); }

    // Makes a house the current row, which is what the list's actions work on. FAIL() needs a void
    // function and leaves only this helper, so the calling test goes on after recording the
    // failure.
    void select(const QString& mph) {
        Dataset* ds = list.list();
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, "门牌号").toString() == mph) return ds->moveTo(r);
        FAIL() << "no house " << mph.toStdString();
    }
    QStringList shown() {
        QStringList out;
        for (int r = 0; r < list.list()->recordCount(); ++r) out << list.list()->value(r, "门牌号").toString();
        return out;
    }
    // Name and phone are padded with spaces to show that saving trims them.
    OccupantValues occupant(const QString& mph) {
        OccupantValues v;
        v.houseNumber = mph;
        v.name = " 王五 ";
        v.useState = "转租";
        v.phone = " 0571-2 ";
        v.mobile = "138";
        v.moveInDate = "2024-05-01";
        v.bankAccount = "6228";
        v.accountName = "王五";
        v.idNumber = "330102";
        v.remarks = "新住户";
        return v;
    }

    // Constructed before SetUp runs, when the register is not seeded yet; that is why the window
    // is opened there and not here.
    MoveInList list{dm()};
};

TEST_F(OwnerMoveInTest, MoveInIsRefusedForAVacantOrOccupiedHouse) {
    MoveInDialogData data;
    select("01-102");  // vacant
    Outcome o = list.startMoveIn(&data);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.icon, MessageIcon::Warning);
    EXPECT_EQ(o.message, "此房屋尚未出售，不能进行此项操作！");

    select("01-101");  // sold and moved in
    o = list.startMoveIn(&data);
    EXPECT_EQ(o.icon, MessageIcon::Warning);
    EXPECT_EQ(o.message, "此房屋已有人居住，不能进行此项操作！");

    // An empty list ends without a message.
    list.search("所有", "所有", "无此门牌", "");
    o = list.startMoveIn(&data);
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.isEmpty());
}

TEST_F(OwnerMoveInTest, MoveInFillsTheDialogFromTheRow) {
    select("02-101");  // sold, nobody moved in
    MoveInDialogData data;
    ASSERT_TRUE(list.startMoveIn(&data).ok);
    EXPECT_EQ(data.caption, "业主入住");
    EXPECT_EQ(data.mode, MoveInMode::FromList);
    EXPECT_EQ(data.house.address, "东苑 2号楼 1单元 3楼 02-101号");
    EXPECT_EQ(data.house.area, "85.5平方米");
    EXPECT_EQ(data.house.state, "已售");
    EXPECT_EQ(data.house.layout, "两室一厅");
    EXPECT_EQ(data.values.houseNumber, "02-101");
    // The buyer stored with the house is offered as the occupant.
    EXPECT_EQ(data.values.name, "李四");
    EXPECT_EQ(data.values.idNumber, "330101199001011234");  // the full number, never masked
    EXPECT_EQ(data.values.bankAccount, "6222");
    EXPECT_EQ(data.values.remarks, "业主备注");
    // The house has no move-in date yet, so the dialog offers the day fixed in SetUp.
    EXPECT_EQ(data.values.moveInDate, "2024-05-06");
}

TEST_F(OwnerMoveInTest, EditNeedsSomeoneLivingThereAndKeepsTheStoredDate) {
    MoveInDialogData data;
    select("02-101");
    // The reverse of move-in: 02-101 is sold but empty, so startMoveIn accepts it and startEdit
    // refuses it.
    const Outcome o = list.startEdit(&data);
    EXPECT_EQ(o.icon, MessageIcon::Warning);
    EXPECT_EQ(o.message, "此房屋无人居住，不能进行此项操作！");

    select("01-101");
    ASSERT_TRUE(list.startEdit(&data).ok);
    EXPECT_EQ(data.caption, "修改信息");
    // Editing offers the stored date, not today's 2024-05-06. Saving the values unchanged must
    // therefore leave the date as it was.
    EXPECT_EQ(data.values.moveInDate, "2024-02-01");
    ASSERT_TRUE(saveOccupant(dm(), data.values).ok);
    EXPECT_EQ(scalar("select [进户日期] from [房屋信息] where [门牌号]='01-101'"), "2024-02-01");
}

TEST_F(OwnerMoveInTest, SavingTheOccupantSetsTheHouseAndRenamesItInEveryMeter) {
    OccupantValues v = occupant("01-101");
    // A name of spaces only counts as empty.
    v.name = "  ";
    // Listens across both saves, so the single entry expected after the second one also shows that
    // the refused save told nothing.
    Announcements heard(conn());
    const Outcome refused = saveOccupant(dm(), v);
    EXPECT_TRUE(heard.told.isEmpty());
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    EXPECT_EQ(refused.message, "姓名不能为空！");
    EXPECT_EQ(refused.focus, MoveInField::OccupantName);
    EXPECT_EQ(scalar("select [业主名称] from [房屋信息] where [门牌号]='01-101'"), "张三");

    ASSERT_TRUE(saveOccupant(dm(), occupant("01-101")).ok);
    EXPECT_EQ(heard.told, QStringList{"house 01-101"});
    Statement st(conn(), "select [当前状态],[使用状态],[业主名称],[电话],[手机],[身份证号],[银行帐号],[帐号姓名],"
                         "[产权状况],[进户日期],[业主备注] from [房屋信息] where [门牌号]='01-101'");
    ASSERT_TRUE(st.step());
    // 已售 and 购买 are not among the values occupant() fills; saving sets them itself. Name and phone
    // come back without their spaces.
    const QStringList expected = {"已售", "转租", "王五", "0571-2", "138", "330102", "6228", "王五", "购买",
                                  "2024-05-01", "新住户"};
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(st.value(i).toString(), expected[i]) << i;
    // The house has two rows in 公表用户 and both must take the new name, while the row of another
    // house keeps its own.
    EXPECT_EQ(count("select count(*) from [公表用户] where [门牌号]='01-101' and [业主姓名]='王五'"), 2);
    EXPECT_EQ(scalar("select [业主姓名] from [公表用户] where [门牌号]='02-101'"), "李四");
}

TEST_F(OwnerMoveInTest, FailingMoveInLeavesTheHouseAsItWas) {
    // The refused update hits the second table a move-in writes to, so the change of 房屋信息 has to
    // be undone with it.
    refuseWrites(conn(), QStringLiteral("refuse"), QStringLiteral("update"), QStringLiteral("公表用户"));
    Announcements heard(conn());
    EXPECT_THROW(saveOccupant(dm(), occupant("02-101")), DbError);
    EXPECT_TRUE(heard.told.isEmpty());
    EXPECT_EQ(scalar("select [业主名称] from [房屋信息] where [门牌号]='02-101'"), "李四");
    EXPECT_TRUE(scalar("select [进户日期] from [房屋信息] where [门牌号]='02-101'").isNull());
}

// A balance left on the house is paid back through a withdrawal voucher, never just erased:
// the vouchers of the house still add up to its balance (now zero).
TEST_F(OwnerMoveInTest, VacatingRefundsTheBalanceThroughAVoucher) {
    // The refund voucher takes this name both as 经手人 and as 录入员.
    setCurrentOperator(QStringLiteral("王会计"));
    TestData data(conn());
    // A voucher of the same day already uses 0001, though for another house. Numbers run per day,
    // so the first refund below gets PZ2405060002.
    data.voucher("PZ2405060001", "09-1", "2024-05-06").name("x").amount("1");
    data.build();
    exec("update [房屋信息] set [帐户余额]=-3.5 where [门牌号]='02-101'");
    exec("update [房屋信息] set [帐户余额]=0 where [门牌号]='03-101'");
    // The voucher amount is the balance with its sign turned: 12.5 gives -12.5, and -3.5 gives
    // 3.5, so the sum becomes zero. The order matters, since each refund takes the next number:
    // 0002, then 0003, and the zero balance uses none.
    const struct {
        const char* house;
        const char* message;  // empty: nothing to refund, no voucher
        const char* number;
        double amount;
        const char* owner;
    } cases[] = {
        {"01-101", "此房屋的帐户余额12.50元已作为预收款退款支出，凭证号：PZ2405060002", "PZ2405060002", -12.5, "张三"},
        {"02-101", "此房屋的帐户余额-3.50元已作为预收款退款支出，凭证号：PZ2405060003", "PZ2405060003", 3.5, "李四"},
        {"03-101", "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.house);
        // Counted anew for each house because the earlier cases have added vouchers.
        const qlonglong vouchers = rows("预收款");
        select(QString::fromUtf8(c.house));
        Announcements heard(conn());
        const Outcome done = list.vacateCurrent();
        EXPECT_TRUE(done.ok);
        // The money announcement comes after the one for the house, and also when there was
        // nothing to refund.
        EXPECT_EQ(heard.told, QStringList({"house " + QString::fromUtf8(c.house), "money " + QString::fromUtf8(c.house)}));
        EXPECT_EQ(done.message, QString::fromUtf8(c.message));
        EXPECT_EQ(scalar("select [帐户余额] from [房屋信息] where [门牌号]=:m", {{"m", QString::fromUtf8(c.house)}}).toDouble(),
                  0.0);
        if (!*c.number) {
            EXPECT_EQ(rows("预收款"), vouchers);
            continue;
        }
        ASSERT_EQ(rows("预收款"), vouchers + 1);
        Statement st(conn(), "select [收款日期],[门牌号],[姓名],[摘要],[金额],[经手人],[录入员] from [预收款]"
                             " where [凭证号]=:pzh");
        st.bind("pzh", QString::fromUtf8(c.number));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.value(0).toString(), "2024-05-06");
        EXPECT_EQ(st.value(1).toString(), QString::fromUtf8(c.house));
        // The voucher names the former owner, so the name has to be taken before vacating clears
        // it from the house.
        EXPECT_EQ(st.value(2).toString(), QString::fromUtf8(c.owner));
        EXPECT_EQ(st.value(3).toString(), "置空退款");
        EXPECT_DOUBLE_EQ(st.value(4).toDouble(), c.amount);
        EXPECT_EQ(st.value(5).toString(), "王会计");
        EXPECT_EQ(st.value(6).toString(), "王会计");
    }
    // The operator is shared state like the fixed day, but TearDown does not reset it.
    setCurrentOperator({});
}

TEST_F(OwnerMoveInTest, FailingVacateKeepsTheBalanceAndWritesNoVoucher) {
    // The refund and the clearing of the house belong together. If the names in 公表用户 cannot be
    // cleared, the voucher must vanish and the balance stay at 12.50; otherwise the money would be
    // paid back twice or lost.
    refuseWrites(conn(), QStringLiteral("refuse"), QStringLiteral("update"), QStringLiteral("公表用户"));
    select("01-101");
    const qlonglong vouchers = rows("预收款");
    Announcements heard(conn());
    EXPECT_THROW(list.vacateCurrent(), DbError);
    EXPECT_EQ(heard.told, QStringList());
    EXPECT_EQ(rows("预收款"), vouchers);
    EXPECT_DOUBLE_EQ(scalar("select [帐户余额] from [房屋信息] where [门牌号]='01-101'").toDouble(), 12.5);
    EXPECT_EQ(scalar("select [业主名称] from [房屋信息] where [门牌号]='01-101'"), "张三");
}

TEST_F(OwnerMoveInTest, VacatingClearsTheOccupantAndKeepsTheAccounts) {
    select("01-101");
    // prepareVacate only decides whether to ask and changes nothing. The caller goes on to
    // vacateCurrent once the user agrees.
    const Outcome ask = list.prepareVacate();
    EXPECT_EQ(ask.icon, MessageIcon::Question);
    EXPECT_EQ(ask.message, "此房已有人居住，确定置空吗？置空后将删除此住户的信息！");
    list.vacateCurrent();

    Statement st(conn(), "select [当前状态],[使用状态],[业主名称],[电话],[手机],[身份证号],[银行帐号],[帐号姓名],"
                         "[产权状况],[合同编号],[付款方式],[销售备注],[业主备注],[进户日期],[合同日期],[帐户余额],"
                         "[合同金额],[房屋面积] from [房屋信息] where [门牌号]='01-101'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0), "空闲");
    // Columns 1 to 12 are the texts from 使用状态 to 业主备注. The two dates after them must be NULL, and
    // the amounts zero.
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(st.value(i).toString(), "") << i;
    EXPECT_TRUE(st.value(13).isNull());
    EXPECT_TRUE(st.value(14).isNull());
    EXPECT_EQ(st.value(15).toDouble(), 0.0);
    EXPECT_EQ(st.value(16).toDouble(), 0.0);
    EXPECT_EQ(st.value(17).toDouble(), 85.5);  // the house itself stays
    // The rows of the shared meters stay and only lose the name, so the house keeps its place
    // there for the next occupant.
    EXPECT_EQ(count("select count(*) from [公表用户] where [门牌号]='01-101' and [业主姓名]=''"), 2);
    // Charges, readings, assigned items and receipts hang on the house number and are left alone
    // by vacating.
    EXPECT_EQ(count("select count(*) from [物业费明细] where [门牌号]='01-101'"), 1);
    EXPECT_EQ(count("select count(*) from [费项当前读数] where [门牌号]='01-101'"), 1);
    EXPECT_EQ(count("select count(*) from [房屋物业费] where [门牌号]='01-101'"), 2);
    EXPECT_EQ(count("select count(*) from [收款单] where [门牌号]='01-101'"), 1);
    // The list shows the change and keeps its place.
    EXPECT_EQ(list.list()->field("门牌号"), "01-101");
    EXPECT_EQ(list.list()->field("房屋状态"), "空闲");

    // A house without an owner is vacated without a question.
    const Outcome noQuestion = list.prepareVacate();
    EXPECT_TRUE(noQuestion.ok);
    EXPECT_TRUE(noQuestion.message.isEmpty());
}

TEST_F(OwnerMoveInTest, ContractMakesTheHouseSold) {
    ContractValues v;
    v.houseNumber = "01-102";
    v.name = "";
    EXPECT_EQ(saveContract(dm(), v).message, "姓名不能为空！");
    v.name = " 赵六 ";
    v.contractNo = "HT-9";
    // Exactly halfway between two cents: .125 has an exact binary form, so the expected 456789.13
    // shows that halves are rounded up, not to the even digit.
    v.amount = "456789.125";
    v.contractDate = "2024-04-30";
    v.useState = "自用";
    v.paymentTerms = "按揭贷款";
    v.remarks = "首付三成";
    // Opened beforehand so that the check after the save can tell that it is still open.
    ADODS_xsxx(dm())->open();
    ASSERT_TRUE(saveContract(dm(), v).ok);
    // Joining the columns checks them in one go, and with || a single NULL would make the whole
    // text NULL. 已售 and 购买 are set by the save, not by the values above.
    EXPECT_EQ(scalar("select [当前状态]||[业主名称]||[产权状况]||[付款方式]||[合同日期] from [房屋信息] "
                     "where [门牌号]='01-102'"),
              "已售赵六购买按揭贷款2024-04-30");
    EXPECT_EQ(scalar("select [合同金额] from [房屋信息] where [门牌号]='01-102'"), 456789.13);
    EXPECT_TRUE(ADODS_xsxx(dm())->isOpen());
    // A thousands separator is refused rather than read as 12 or 12000.
    v.amount = "12,000";
    EXPECT_EQ(saveContract(dm(), v).message, "请输入正确的合同金额！");

    // A house deleted in the meantime is not reported as sold.
    v.amount = "1";
    // The amount is valid again, so only the unknown house number can cause this refusal.
    v.houseNumber = "无此房屋";
    const Outcome gone = saveContract(dm(), v);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.message, "此房屋已不存在！");
}

TEST_F(OwnerMoveInTest, DashboardButtonOpensMoveInOrEditWithTheFullIdNumber) {
    DashboardOccupantTexts card{"02-101", "东苑 2号楼 1单元 3楼 02-101号", "已售", "两室一厅", "南",
                                "85.5平方米", "自用", "", " 卡片备注 "};
    // An empty move-in date on the card means that nobody has moved in: the mode is
    // DashboardMoveIn and today's date is offered. With a date on the card the same call gives
    // DashboardEdit and keeps that date.
    MoveInDialogData data = dashboardMoveInData(dm(), card);
    EXPECT_EQ(data.mode, MoveInMode::DashboardMoveIn);
    EXPECT_EQ(data.caption, "业主入住");
    EXPECT_EQ(data.values.moveInDate, "2024-05-06");
    // The card holds neither ID number nor name, so these are read from the stored house. The
    // remarks are the card's own, trimmed, and not the stored 业主备注.
    EXPECT_EQ(data.values.idNumber, "330101199001011234");
    EXPECT_EQ(data.values.name, "李四");
    EXPECT_EQ(data.values.accountName, "户主");
    EXPECT_EQ(data.values.remarks, "卡片备注");
    EXPECT_EQ(data.house.area, "85.5平方米");

    card.moveInDate = "2024-02-01";
    data = dashboardMoveInData(dm(), card);
    EXPECT_EQ(data.mode, MoveInMode::DashboardEdit);
    EXPECT_EQ(data.caption, "修改信息");
    EXPECT_EQ(data.values.moveInDate, "2024-02-01");
}

TEST_F(OwnerMoveInTest, FiltersCombineAndTheTreeSelectionIsDropped) {
    EXPECT_EQ(shown().size(), 4);
    // The same call takes the name of a building or of an estate. The flag marks the root node,
    // whose text is no name to filter by and which shows all houses.
    list.filterByTreeNode("1号楼", false);
    EXPECT_EQ(shown(), (QStringList{"01-101", "01-102"}));
    list.filterByTreeNode("西苑", false);
    EXPECT_EQ(shown(), (QStringList{"03-101"}));
    list.filterByTreeNode("所有小区", true);
    EXPECT_EQ(shown().size(), 4);

    list.filterByTreeNode("西苑", false);
    // Neither house found here lies in 西苑, where only 03-101 is. Had the tree selection been kept,
    // the list would be empty.
    list.filterByStates("已售", "所有");
    EXPECT_EQ(shown(), (QStringList{"01-101", "02-101"}));
    // "02" occurs in both 01-102 and 02-101, but only the second is sold, so the conditions have
    // to hold together.
    list.search("已售", "自用", "02", "");
    EXPECT_EQ(shown(), (QStringList{"02-101"}));
    // Part of the owner's name is enough, and the spaces around it are dropped.
    list.search("所有", "所有", "", " 张 ");
    EXPECT_EQ(shown(), (QStringList{"01-101"}));
    // A lone quote has to be taken as plain text. It finds no house instead of breaking the filter
    // expression.
    list.search("空闲", "所有", "'", "");
    EXPECT_EQ(shown(), QStringList());
    list.search("所有", "所有", "", "");
    // 所有 and empty texts add no condition, so the filter is removed altogether rather than
    // replaced by one that matches every row.
    EXPECT_FALSE(list.list()->isFiltered());
}

}  // namespace
