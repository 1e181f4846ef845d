// Meters replaced or wrapped round between two readings: the batch bills the usage over the
// change, the change names the ledger that billed it, and a change that does not fit the last
// reading is refused with nothing written.
#include "billing/abnormal_readings.h"
#include "billing/billing_datasets.h"
#include "billing/fee_batch.h"
#include "billing/meter_changes.h"

#include "billing_fixture.h"
#include "storage/dataset.h"

namespace {

// Fixture with two house meters: 01-101 at 120.5 for replacements, and 01-103 at 9990, close to
// the end of a meter that counts to 9999. The batch is already generated when a test starts.
class MeterChangesTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("003", "水费", "按使用量", 2.8, 1);
        assignBuilding("B1", "003");
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','003',120.5)");
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-103','003',9990)");
        logic.prepare();
        logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("水费"));
        generate();
    }
    void generate() { logic.generateMetered(period, QStringLiteral("东苑"), QStringLiteral("1号楼"), false); }
    Dataset& work() { return *ADODS_tmpwyfyb(dm()); }
    // Gives -1 for a house that is not in the batch. The helpers below pass the result straight
    // on, so they expect a listed house.
    int rowOf(const char* house) {
        for (int i = 0; i < work().recordCount(); ++i)
            if (work().value(i, QStringLiteral("门牌号")).toString() == QString::fromUtf8(house)) return i;
        return -1;
    }
    // Types a reading and recomputes at once, so cell can be read right after it. The ASSERT
    // leaves this helper on failure, but not the test that called it.
    void type(const char* house, const char* reading) {
        work().setValue(rowOf(house), work().fieldIndex(QStringLiteral("本次读数")), QString::fromUtf8(reading));
        ASSERT_TRUE(logic.recompute().ok);
    }
    double cell(const char* house, const char* field) {
        return work().value(rowOf(house), QString::fromUtf8(field)).toDouble();
    }
    const FeePeriod period{"2024-02-05", "2024-03-05", "2024-04-30"};
    FeeBatch logic{*db.dm};
};

TEST_F(MeterChangesTest, AReplacedMeterBillsTheOldMetersRestAndTheNewOnesUse) {
    // Changes are recorded for the current row of the working table, so the row has to be chosen
    // before the call.
    work().moveTo(rowOf("01-101"));
    ASSERT_TRUE(logic.recordMeterReplacement(QStringLiteral("130"),
                QStringLiteral("2"), QStringLiteral("2024-02-20")).ok);
    type("01-101", "7");  // (130 − 120.5) + (7 − 2) = 14.5
    type("01-103", "9995");
    EXPECT_DOUBLE_EQ(cell("01-101", "本次用量"), 14.50);
    // 14.5 x 2.8 = 40.60. The plain difference 7 - 120.5 would have given a negative amount.
    EXPECT_DOUBLE_EQ(cell("01-101", "应交费用"), 40.60);
    // Below the last reading but above the new meter's first: not a lower reading.
    Outcome refusal;
    EXPECT_EQ(logic.listAbnormalReadings(&refusal), 0);

    ASSERT_TRUE(logic.save(QStringLiteral("一月水费")).ok);
    EXPECT_DOUBLE_EQ(scalar("select [本次用量] from [物业费明细] where [门牌号]='01-101'").toDouble(), 14.5);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [门牌号]='01-101'").toDouble(), 40.6);
    // The stored reading is that of the new meter. The old meter's 130 lives on in the change
    // record alone.
    EXPECT_DOUBLE_EQ(scalar("select [当前表读数] from [费项当前读数] where [门牌号]='01-101'").toDouble(), 7);
    Statement st(conn(), QStringLiteral("select [表编号],[门牌号],[旧表止码],[新表起码],[换表日期],[换表方式],[经手人],[计费档案]"
                                        " from [换表记录]"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("01-101_003"));
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("01-101"));
    EXPECT_DOUBLE_EQ(st.value(2).toDouble(), 130);
    EXPECT_DOUBLE_EQ(st.value(3).toDouble(), 2);
    EXPECT_EQ(st.value(4).toString(), QStringLiteral("2024-02-20"));
    EXPECT_EQ(st.value(5).toString(), QStringLiteral("换表"));
    EXPECT_EQ(st.value(6).toString(), QStringLiteral("王会计"));
    // Saving writes the ledger name into the change record. That marks the change as billed, so
    // the next batch does not add it again.
    EXPECT_EQ(st.value(7).toString(), QStringLiteral("一月水费"));

    // The next batch reads on from the new meter with no change left to bill.
    generate();
    type("01-101", "10");
    // 10 - 7 = 3.00, with nothing left over from the replacement.
    EXPECT_DOUBLE_EQ(cell("01-101", "本次用量"), 3.00);
}

TEST_F(MeterChangesTest, AWrappedMeterIsBilledOverTheWrap) {
    work().moveTo(rowOf("01-103"));
    // 9999 is the highest reading the meter can show, so a full round is 9999 + 1 = 10000 units.
    ASSERT_TRUE(logic.recordMeterWrap(9999, QStringLiteral("2024-03-01")).ok);
    type("01-103", "15");  // 10000 − 9990 + 15
    EXPECT_DOUBLE_EQ(cell("01-103", "本次用量"), 25.00);
    EXPECT_EQ(scalar("select [换表方式] from [换表记录]").toString(), QStringLiteral("翻表"));
    // Below the wrapped meter's zero nothing is possible: the new reading 0 stays the floor.
    Outcome refusal;
    EXPECT_EQ(logic.listAbnormalReadings(&refusal), 0);
}

TEST_F(MeterChangesTest, AChangeThatDoesNotFitTheLastReadingIsRefused) {
    struct Case {
        const char* name;
        const char* house;
        bool wrap;
        const char* oldFinal;
        const char* newFirst;
        int range;
        const char* message;
    };
    // A lone "." is refused as if the field were empty. In the wrap case both meter readings stay
    // blank, because recordMeterWrap takes just the range and the date.
    const Case cases[] = {
        {"old final below the last", "01-101", false, "120", "0", 0, "旧表止码不能小于上次读数 120.50！"},
        {"no old final", "01-101", false, "", "0", 0, "请输入旧表的止码！"},
        {"no new first", "01-101", false, "130", "", 0, "请输入新表的起码！"},
        {"not a number", "01-101", false, ".", "0", 0, "请输入旧表的止码！"},
        {"last above the range", "01-103", true, "", "", 999, "上次读数 9990.00 大于表的量程 999，不能按翻表计算！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work().moveTo(rowOf(c.house));
        const Outcome o = c.wrap ? logic.recordMeterWrap(c.range, QStringLiteral("2024-03-01"))
                                 : logic.recordMeterReplacement(QString::fromUtf8(c.oldFinal), QString::fromUtf8(c.newFirst),
                                                                QStringLiteral("2024-03-01"));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, QString::fromUtf8(c.message));
        // Checked after each case, so a refused change cannot leave a record that makes the next
        // case fail for another reason.
        EXPECT_EQ(count("换表记录"), 0);
    }
    // A second change while the first is not billed yet.
    work().moveTo(rowOf("01-101"));
    ASSERT_TRUE(logic.recordMeterReplacement(QStringLiteral("130"),
                QStringLiteral("0"), QStringLiteral("2024-03-01")).ok);
    // One unbilled change per meter is the limit. The second values would fit on their own, since
    // 140 is above the last reading, so the refusal comes from the open record.
    const Outcome again = logic.recordMeterReplacement(QStringLiteral("140"), QStringLiteral("0"), QStringLiteral("2024-03-02"));
    EXPECT_EQ(again.message, QStringLiteral("仪表 01-101_003 已有尚未计费的换表记录！"));
    EXPECT_EQ(count("换表记录"), 1);
}

// The usage here is (130 - 120.5) + (3 - 5) = 7.5, which is positive. The sign of the usage
// therefore cannot reveal the lower reading; it has to be compared with the new meter's first
// reading of 5.
TEST_F(MeterChangesTest, AReadingBelowTheNewMetersFirstIsStillALowerReading) {
    work().moveTo(rowOf("01-101"));
    ASSERT_TRUE(logic.recordMeterReplacement(QStringLiteral("130"),
                QStringLiteral("5"), QStringLiteral("2024-02-20")).ok);
    type("01-101", "3");
    Outcome refusal;
    // The untouched 01-103 still stands at its last reading and is not listed: equal is not lower.
    ASSERT_EQ(logic.listAbnormalReadings(&refusal), 1);
    EXPECT_EQ(logic.abnormalList()->value(0, QStringLiteral("异常原因")).toString(), QStringLiteral("本次读数小于上次读数"));
}

// A common meter that wrapped round: its cost is the wrap's usage, split over its households.
TEST_F(MeterChangesTest, ACommonMeterWrappedRoundIsBilledAndSplitOverTheWrap) {
    addItem("005", "楼道电费", "按使用量", 0.6, 1);
    exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('G1','楼道电费',9990)");
    for (const char* m : {"01-101", "01-103"})
        exec("insert into [公表用户] ([表号],[门牌号],[业主姓名]) values('G1',:m,'x')", {{"m", QString::fromUtf8(m)}});
    // The same batch object switches from house meters to common meters. Recording a change then
    // applies to the current meter row.
    logic.selectItem(scwyf_text::kSharedRoot, QStringLiteral("楼道电费"));
    logic.generateShared(period);
    Dataset& meters = *ADODS_tmpgtf(dm());
    // meterToChange describes the current row, so the cursor is put on G1 first. Its previous
    // reading comes back as text with two decimals.
    meters.first();
    const std::optional<FeeBatch::MeterToChange> m = logic.meterToChange();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->meter, QStringLiteral("G1"));
    EXPECT_EQ(m->previous, QStringLiteral("9990.00"));
    // Read lower than its last reading without the wrap recorded: refused, nothing written.
    meters.setValue(0, meters.fieldIndex(QStringLiteral("本次读数")), QStringLiteral("10"));
    // A common meter is stricter than a house meter: a reading below the last one stops the save
    // instead of being billed as a negative amount.
    const Outcome lower = logic.save(QStringLiteral("楼道电费gb"));
    EXPECT_FALSE(lower.ok);
    EXPECT_EQ(lower.message,
              QStringLiteral("公表 G1 的本次读数 10.00 小于上次读数 9990.00，请更正读数；换了新表或表走满的请先登记换表！"));
    EXPECT_EQ(count("物业费档案"), 0);
    EXPECT_EQ(count("物业公摊费"), 0);
    ASSERT_TRUE(logic.recordMeterWrap(9999, QStringLiteral("2024-03-01")).ok);
    meters.setValue(0, meters.fieldIndex(QStringLiteral("本次读数")), QStringLiteral("10"));  // 10000 − 9990 + 10
    ASSERT_TRUE(logic.recompute().ok);
    EXPECT_DOUBLE_EQ(meters.value(0, QStringLiteral("本次用量")).toDouble(), 20);
    // 20 x 0.6 = 12.00, which is 6.00 for each of the two households, so the fee rows add up to
    // the full cost.
    EXPECT_DOUBLE_EQ(meters.value(0, QStringLiteral("应交费用")).toDouble(), 12);
    ASSERT_TRUE(logic.save(QStringLiteral("楼道电费gb")).ok);
    EXPECT_DOUBLE_EQ(scalar("select sum([应交费用]) from [物业费明细] where [表编号]='G1'").toDouble(), 12);
    // As with a house meter, the stored reading is the one shown after the wrap, not the units
    // counted over it.
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='G1'").toDouble(), 10);
    EXPECT_EQ(scalar("select [计费档案] from [换表记录] where [表编号]='G1'").toString(), QStringLiteral("楼道电费gb"));
}

}  // namespace
