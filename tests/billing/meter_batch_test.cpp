// Metered and shared-meter batches: usage and amounts, readings moved forward by a save and
// only by a save, a failing save, and the apportionment of a common meter's cost.
#include "billing/fee_batch.h"

#include "billing/billing_datasets.h"
#include "billing_fixture.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "support/refused_write.h"
#include "support/test_server.h"

// The table pins two things: usage keeps its sign, and the amount is rounded to the fen half away
// from zero on the decimal value.
TEST(MeteredChargeTest, UsageAndAmount) {
    struct Case {
        double previous, current, price, usage, amount;
    };
    // The prices 2.675 and 1.005 sit slightly below their decimal text when held as doubles, so
    // rounding the raw product would give 2.67 and 1.00. The rows expect 2.68 and 1.01, which
    // needs the price taken as a decimal first.
    const Case cases[] = {
        {120.5, 131, 2.8, 10.5, 29.4},
        {120.5, 118, 2.8, -2.5, -7.0},  // lower reading: negative usage and amount
        {0, 35, 2.8, 35, 98},
        {100, 100, 2.8, 0, 0},
        {0, 1.25, 0.5, 1.25, 0.63},    // 0.625 rounds up
        {1.25, 0, 0.5, -1.25, -0.63},  // -0.625 rounds away from zero
        {0, 1, 2.675, 1, 2.68},
        {0, 1, 1.005, 1, 1.01},
        {0.1, 0.3, 1, 0.2, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.current << " x " << c.price);
        const MeteredCharge m = meteredCharge(c.previous, c.current, UnitPrice::fromDouble(c.price));
        // Usage is a double and is compared with a small tolerance, since 0.3 - 0.1 is not exactly
        // 0.2. The amount is compared as Money, where one fen off is a failure.
        EXPECT_DOUBLE_EQ(m.usage, c.usage);
        EXPECT_EQ(m.amount, Money::fromDouble(c.amount));
    }
}

// The cost is divided by the number of households with truncation, and the remainder goes out one
// fen at a time from position 0. The result has one entry per billed position, not per household,
// so shares of unbilled households drop out of the sum.
TEST(SplitEvenlyTest, EachHouseholdPaysItsOwnShareOfTheCost) {
    struct Case {
        qint64 cost;
        int households;
        // Zero-based and in the order of the result. A missing number is a household that counts
        // in the division but is not billed.
        std::vector<int> positions;  // the billed households' places among all users
        std::vector<qint64> expected;
    };
    // For 5 fen over 4 the truncated share is 1 with 1 left for position 0, so position 0 pays 2
    // and position 3 pays 1. For 5 fen over 6 the truncated share is 0 and positions 0 to 4 take
    // one fen each, leaving 0 for position 5. A negative cost hands out its remainder as -1 fen,
    // and zero households give an empty result without dividing.
    const Case cases[] = {
        {10000, 3, {0, 1, 2}, {3334, 3333, 3333}},  // everyone billed: the shares add up to the cost
        {9000, 6, {0, 1, 2, 3, 5}, {1500, 1500, 1500, 1500, 1500}},  // one household has no named owner
        {200, 3, {0, 1, 2}, {67, 67, 66}},
        {-10000, 3, {0, 1, 2}, {-3334, -3333, -3333}},
        {1, 4, {0, 1, 2, 3}, {1, 0, 0, 0}},
        {0, 2, {0, 1}, {0, 0}},
        {500, 0, {}, {}},
        // The left-over fen belong to the first households of the meter, named or not.
        {5, 4, {3}, {1}},
        {5, 4, {0}, {2}},
        {5, 6, {0, 1, 2, 4, 5}, {1, 1, 1, 1, 0}},
        {-5, 4, {1, 3}, {-1, -1}},
        {5, 4, {-1, 7}, {1, 1}},  // a house no longer among the users: the truncated share
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << " over " << c.households);
        const std::vector<Money> got = splitEvenly(Money::fromFen(c.cost), c.households, c.positions);
        // Plain fen counts make the comparison exact and cover the order of the shares as well as
        // their values.
        std::vector<qint64> fen;
        for (Money m : got) fen.push_back(m.fen());
        EXPECT_EQ(fen, c.expected);
    }
}

// Fixture for house meters. Item 003 reaches its houses in two ways, through building B1 as a
// whole and through the single house 02-101 in B2, so both kinds of assignment are covered.
class MeterBatchTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("003", "水费", "按使用量", 2.8, 1);
        assignBuilding("B1", "003");
        assignHouse("02-101", "B2", "003");
        // 01-101 alone gets a stored reading. 01-103 stays without one, so a save has to update
        // one reading and insert the other.
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','003',120.5)");
        // The item, its assignments and the reading are stored before the batch is prepared and
        // the item is picked by name.
        logic.prepare();
        logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("水费"));
    }
    // This is the dataset the batch itself fills and saves from, so an edit made through it is
    // what recompute and save see.
    Dataset& work() { return *ADODS_tmpwyfyb(dm()); }
    QString cell(int row, const char* field) { return work().value(row, QString::fromUtf8(field)).toString(); }
    // Edits a row the way a user would, as text and with a post. It does not recompute, so usage
    // and amount stay as they were until recompute or save runs.
    void type(int row, const char* field, const char* text) {
        work().moveTo(row);
        work().edit();
        work().setField(QString::fromUtf8(field), QString::fromUtf8(text));
        work().post();
    }
    // Reads the stored reading, not the working row. A house with no stored reading gives an
    // invalid QVariant, which a test can tell apart from a reading of 0.
    QVariant reading(const char* house) {
        return scalar("select [当前表读数] from [费项当前读数] where [门牌号]=:m and [费项编号]='003'",
                      {{"m", QString::fromUtf8(house)}});
    }
    // In order: the previous date, the current date and the payment deadline. They end up in 上次日期,
    // 本次日期 and 交费限期 of the fee rows.
    const FeePeriod period{"2024-02-05", "2024-03-05", "2024-04-30"};
    // db belongs to the base class, so it is constructed before this member and destroyed after
    // it.
    FeeBatch logic{*db.dm};
};

TEST_F(MeterBatchTest, ChoicesAreCheckedAndBuildingsFollowTheEstate) {
    EXPECT_EQ(logic.kind(), BatchKind::Metered);
    // The prompt takes index 0 of the list, which is why an index of 0 counts as nothing chosen in
    // the checks below.
    EXPECT_EQ(logic.buildingNames(QStringLiteral("东苑")),
              (QStringList{QStringLiteral("请选择楼宇"), QStringLiteral("1号楼"), QStringLiteral("2号楼")}));
    // An unknown estate still yields the prompt, so the list is not empty and index 0 stays valid.
    EXPECT_EQ(logic.buildingNames(QStringLiteral("无此小区")), QStringList{QStringLiteral("请选择楼宇")});
    // With both choices missing the estate is reported first, together with the field that should
    // get the focus.
    const Outcome noEstate = logic.checkBuildingChosen(0, 0);
    EXPECT_EQ(noEstate.message, QStringLiteral("请选择小区名称！"));
    EXPECT_EQ(noEstate.focus, BatchField::EstateBox);
    EXPECT_EQ(logic.checkBuildingChosen(1, 0).message, QStringLiteral("请选择楼宇名称！"));
    EXPECT_TRUE(logic.checkBuildingChosen(1, 1).ok);
    // Going back to the root drops the chosen item, so the same indexes that passed a moment ago
    // now fail on the missing item.
    logic.selectRoot(scwyf_text::kFeeRoot);
    EXPECT_EQ(logic.checkBuildingChosen(1, 1).message, QStringLiteral("请选择物业费项！"));
}

TEST_F(MeterBatchTest, WorkingRowsStartFromTheCurrentReading) {
    // The estate name is passed with blanks around it. The rows are found all the same and carry
    // the trimmed name.
    logic.generateMetered(period, QStringLiteral(" 东苑 "), QStringLiteral("1号楼"), false);
    ASSERT_EQ(work().recordCount(), 2);  // 01-102 has no owner
    EXPECT_EQ(cell(0, "门牌号"), QStringLiteral("01-101"));
    EXPECT_EQ(cell(0, "所属小区"), QStringLiteral("东苑"));
    // The meter number of a house is its house number and the item code joined by an underscore.
    EXPECT_EQ(cell(0, "表编号"), QStringLiteral("01-101_003"));
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("上次读数")).toDouble(), 120.5);
    // The current reading starts equal to the previous one, so a row nobody types into has a usage
    // of 0 instead of a large negative one.
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("本次读数")).toDouble(), 120.5);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("上次读数")).toDouble(), 0);  // no reading on record
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("单价")).toDouble(), 2.8);
    EXPECT_EQ(cell(1, "交费限期"), QStringLiteral("2024-04-30"));
    EXPECT_TRUE(logic.newLedger());
    // Assigned to a single house only: just that house.
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("2号楼"), false);
    // Generating again replaces the working rows: the two houses of the first building are gone.
    ASSERT_EQ(work().recordCount(), 1);
    EXPECT_EQ(cell(0, "门牌号"), QStringLiteral("02-101"));
    // The default name joins the building, the item, "yb" and the current date as yymmdd, so
    // 2024-03-05 becomes 240305.
    EXPECT_EQ(logic.defaultLedgerName(QStringLiteral("2号楼")), QStringLiteral("2号楼水费yb240305"));
}

TEST_F(MeterBatchTest, SaveBillsUsageAndMovesReadingsForwardOnce) {
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false);
    type(0, "本次读数", "131");
    type(1, "本次读数", "35");
    EXPECT_EQ(reading("01-101").toDouble(), 120.5);  // typing changes nothing outside the batch
    // Recompute derives usage and amount from the typed text: 131 - 120.5 = 10.5, and 10.5 x 2.8 =
    // 29.40.
    ASSERT_TRUE(logic.recompute().ok);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("应交费用")).toDouble(), 29.4);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("本次用量")).toDouble(), 10.5);
    ASSERT_TRUE(logic.save(QStringLiteral("1号楼水费yb240305")).ok);

    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 131);
    EXPECT_DOUBLE_EQ(reading("01-103").toDouble(), 35);  // inserted
    // One reading was updated and one inserted. A count of 3 would mean that 01-101 got a second
    // row instead of an update.
    EXPECT_EQ(scalar("select count(*) from [费项当前读数]").toLongLong(), 2);
    // A successful save empties the working table, which is why the second save below finds
    // nothing to write.
    EXPECT_EQ(count("临时物业费有表"), 0);
    // The values are read by position, so the indexes 0 to 10 below must follow the order of this
    // select list.
    Statement st(conn(), QStringLiteral("select [表编号],[计费单位],[费项周期],[单位价格],[上次读数],[本次读数],[本次用量],"
                                        "[应交费用],[上次日期],[本次日期],[档案名称] from [物业费明细] where [门牌号]='01-101'"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("01-101_003"));
    EXPECT_DOUBLE_EQ(st.value(1).toDouble(), 1);
    EXPECT_EQ(st.value(2).toLongLong(), 1);
    EXPECT_DOUBLE_EQ(st.value(3).toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(st.value(4).toDouble(), 120.5);
    EXPECT_DOUBLE_EQ(st.value(5).toDouble(), 131);
    EXPECT_DOUBLE_EQ(st.value(6).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(st.value(7).toDouble(), 29.4);
    EXPECT_EQ(st.value(8).toString(), QStringLiteral("2024-02-05"));
    EXPECT_EQ(st.value(9).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(st.value(10).toString(), QStringLiteral("1号楼水费yb240305"));

    // A second save has nothing to write; the readings do not move again.
    EXPECT_FALSE(logic.save(QStringLiteral("another")).ok);
    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 131);
    // One fee row for each of the two listed houses, and none added by the refused save.
    EXPECT_EQ(count("物业费明细"), 2);
    // The next batch starts from the saved readings and period end.
    EXPECT_EQ(logic.defaultPeriod(QStringLiteral("1号楼")).start, QStringLiteral("2024-03-05"));
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("上次读数")).toDouble(), 131);
}

// The item is assigned to building B1 and to its house 01-101 as well: that house is listed,
// billed and read once, so the typed reading is the one that moves forward.
TEST_F(MeterBatchTest, HouseAssignedBesideItsBuildingIsListedOnce) {
    assignHouse("01-101", "B1", "003");
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false);
    // The building alone brings in 01-101 and 01-103. Adding the house assignment without merging
    // would give three rows, and the untouched double of 01-101 could put 120.5 back over the
    // typed 131.
    ASSERT_EQ(work().recordCount(), 2);
    EXPECT_EQ(cell(0, "门牌号"), QStringLiteral("01-101"));
    EXPECT_EQ(cell(1, "门牌号"), QStringLiteral("01-103"));
    type(0, "本次读数", "131");
    ASSERT_TRUE(logic.save(QStringLiteral("L")).ok);
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [门牌号]='01-101'").toLongLong(), 1);
    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 131);
}

// A house reading below the last one does not block the save: 118 - 120.5 = -2.5 is billed as
// -7.00, and the stored reading moves back to 118. The untouched 01-103 is still written, with a
// fee of 0.
TEST_F(MeterBatchTest, LowerReadingAndUntouchedRowsAreSaved) {
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false);
    type(0, "本次读数", "118");
    ASSERT_TRUE(logic.recompute().ok);
    ASSERT_TRUE(logic.save(QStringLiteral("L")).ok);
    EXPECT_DOUBLE_EQ(scalar("select [本次用量] from [物业费明细] where [门牌号]='01-101'").toDouble(), -2.5);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [门牌号]='01-101'").toDouble(), -7.0);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [门牌号]='01-103'").toDouble(), 0);
    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 118);
}

TEST_F(MeterBatchTest, FailingSaveLeavesReadingsRowsAndLedger) {
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false);
    type(0, "本次读数", "131");
    type(1, "本次读数", "35");
    // The reading of the second house cannot be written: the first house's update and every
    // fee row must go back with it.
    refuseWrites(conn(), QStringLiteral("fail_read"), QStringLiteral("insert"), QStringLiteral("费项当前读数"));
    EXPECT_THROW(logic.save(QStringLiteral("L")), AppError);
    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 120.5);
    // Invalid means there is no row at all, so the insert left nothing behind.
    EXPECT_FALSE(reading("01-103").isValid());
    EXPECT_EQ(count("物业费明细"), 0);
    EXPECT_EQ(count("物业费档案"), 0);
    // The working rows survive the failure with what was typed into them, so the save further down
    // succeeds without typing the readings again.
    EXPECT_EQ(work().recordCount(), 2);
    allowWritesAgain(conn(), QStringLiteral("fail_read"), QStringLiteral("费项当前读数"));
    ASSERT_TRUE(logic.save(QStringLiteral("L")).ok);
    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 131);
}

// The check covers the whole batch before anything is written: the bad text is in the second row,
// and the reading of the first house stays put too.
TEST_F(MeterBatchTest, NonNumericReadingIsRefused) {
    SKIP_ON_SERVER("on the server a text that is not a number is refused as it is typed (GridTest, FeeWindowsTest)");
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false);
    type(1, "本次读数", "1.2.3");
    const Outcome o = logic.recompute();
    EXPECT_EQ(o.message, QStringLiteral("本次读数必须是数字！"));
    // Save makes the same check by itself, so it does not depend on a recompute having been called
    // first.
    EXPECT_EQ(logic.save(QStringLiteral("L")).message, QStringLiteral("本次读数必须是数字！"));
    EXPECT_EQ(count("物业费档案"), 0);
    EXPECT_DOUBLE_EQ(reading("01-101").toDouble(), 120.5);
}

// The last argument of generateMetered turns copying on. 01-103 has an earlier fee at 3.5 and
// takes that price, while 01-101 has none and falls back to the item's 2.8. The previous reading
// still comes from the stored readings.
TEST_F(MeterBatchTest, CopyTakesEachHousesLastPrice) {
    TestData data(conn());
    data.fee("01-103", "水费").price(3.5).to("2024-01-01");
    data.build();
    logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), true);
    ASSERT_EQ(work().recordCount(), 2);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("单价")).toDouble(), 2.8);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("单价")).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("上次读数")).toDouble(), 120.5);
}

// Fixture for common meters, which work on two datasets: one row per meter, and one row per named
// user of a meter, tied together by 表编号. G1 has six users, G2 three and G3 none.
class SharedMeterTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("005", "楼道电费", "按使用量", 0.6, 1);
        exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G1','楼道电费',1200)");
        exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G2','楼道电费',0)");
        exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G3','楼道电费',10)");  // no users
        // 01-105 has an empty owner name, so it counts as a household of G1 but gets no share row.
        // In house order it is the fourth of the six, which matters for where left-over fen go.
        const char* g1[][2] = {{"01-101", "张三"}, {"01-103", "王五"}, {"02-101", "李四"},
                               {"09-901", "赵六"},  // house gone
                               {"01-104", "钱七"}, {"01-105", ""}};
        for (auto& u : g1)
            exec("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values('G1',:m,:y)",
                 {{"m", QString::fromUtf8(u[0])}, {"y", QString::fromUtf8(u[1])}});
        for (const char* m : {"01-101", "01-103", "02-101"})
            exec("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values('G2',:m,'x')", {{"m", QString::fromUtf8(m)}});
        logic.prepare();
        logic.selectItem(scwyf_text::kSharedRoot, QStringLiteral("楼道电费"));
        // The rows are generated here, before the test body runs. A test that adds users
        // afterwards has to generate again to see them.
        logic.generateShared(period);
    }
    Dataset& meters() { return *ADODS_tmpgtf(dm()); }
    Dataset& shares() { return *ADODS_tmpgtfmx(dm()); }
    // Posts the reading alone. The meter's cost and the shares stay as they were until recompute,
    // apportion or save.
    void typeReading(int row, const char* text) {
        meters().moveTo(row);
        meters().edit();
        meters().setField(QStringLiteral("本次读数"), QString::fromUtf8(text));
        meters().post();
    }
    // Collects the share amounts per meter in row order, as text with two decimals. It walks the
    // visible rows, so a filter still in force would hide meters, and a meter without share rows
    // has no entry.
    std::map<QString, QStringList> sharesByMeter() {
        std::map<QString, QStringList> out;
        for (int i = 0; i < shares().recordCount(); ++i)
            out[shares().value(i, QStringLiteral("表编号")).toString()]
                << formatMoney(shares().value(i, QStringLiteral("分摊金额")).toDouble());
        return out;
    }
    const FeePeriod period{"2024-02-05", "2024-03-05", "2024-04-30"};
    FeeBatch logic{*db.dm};
};

TEST_F(SharedMeterTest, GenerationListsMetersAndNamedUsers) {
    EXPECT_EQ(logic.kind(), BatchKind::Shared);
    ASSERT_EQ(meters().recordCount(), 3);
    EXPECT_EQ(meters().value(0, QStringLiteral("分摊户数")).toLongLong(), 6);  // unnamed users count
    EXPECT_DOUBLE_EQ(meters().value(0, QStringLiteral("上次读数")).toDouble(), 1200);
    EXPECT_EQ(meters().value(2, QStringLiteral("分摊户数")).toLongLong(), 0);
    // G1 counts six households above but lists five here, because the unnamed 01-105 gets no row.
    EXPECT_EQ(shares().recordCount(), 8);  // five named users of G1, three of G2
    // The user whose house is gone gets "abc" as estate and building.
    bool gone = false;
    for (int i = 0; i < shares().recordCount(); ++i)
        if (shares().value(i, QStringLiteral("门牌号")).toString() == QStringLiteral("09-901")) {
            gone = true;
            EXPECT_EQ(shares().value(i, QStringLiteral("所属小区")).toString(), QStringLiteral("abc"));
            EXPECT_EQ(shares().value(i, QStringLiteral("所属楼宇")).toString(), QStringLiteral("abc"));
            EXPECT_EQ(shares().value(i, QStringLiteral("本次日期")).toString(), QStringLiteral("2024-03-05"));
        }
    EXPECT_TRUE(gone);
    logic.filterShares(QStringLiteral("G2"));
    // The record count follows the filter, and an empty meter number lifts it again.
    EXPECT_EQ(shares().recordCount(), 3);
    logic.filterShares({});
    EXPECT_EQ(shares().recordCount(), 8);
}

TEST_F(SharedMeterTest, ApportionSplitsEachMeterToTheFen) {
    typeReading(0, "1350");  // 150 x 0.6 = 90.00 over six households
    typeReading(1, "166.67");  // 166.67 x 0.6 = 100.00 over three
    typeReading(2, "20");      // 6.00, nobody to bill
    // The filter is left on G1 on purpose: apportion has to split the hidden shares of G2 too, and
    // it leaves the filter off.
    logic.filterShares(QStringLiteral("G1"));
    ASSERT_TRUE(logic.apportion().ok);
    EXPECT_FALSE(shares().isFiltered());
    EXPECT_DOUBLE_EQ(meters().value(0, QStringLiteral("应交费用")).toDouble(), 90);
    EXPECT_DOUBLE_EQ(meters().value(1, QStringLiteral("应交费用")).toDouble(), 100);
    std::map<QString, QStringList> got = sharesByMeter();
    EXPECT_EQ(got[QStringLiteral("G1")], QStringList(5, QStringLiteral("15.00")));  // 75.00 billed, 15.00 unnamed
    // 10000 fen over three is 3333 each with one fen left, which goes to the first household.
    EXPECT_EQ(got[QStringLiteral("G2")],
              (QStringList{QStringLiteral("33.34"), QStringLiteral("33.33"), QStringLiteral("33.33")}));
    // The quantity is split like the cost: 1350 - 1200 = 150 over six households is 25.
    EXPECT_DOUBLE_EQ(shares().value(0, QStringLiteral("本次分摊量")).toDouble(), 25);

    ASSERT_TRUE(logic.save(QStringLiteral("楼道电费gb240305")).ok);
    EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细] where [表编号]='G2'").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细] where [表编号]='G1'").toDouble(), 75.0);
    // G3 has no users, so its 6.00 appears as a meter cost in 物业公摊费 but produces no fee row. Its
    // reading moves forward all the same.
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [表编号]='G3'").toLongLong(), 0);
    EXPECT_EQ(count("物业公摊费"), 3);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业公摊费] where [公表名称]='G3'").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='G1'").toDouble(), 1350);
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='G3'").toDouble(), 20);
    // The fee row of a shared meter differs from that of a house meter: 上次读数 and 本次用量 both hold
    // the household's share of 25, and both dates hold the current date of the period.
    Statement st(conn(), QStringLiteral("select [单位价格],[上次读数],[本次用量],[上次日期],[本次日期],[交费限期]"
                                        " from [物业费明细] where [门牌号]='01-101' and [表编号]='G1'"));
    ASSERT_TRUE(st.step());
    EXPECT_DOUBLE_EQ(st.value(0).toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(st.value(1).toDouble(), 25);
    EXPECT_DOUBLE_EQ(st.value(2).toDouble(), 25);
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(st.value(4).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(st.value(5).toString(), QStringLiteral("2024-04-30"));
    EXPECT_EQ(count("临时公摊费"), 0);
    EXPECT_EQ(count("临时公摊费明细"), 0);
    EXPECT_EQ(logic.defaultPeriod().start, QStringLiteral("2024-03-05"));
}

// A named household never pays the fen of an unnamed one: the cost is split over every user
// of the meter in house order, and the unnamed users' shares are simply not billed.
TEST_F(SharedMeterTest, ApportionBillsNamedHouseholdsOnlyTheirOwnShares) {
    // G3 starts without users. These three unnamed ones come before 02-101 in house order, so they
    // take the first places of the split.
    for (const char* u : {"01-101", "01-102", "01-103"})
        exec("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values('G3',:m,'')", {{"m", QString::fromUtf8(u)}});
    exec("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values('G3','02-101','李四')");
    // The rows made during set-up do not know the new users of G3.
    logic.generateShared(period);
    typeReading(0, "1200.09");  // 0.09 x 0.6 = 0.05 over six users, the fourth unnamed
    typeReading(2, "10.08");    // 0.08 x 0.6 = 0.05 over four users, only the last named
    ASSERT_TRUE(logic.apportion().ok);
    std::map<QString, QStringList> got = sharesByMeter();
    // 5 fen over six gives 0 each and one fen to places 0 to 4. Place 3 is the unnamed 01-105,
    // whose fen is not billed, and 09-901 at place 5 gets nothing.
    EXPECT_EQ(got[QStringLiteral("G1")], (QStringList{QStringLiteral("0.01"), QStringLiteral("0.01"),
                                                      QStringLiteral("0.01"), QStringLiteral("0.01"),
                                                      QStringLiteral("0.00")}));
    // 5 fen over four gives 1 each, with the left-over fen going to 01-101 at place 0, which is
    // unnamed. 02-101 at place 3 therefore pays 0.01 and not 0.02.
    EXPECT_EQ(got[QStringLiteral("G3")], QStringList{QStringLiteral("0.01")});
}

TEST_F(SharedMeterTest, SavingSplitsTheReadingsBeingSavedAndKeepsAShareCorrectedByHand) {
    typeReading(0, "1350");
    // Saved without apportioning: the shares bill the meter's cost all the same (90.00 over six
    // households, the one without an owner not billed).
    ASSERT_TRUE(logic.recompute().ok);
    ASSERT_TRUE(logic.save(QStringLiteral("A")).ok);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业公摊费] where [公表名称]='G1'").toDouble(), 90);
    EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细] where [表编号]='G1'").toDouble(), 75);
    // Five rows for G1 and three for G2. The reading of G2 was not touched, yet its users still
    // get fee rows.
    EXPECT_EQ(count("物业费明细"), 8);

    // A reading changed after apportioning: the save splits the new cost, not the old one.
    logic.generateShared(period);
    EXPECT_DOUBLE_EQ(meters().value(0, QStringLiteral("上次读数")).toDouble(), 1350);
    typeReading(0, "1500");
    ASSERT_TRUE(logic.apportion().ok);
    EXPECT_DOUBLE_EQ(shares().value(0, QStringLiteral("分摊金额")).toDouble(), 15);
    typeReading(0, "1410");  // 60 × 0.6 = 36.00 over six: 6.00 each
    ASSERT_TRUE(logic.recompute().ok);
    ASSERT_TRUE(logic.save(QStringLiteral("B")).ok);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业公摊费] where [档案名称]='B' and [公表名称]='G1'").toDouble(), 36);
    // Five named households at 6.00 each. The sixth share makes the difference to the 36.00 of the
    // meter.
    EXPECT_DOUBLE_EQ(
        scalar("select sum([应交费用]) from [物业费明细] where [档案名称]='B' and [表编号]='G1'").toDouble(), 30);
    // The quantities are split again along with the amounts: 1410 - 1350 = 60 over six is 10.
    EXPECT_DOUBLE_EQ(scalar("select max([本次用量]) from [物业费明细] where [档案名称]='B' and [表编号]='G1'").toDouble(),
                     10);

    // A share corrected by hand after apportioning these readings is the operator's, and stays.
    logic.generateShared(period);
    typeReading(0, "1500");
    ASSERT_TRUE(logic.apportion().ok);
    // setCurrentShare works on the current row, so the row has to be chosen first. It takes the
    // quantity and the amount as given and does not derive one from the other.
    shares().moveTo(0);
    logic.setCurrentShare(1.5, Money::fromFen(1234));
    EXPECT_DOUBLE_EQ(shares().field(QStringLiteral("分摊金额")).toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(shares().field(QStringLiteral("本次分摊量")).toDouble(), 1.5);
    ASSERT_TRUE(logic.apportion().ok);  // overwrites the manual share: 90 × 0.6 over six
    // The last save moved G1 to 1410, so 1500 now means 90 units, 54.00 in all and 9.00 per
    // household.
    EXPECT_DOUBLE_EQ(shares().value(0, QStringLiteral("分摊金额")).toDouble(), 9);
    logic.setCurrentShare(1.5, Money::fromFen(1234));
    ASSERT_TRUE(logic.save(QStringLiteral("C")).ok);
    // The other shares of G1 are 9.00, so the maximum finds the corrected one.
    EXPECT_DOUBLE_EQ(scalar("select max([应交费用]) from [物业费明细] where [档案名称]='C' and [表编号]='G1'").toDouble(),
                     12.34);
}

TEST_F(SharedMeterTest, FailingSaveLeavesMetersRowsAndLedger) {
    typeReading(0, "1350");
    ASSERT_TRUE(logic.apportion().ok);
    // The condition lets the other meters be updated and refuses G3, the last in the list. G1 must
    // still read 1200 afterwards, whether or not its update had already run.
    refuseWrites(conn(), QStringLiteral("fail_meter"), QStringLiteral("update"), QStringLiteral("公表信息"), QStringLiteral("new.[公表编号]='G3'"));
    EXPECT_THROW(logic.save(QStringLiteral("A")), AppError);
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='G1'").toDouble(), 1200);
    EXPECT_EQ(count("物业公摊费"), 0);
    EXPECT_EQ(count("物业费明细"), 0);
    EXPECT_EQ(count("物业费档案"), 0);
    EXPECT_EQ(meters().recordCount(), 3);
    EXPECT_EQ(shares().recordCount(), 8);
}

TEST_F(SharedMeterTest, ImpossibleDatesAreRefusedAndNothingIsWritten) {
    // 2024 is a leap year, yet February still has no 30th. The cases cover a date on a meter row
    // and two on a share row, one of them empty.
    const struct {
        bool shareRow;
        const char* field;
        const char* typed;
    } cases[] = {{false, "本次日期", "2024-02-30"}, {true, "交费限期", "2024-04-31"}, {true, "本次日期", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed);
        // Fresh rows for each case, so the bad date of the case before does not cause the refusal.
        logic.generateShared(period);
        typeReading(0, "1350");
        ASSERT_TRUE(logic.apportion().ok);
        Dataset& rows = c.shareRow ? shares() : meters();
        rows.moveTo(1);
        rows.edit();
        rows.setField(QString::fromUtf8(c.field), QString::fromUtf8(c.typed));
        rows.post();
        const Outcome saved = logic.save(QStringLiteral("A"));
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.message, "请输入正确的日期！");
        // The current row is the one with the bad date, so the user can correct it there.
        EXPECT_EQ(rows.currentIndex(), 1);
        EXPECT_EQ(count("物业费档案"), 0);
        EXPECT_EQ(count("物业费明细"), 0);
        EXPECT_EQ(count("物业公摊费"), 0);
        EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='G1'").toDouble(), 1200);
    }
}

TEST_F(SharedMeterTest, ApportionOutsideSharedModeStops) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("楼道电费"));
    EXPECT_FALSE(logic.apportion().ok);
    // The refusal carries no text: there is nothing to tell the user, and a caller has to look at
    // ok instead of the message.
    EXPECT_TRUE(logic.apportion().message.isEmpty());
}
