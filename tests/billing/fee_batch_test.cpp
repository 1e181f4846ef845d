// Fee generation logic: the proposed period, the fixed-fee amounts, the working rows and saving
// them as fee rows under a ledger.
#include "billing/billing_datasets.h"
#include "billing/fee_batch.h"
#include "billing/fee_period.h"

#include "billing_fixture.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/planner_statistics.h"
#include "storage/transaction.h"
#include "support/announcements.h"
#include "support/refused_write.h"
#include "support/test_server.h"

namespace {

struct PeriodCase {
    QDate lastEnd;  // invalid: nothing on record
    int months;
    const char *start, *end, *deadline;
};

// The last end is itself the next start, not the day after it. The end lies the given number of
// months later, with the day cut to the length of that month, and the deadline is the last day of
// the month after the end: an end of 2024-12-15 gives 2025-01-31.
TEST(FeePeriodTest, ProposalFromTheLastEnd) {
    const QDate today(2024, 3, 5);
    const PeriodCase cases[] = {
        {QDate(), 1, "2024-03-05", "2024-04-05", "2024-05-31"},            // first batch starts today
        {QDate(2024, 1, 31), 1, "2024-01-31", "2024-02-29", "2024-03-31"},  // month end, leap February
        {QDate(2023, 1, 31), 1, "2023-01-31", "2023-02-28", "2023-03-31"},
        {QDate(2024, 2, 29), 1, "2024-02-29", "2024-03-29", "2024-04-30"},  // the drift after a short month
        {QDate(2024, 2, 29), 12, "2024-02-29", "2025-02-28", "2025-03-31"},
        {QDate(2023, 11, 30), 3, "2023-11-30", "2024-02-29", "2024-03-31"},
        {QDate(2024, 11, 15), 1, "2024-11-15", "2024-12-15", "2025-01-31"},  // deadline in the next year
        {QDate(2024, 6, 10), 12, "2024-06-10", "2025-06-10", "2025-07-31"},
    };
    for (const PeriodCase& c : cases) {
        // An invalid date in the table stands for an item never billed. It is passed as an empty
        // optional, and the period then starts today.
        const std::optional<QDate> last = c.lastEnd.isValid() ? std::optional<QDate>(c.lastEnd) : std::nullopt;
        const FeePeriod p = proposePeriod(last, c.months, today);
        SCOPED_TRACE(c.start);
        EXPECT_EQ(p.start, QString::fromLatin1(c.start));
        EXPECT_EQ(p.end, QString::fromLatin1(c.end));
        EXPECT_EQ(p.deadline, QString::fromLatin1(c.deadline));
    }
}

// units is the quantity as it is shown, rounded to two decimals; amount is what should be charged
// for all the months together.
struct ChargeCase {
    const char* method;
    double floorArea, usableArea, price;
    int months;
    double units, amount;
};

// The amount comes from the exact area and not from the rounded units: 89.456 × 10.5 × 3 =
// 2817.864 gives 2817.86, although the units read 89.46. Per household and 自定义 count one unit
// whatever the area, so 15 × 2 = 30.
TEST(FixedChargeTest, AmountsByChargeMethod) {
    const ChargeCase cases[] = {
        {"按住户", 120, 100, 15, 2, 1, 30},
        {"自定义", 120, 100, 15, 2, 1, 30},
        {"按房屋面积", 85.5, 70, 1.35, 1, 85.5, 115.43},  // 115.425 rounds up
        {"按房屋面积", 89.456, 70, 10.5, 3, 89.46, 2817.86},
        {"按使用面积", 85.5, 70.5, 1.35, 1, 70.5, 95.18},  // 95.175 rounds up
        {"按使用面积", 0, 0.5, 0.25, 1, 0.5, 0.13},       // 0.125
        {"按房屋面积", 0, 0, 2, 1, 0, 0},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.method);
        const FixedCharge f = fixedCharge(QString::fromUtf8(c.method), c.floorArea, c.usableArea,
                                          UnitPrice::fromDouble(c.price), c.months);
        EXPECT_DOUBLE_EQ(f.units, c.units);
        // Money is compared exactly, without the tolerance allowed for the units, because a
        // difference of one fen is an error here.
        EXPECT_EQ(f.amount, Money::fromDouble(c.amount));
    }
    // Starting from the rounded units gives another amount than the table above: 89.46 × 3 × 10.5
    // = 2817.99 instead of 2817.86.
    EXPECT_EQ(fixedAmount(89.46, 3, UnitPrice::fromDouble(10.5)), Money::fromFen(281799));
    // As binary doubles 2.675 and 1.005 lie just below their decimal values, so rounding the raw
    // product would give 267 and 100 fen. The price has to be taken as a decimal for the half to
    // round up.
    EXPECT_EQ(fixedAmount(1, 1, UnitPrice::fromDouble(2.675)), Money::fromFen(268));
    EXPECT_EQ(fixedAmount(1, 1, UnitPrice::fromDouble(1.005)), Money::fromFen(101));
}

class FeeBatchTest : public BillingTest {
protected:
    // 物业管理费 is the one item assigned here. Tests of other items assign them themselves, and may do
    // so after prepare() or even after selecting the item, because generating reads the
    // assignments.
    void SetUp() override {
        BillingTest::SetUp();
        addItem("01", "物业管理费", "按房屋面积", 10.5, 3);
        addItem("02", "治安费", "按住户", 15, 2);
        addItem("03", "停车费", "自定义", 100, 1);
        addItem("04", "水费", "按使用量", 2.8, 1);
        assignBuilding("B1", "01");
        assignHouse("02-101", "B2", "01");
        assignHouse("01-101", "B1", "01");  // also reached through its building: still one row
        assignHouse("01-102", "B1", "01");  // no owner
        logic.prepare();
    }
    // The dataset that logic fills and saves from, so an edit made through it stands for one typed
    // in the grid.
    Dataset& work() { return *ADODS_tmpwyfwb(dm()); }
    QString cell(int row, const char* field) { return work().value(row, QString::fromUtf8(field)).toString(); }
    // Three months, like the 物业管理费 item, and starting on the fixture's fixed date. generateFixed
    // takes the dates as given, so tests of other items use the same period.
    const FeePeriod period{"2024-03-05", "2024-06-05", "2024-07-31"};

    // Members of the base class are built before those of this one and destroyed after them, so
    // the data module in db exists for as long as logic does.
    FeeBatch logic{*db.dm};
};

TEST_F(FeeBatchTest, StoredEndDateLeadsTheNextPeriod) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("治安费"));
    // Nothing has been billed yet, so the proposal starts on the fixed today.
    EXPECT_EQ(logic.defaultPeriod().start, QStringLiteral("2024-03-05"));
    TestData data(conn());
    // The later end is put in first, so taking the row added last would give 2023-12-31. The row
    // of 物业管理费 ends later still and must not count for 治安费.
    data.fee().item("治安费").to("2024-01-31");
    data.fee().item("治安费").to("2023-12-31");
    data.fee().item("物业管理费").to("2024-05-31");
    data.build();
    const FeePeriod p = logic.defaultPeriod();
    EXPECT_EQ(p.start, QStringLiteral("2024-01-31"));
    EXPECT_EQ(p.end, QStringLiteral("2024-03-31"));  // two months
    EXPECT_EQ(p.deadline, QStringLiteral("2024-04-30"));
}

TEST_F(FeeBatchTest, SelectionSetsModeAndCaption) {
    // No item has been selected yet, and prepare() does not choose one.
    EXPECT_FALSE(logic.checkItemChosen().ok);
    EXPECT_EQ(logic.checkItemChosen().message, QStringLiteral("请选择物业费项！"));
    EXPECT_EQ(logic.checkItemChosen().icon, MessageIcon::Warning);
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    EXPECT_EQ(logic.kind(), BatchKind::Fixed);
    // Rows charged by area can be edited, while those charged per household below cannot.
    EXPECT_TRUE(logic.rowsEditable());
    EXPECT_EQ(logic.captionText(), QStringLiteral("费项管理（物业费）——>物业管理费[单价:10.500]"));
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("治安费"));
    EXPECT_FALSE(logic.rowsEditable());
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("水费"));
    EXPECT_EQ(logic.kind(), BatchKind::Metered);
    // The same item name gives another kind of batch under the other root, so the root has to be
    // passed along with the name.
    logic.selectItem(scwyf_text::kSharedRoot, QStringLiteral("水费"));
    EXPECT_EQ(logic.kind(), BatchKind::Shared);
    EXPECT_EQ(logic.ledgerCategoryWord(), scwyf_text::kCategoryShared);
    EXPECT_EQ(logic.defaultLedgerName(), QStringLiteral("水费gb240305"));
    // A renamed item: per household, price 0, one month, and an empty batch.
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("已改名"));
    EXPECT_EQ(logic.kind(), BatchKind::Fixed);
    EXPECT_EQ(logic.months(), 1);
    // An item that is not on record gives no rows instead of an error.
    logic.generateFixed(period);
    EXPECT_EQ(work().recordCount(), 0);
    // Of the four items only the one charged by usage is offered for sharing, while the list of
    // fee items has all four, 水费 included.
    EXPECT_EQ(logic.sharedItemNames(), QStringList{QStringLiteral("水费")});
    EXPECT_EQ(logic.feeItemNames().size(), 4);
}

TEST_F(FeeBatchTest, WorkingRowsByAreaLeaveOutHousesWithoutOwner) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    logic.generateFixed(period);
    ASSERT_EQ(work().recordCount(), 3);  // 01-101 once, 01-103, 02-101; 01-102 has no owner
    EXPECT_TRUE(logic.newLedger());
    QStringList houses;
    for (int i = 0; i < work().recordCount(); ++i) houses << cell(i, "门牌号");
    // The order is by house number and not by assignment: 02-101 was the first house assigned
    // directly, yet it comes last.
    EXPECT_EQ(houses, (QStringList{"01-101", "01-103", "02-101"}));
    // 01-103: area 89.456 × 10.5 × 3.
    EXPECT_EQ(cell(1, "所属小区"), QStringLiteral("东苑"));
    EXPECT_EQ(cell(1, "所属楼宇"), QStringLiteral("1号楼"));
    EXPECT_EQ(cell(1, "业主姓名"), QStringLiteral("王五"));
    // The cell holds the rounded area, while the amount in the same row was worked out from
    // 89.456. The two do not multiply out until the row is recomputed.
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("计费单位")).toDouble(), 89.46);
    EXPECT_EQ(work().value(1, QStringLiteral("费项周期")).toLongLong(), 3);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("单价")).toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("应交费用")).toDouble(), 2817.86);
    EXPECT_EQ(cell(1, "起收日期"), period.start);
    EXPECT_EQ(cell(1, "到期日期"), period.end);
    EXPECT_EQ(cell(1, "交费限期"), period.deadline);
    EXPECT_EQ(work().value(1, QStringLiteral("编号")).toLongLong(), 0);
    EXPECT_EQ(cell(2, "所属楼宇"), QStringLiteral("2号楼"));
    EXPECT_DOUBLE_EQ(work().value(2, QStringLiteral("应交费用")).toDouble(), 3780);  // 120 × 10.5 × 3

    // Per household: one unit whatever the area.
    assignBuilding("B2", "02");
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("治安费"));
    EXPECT_EQ(work().recordCount(), 0);  // the tree click empties the table
    logic.generateFixed(period);
    // B2 has one house, 02-101. Its 120 square metres do not matter: 1 × 15 × 2 = 30.
    ASSERT_EQ(work().recordCount(), 1);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("计费单位")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("应交费用")).toDouble(), 30);
}

TEST_F(FeeBatchTest, SaveWritesLedgerAndEveryFieldOfTheFeeRows) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    logic.generateFixed(period);
    // Generating gave 2817.86 for 01-103 from the exact area. Recomputing has just the cells to go
    // by, and 89.46 × 10.5 × 3 comes to 2817.99, so this is the amount that gets stored.
    ASSERT_TRUE(logic.recompute().ok);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("应交费用")).toDouble(), 2817.99);  // from the rounded units
    EXPECT_EQ(logic.defaultLedgerName(), QStringLiteral("物业管理费wb240305"));
    // The name and the remark are given with spaces around them, and both are stored without.
    const Outcome saved = logic.save(QStringLiteral("  物业管理费wb240305 "), QStringLiteral(" 第一季度 "));
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.message.isEmpty());
    EXPECT_EQ(logic.ledgerName(), QStringLiteral("物业管理费wb240305"));
    // A successful save empties the working rows in the dataset and in the table behind it, so the
    // same batch cannot be saved twice by accident.
    EXPECT_EQ(work().recordCount(), 0);
    EXPECT_EQ(count("临时物业费无表"), 0);

    Statement ledger(conn(), QStringLiteral("select [档案名称],[建档日期],[建档人],[费项名称],[费项类别],[备注] from [物业费档案]"));
    ASSERT_TRUE(ledger.step());
    EXPECT_EQ(ledger.value(0).toString(), QStringLiteral("物业管理费wb240305"));
    EXPECT_EQ(ledger.value(1).toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ledger.value(2).toString(), QStringLiteral("王会计"));
    EXPECT_EQ(ledger.value(3).toString(), QStringLiteral("物业管理费"));
    EXPECT_EQ(ledger.value(4).toString(), QStringLiteral("物业费"));
    EXPECT_EQ(ledger.value(5).toString(), QStringLiteral("第一季度"));
    EXPECT_FALSE(ledger.step());

    EXPECT_EQ(count("物业费明细"), 3);
    // The typeof columns ask how the engine stored the value. A number stored as text would still
    // pass the comparisons of converted values below.
    Statement row(conn(), QStringLiteral(
        "select [所属小区],[所属楼宇],[业主姓名],[费项名称],[表编号],[计费单位],[费项周期],[单位价格],[上次读数],"
        "[本次读数],[本次用量],[应交费用],[上次日期],[本次日期],[交费限期],[档案名称],[记录人],[是否已缴],[交费日期],"
        "[单据编号],typeof([计费单位]),typeof([费项周期]),typeof([应交费用]) from [物业费明细] where [门牌号]='01-103'"));
    ASSERT_TRUE(row.step());
    // These are the first eighteen columns in the order of the select. A fixed fee has no meter,
    // so both readings are 1, the usage repeats the units, and the start and end of the period go
    // into 上次日期 and 本次日期.
    const QVariantList expected = {QStringLiteral("东苑"), QStringLiteral("1号楼"), QStringLiteral("王五"),
                                   QStringLiteral("物业管理费"), QString(""), 89.46, 3LL, 10.5, 1.0, 1.0, 89.46, 2817.99,
                                   period.start, period.end, period.deadline, QStringLiteral("物业管理费wb240305"),
                                   QStringLiteral("王会计"), 0LL};
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Doubles are compared with a small tolerance, the other values as they are.
        if (expected[i].typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(row.value(i).toDouble(), expected[i].toDouble());
        else
            EXPECT_EQ(row.value(i), expected[i]);
    }
    // An unpaid row has no payment date at all, but its receipt number is an empty text and not
    // null.
    EXPECT_FALSE(row.value(18).isValid());  // 交费日期 missing
    EXPECT_EQ(row.value(19), QVariant(QString("")));
    EXPECT_EQ(row.value(20).toString(), QStringLiteral("real"));
    EXPECT_EQ(row.value(21).toString(), QStringLiteral("integer"));
    EXPECT_EQ(row.value(22).toString(), QStringLiteral("real"));
    // The next batch of the item starts where this one ended.
    EXPECT_EQ(logic.defaultPeriod().start, period.end);
}

TEST_F(FeeBatchTest, LedgerNameEmptyOrInUseIsRefused) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("治安费"));
    // The name is trimmed before it is tested, so spaces alone count as empty.
    const Outcome empty = logic.checkLedgerName(QStringLiteral("   "));
    EXPECT_EQ(empty.message, QStringLiteral("请输入档案名称！"));
    EXPECT_EQ(empty.icon, MessageIcon::Warning);
    EXPECT_EQ(empty.focus, BatchField::LedgerName);

    assignBuilding("B2", "02");
    logic.generateFixed(period);
    ASSERT_TRUE(logic.save(logic.defaultLedgerName()).ok);
    // The first save emptied the working rows, so there must be a new batch for the refusal to
    // keep.
    logic.generateFixed(period);
    const Outcome again = logic.save(QStringLiteral("治安费wb240305"));
    EXPECT_FALSE(again.ok);
    // The default name is made from the item and the date, so a second batch of the same item on
    // the same day runs into the first one's name.
    EXPECT_EQ(again.message, QStringLiteral("此档案名称已存在，您好象今天对此项费用已做过抄表记录，\n"
                                            "要想保存此次抄表记录请重写档案名称！"));
    EXPECT_EQ(again.icon, MessageIcon::Warning);
    EXPECT_EQ(again.focus, BatchField::LedgerName);
    EXPECT_EQ(count("物业费档案"), 1);
    EXPECT_EQ(count("物业费明细"), 1);
    EXPECT_EQ(work().recordCount(), 1);  // the batch waits for another name
    // The batch kept after the refusal is saved under the new name without being generated again.
    ASSERT_TRUE(logic.save(QStringLiteral("治安费wb240305-2")).ok);
    EXPECT_EQ(count("物业费档案"), 2);
    EXPECT_EQ(count("物业费明细"), 2);
}

TEST_F(FeeBatchTest, SaveFailingHalfWayLeavesNeitherLedgerNorRows) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    logic.generateFixed(period);
    // 02-101 is the last house of the batch, so the insert is refused after the rows of the other
    // two houses had their turn, which is the half-way state the test needs.
    refuseWrites(conn(), QStringLiteral("fail_02"), QStringLiteral("insert"), QStringLiteral("物业费明细"), QStringLiteral("new.[门牌号]='02-101'"));
    EXPECT_THROW(logic.save(QStringLiteral("物业管理费wb240305")), AppError);
    // The ledger and the fee rows are written in one transaction: the failure takes back the
    // ledger as well, so its name is not used up.
    EXPECT_EQ(count("物业费档案"), 0);
    EXPECT_EQ(count("物业费明细"), 0);
    // The table behind the working rows and the dataset both keep the batch, so the operator does
    // not have to generate it again.
    EXPECT_EQ(count("临时物业费无表"), 3);
    EXPECT_EQ(work().recordCount(), 3);
    // The refusal is lifted under the same name and table it was set up with; left in place, it
    // would stop the second save too.
    allowWritesAgain(conn(), QStringLiteral("fail_02"), QStringLiteral("物业费明细"));
    EXPECT_TRUE(logic.save(QStringLiteral("物业管理费wb240305")).ok);  // the same name is still free
    EXPECT_EQ(count("物业费明细"), 3);
}

TEST_F(FeeBatchTest, EditedRowsAreRecomputedAndBadValuesRefused) {
    SKIP_ON_SERVER("on the server a text that is not a number is refused as it is typed (GridTest, FeeWindowsTest)");
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("停车费"));
    assignHouse("02-101", "B2", "03");
    logic.generateFixed(period);
    ASSERT_EQ(work().recordCount(), 1);
    // setValue takes a column position, so the positions are looked up by name once.
    const int units = work().fieldIndex(QStringLiteral("计费单位"));
    const int months = work().fieldIndex(QStringLiteral("费项周期"));
    const int price = work().fieldIndex(QStringLiteral("单价"));
    work().setValue(0, units, QStringLiteral("2.5"));
    work().setValue(0, price, QStringLiteral("33.335"));
    // One and a half months is a number but not a whole one. The other two cells are good, so the
    // message can come from this one alone.
    work().setValue(0, months, QStringLiteral("1.5"));
    const Outcome refused = logic.recompute();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("费项周期必须是整数！"));
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    // The save checks the values itself and does not count on recompute() having been called
    // before it.
    EXPECT_FALSE(logic.save(QStringLiteral("x")).ok);
    EXPECT_EQ(count("物业费档案"), 0);
    // An emptied cell takes the data module's default; 2.5 × 2 × 33.335 = 166.675 → 166.68.
    work().setValue(0, months, QStringLiteral("2"));
    ASSERT_TRUE(logic.recompute().ok);
    // A custom item multiplies the three cells as they were typed, and the half fen rounds up.
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("应交费用")).toDouble(), 166.68);
    ASSERT_TRUE(logic.save(QStringLiteral("停车费wb240305")).ok);
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细]").toDouble(), 166.68);
    // The units of a fixed fee are stored as the usage as well, and here that is the edited 2.5
    // rather than the generated 1.
    EXPECT_DOUBLE_EQ(scalar("select [本次用量] from [物业费明细]").toDouble(), 2.5);

    // Copying carries the house's units, period, price and amount; a house without an
    // earlier row gets the generated values.
    assignHouse("01-103", "B1", "03");
    // 02-101 has the row saved just above to copy from, while 01-103 was assigned after that save
    // and has none.
    logic.copyLastFixed({"2024-06-05", "2024-07-05", "2024-08-31"});
    ASSERT_EQ(work().recordCount(), 2);
    EXPECT_EQ(cell(0, "门牌号"), QStringLiteral("01-103"));
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("计费单位")).toDouble(), 1);
    // The generated values of the item: one unit at 100 for one month.
    EXPECT_DOUBLE_EQ(work().value(0, QStringLiteral("应交费用")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("计费单位")).toDouble(), 2.5);
    EXPECT_EQ(work().value(1, QStringLiteral("费项周期")).toLongLong(), 2);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("单价")).toDouble(), 33.335);
    EXPECT_DOUBLE_EQ(work().value(1, QStringLiteral("应交费用")).toDouble(), 166.68);
    // The dates come from the period passed in; what is copied from the earlier row stops at the
    // amount.
    EXPECT_EQ(cell(1, "起收日期"), QStringLiteral("2024-06-05"));
    // Copying from an earlier ledger still makes a batch for a new one and does not reopen the
    // old.
    EXPECT_TRUE(logic.newLedger());
}

TEST_F(FeeBatchTest, EditModeReplacesOnlyUnpaidRows) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    logic.generateFixed(period);
    ASSERT_TRUE(logic.save(QStringLiteral("L1")).ok);
    // The payment is written straight into the row, which makes it one that the second save must
    // keep.
    exec("update [物业费明细] set [是否已缴]=1,[单据编号]='SF2403050001' where [门牌号]='02-101'");
    logic.generateFixed(period);
    // From here save() needs no name: it writes into L1 and does not refuse it as a name in use.
    logic.setEditLedger(QStringLiteral("L1"));
    ASSERT_TRUE(logic.save().ok);
    EXPECT_EQ(count("物业费档案"), 1);
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [是否已缴]<>0").toLongLong(), 1);
    // The two unpaid rows were replaced and the paid one stayed, while the new batch brought three
    // rows. 02-101 now has two, the paid one and a new unpaid one.
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [是否已缴]=0").toLongLong(), 3);
}

TEST_F(FeeBatchTest, DatesOfOneRowOrAll) {
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    // Without working rows there is no current row, and the result is empty.
    EXPECT_FALSE(logic.currentRowDates());
    logic.generateFixed(period);
    // Puts the cursor on the second row, so that a change of one row can be told from a change of
    // the first.
    work().moveTo(1);
    ASSERT_TRUE(logic.currentRowDates());
    EXPECT_EQ(logic.currentRowDates()->end, period.end);
    const FeePeriod changed{"2024-04-01", "2024-07-01", "2024-08-31"};
    logic.applyDates(changed, false);
    EXPECT_EQ(cell(1, "起收日期"), changed.start);
    EXPECT_EQ(cell(0, "起收日期"), period.start);
    logic.applyDates(changed, true);
    // Changing all rows leaves the cursor on the first row, not on the one it stood on before.
    EXPECT_EQ(work().currentIndex(), 0);
    for (int i = 0; i < work().recordCount(); ++i) {
        EXPECT_EQ(cell(i, "起收日期"), changed.start);
        EXPECT_EQ(cell(i, "到期日期"), changed.end);
        EXPECT_EQ(cell(i, "交费限期"), changed.deadline);
    }
}

// A batch whose working rows hold what the save stores (after the recomputation "保存" makes) is
// copied into the fee rows by the engine; one shown in an order of the operator's is written row
// by row. Both store the same fee rows, in the grid's order.
TEST_F(FeeBatchTest, CopiedAndRowByRowSavesStoreTheSameFeeRows) {
    // With both buildings assigned, 治安费 reaches the same three houses with an owner as 物业管理费, so
    // one expected count serves both items.
    assignBuilding("B1", "02");
    assignBuilding("B2", "02");
    // The number and the ledger name are left out because they must differ between the two saves.
    // Reading in the order of the number keeps the order of writing, so the comparison covers that
    // as well.
    const auto feeRows = [&](const char* ledger) {
        Statement st(conn(), QStringLiteral("select * from [物业费明细] where [档案名称]=:damc order by [编号]"));
        st.bind(QStringLiteral("damc"), QString::fromUtf8(ledger));
        std::vector<QVariantList> rows;
        while (st.step()) {
            QVariantList row;
            for (int c = 0; c < st.columnCount(); ++c)
                if (st.columnName(c) != QStringLiteral("编号") && st.columnName(c) != QStringLiteral("档案名称"))
                    row << st.value(c);
            rows.push_back(row);
        }
        return rows;
    };
    const auto byHouse = [](const QVariant& a, const QVariant& b) { return QString::compare(a.toString(), b.toString()); };
    for (const char* item : {"治安费", "物业管理费"}) {  // per household; by area, 89.456 recomputed
        SCOPED_TRACE(item);
        // Both items use the same two ledger names, and a name in use would be refused, so each
        // pass starts with no ledgers.
        exec("delete from [物业费明细]");
        exec("delete from [物业费档案]");
        logic.selectItem(scwyf_text::kFeeRoot, QString::fromUtf8(item));
        logic.generateFixed(period);
        // Makes the amounts agree with the units shown. Before it 01-103 holds 89.46 units beside
        // 2817.86; after it the amount is 2817.99.
        ASSERT_TRUE(logic.recompute().ok);
        ASSERT_TRUE(logic.save(QStringLiteral("copied"), {}).ok);
        logic.generateFixed(period);
        // Sorted by house number: the same order here, but one the engine does not know.
        work().setSortOrder(QStringLiteral("门牌号"), true, byHouse);
        ASSERT_TRUE(logic.recompute().ok);
        ASSERT_TRUE(logic.save(QStringLiteral("by row"), {}).ok);
        // Takes the sort order off again, or the first save of the next item would be written row
        // by row too and the comparison would prove nothing.
        work().setSortOrder({}, true, {});
        const auto copied = feeRows("copied"), byRow = feeRows("by row");
        ASSERT_EQ(copied.size(), 3u);
        // Compares every column that was kept, row by row in the order written.
        EXPECT_EQ(copied, byRow);
        // Equal results could still be wrong in the same way, so the constant fields are also
        // checked against the values a fixed fee must have.
        EXPECT_EQ(scalar("select count(*) from [物业费明细] where [档案名称]='copied' and [表编号]=''"
                         " and [上次读数]=1 and [本次读数]=1 and [是否已缴]=0 and [交费日期] is null"
                         " and [单据编号]='' and [记录人]='王会计' and [费项名称]=:fxmc",
                         {{"fxmc", QString::fromUtf8(item)}})
                      .toLongLong(),
                  3);
    }
    // 物业管理费 is the last item of the loop, so its rows are the ones still in the table.
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [档案名称]='copied' and [门牌号]='01-103'")
                         .toDouble(),
                     2817.99);  // 89.46 × 10.5 × 3, as the recomputation made it
}

TEST_F(FeeBatchTest, ABatchThatGrowsTheHistoryFarEnoughTakesThePlannerStatistics) {
    if (conn().isServer()) GTEST_SKIP() << "the server keeps its own statistics";
    const auto byHouse = [](const QVariant& a, const QVariant& b) { return QString::compare(a.toString(), b.toString()); };
    // The two ways of saving write the fee rows differently, and both have to notice that the
    // history has grown past the mark.
    for (bool copied : {true, false}) {  // the engine copies the working rows, or they are written one by one
        SCOPED_TRACE(copied ? "copied" : "row by row");
        exec("delete from [物业费明细]");
        exec("delete from [物业费档案]");
        // Drops the table in which SQLite keeps its statistics, so that those taken in the first
        // pass cannot satisfy the check in the second.
        exec("drop table if exists sqlite_stat1");
        // A history one row short of the mark, with no statistics yet.
        exec("with recursive r(i) as (select 1 union all select i+1 from r where i<:n) "
             "insert into [物业费明细] ([门牌号],[是否已缴]) select '01-101',1 from r",
             {{"n", planner_statistics::kFewestFeeRows - 1}});
        logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
        logic.generateFixed(period);
        // A sort order of the test's own sends the save down the row by row path; without one the
        // engine copies the working rows.
        if (!copied) work().setSortOrder(QStringLiteral("门牌号"), true, byHouse);
        ASSERT_TRUE(logic.recompute().ok);
        ASSERT_TRUE(logic.save(copied ? QStringLiteral("copied") : QStringLiteral("by row"), {}).ok);
        work().setSortOrder({}, true, {});
        // Makes sure the mark was really reached: one row less than it at the start, plus the
        // three of the batch.
        ASSERT_GT(count("物业费明细"), planner_statistics::kFewestFeeRows - 1);
        // The expected figure is the span of the row numbers, last minus first plus one, and not
        // an absolute number, so it does not matter at which number the history of a pass begins.
        EXPECT_EQ(planner_statistics::feeRowsTaken(conn()),
                  scalar("select max([编号])-min([编号])+1 from [物业费明细]").toLongLong());
    }
}

}  // namespace

// A saved batch is told as one change of many houses, whatever the number of its rows; a save
// refused (the name in use) or failing half-way is not told at all.
TEST_F(FeeBatchTest, ABatchIsToldOnceWhenSavedAndNotWhenRefused) {
    // Listens from before the first save. told refers to the listener's own list, so it grows as
    // announcements come in and need not be fetched again.
    Announcements heard(conn());
    const QStringList& told = heard.told;
    logic.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));

    logic.generateFixed(period);
    refuseWrites(conn(), QStringLiteral("fail_02"), QStringLiteral("insert"), QStringLiteral("物业费明细"),
                 QStringLiteral("new.[门牌号]='02-101'"));
    // The rows written before the refusal may have been noted for telling; the failure must drop
    // those notes along with the rows.
    EXPECT_THROW(logic.save(QStringLiteral("物业管理费wb240305")), AppError);
    allowWritesAgain(conn(), QStringLiteral("fail_02"), QStringLiteral("物业费明细"));
    {
        Transaction another(conn());  // what the failure left waiting would be told now
        // This statement is not announced itself, so anything heard after the commit would come
        // from the failed save. The working rows were generated before it, so the batch still has
        // its three houses.
        exec("update [房屋信息] set [业主名称]='赵六' where [门牌号]='01-102'");
        another.commit();
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(',').toStdString();

    // The batch outlived the failure, and three rows in one save give a single announcement.
    ASSERT_TRUE(logic.save(QStringLiteral("物业管理费wb240305")).ok);
    EXPECT_EQ(count("物业费明细"), 3);
    EXPECT_EQ(told, QStringList{QStringLiteral("many")});

    // The save above emptied the working rows, so a new batch is needed to try the used name.
    logic.generateFixed(period);
    EXPECT_FALSE(logic.save(QStringLiteral("物业管理费wb240305")).ok);  // the name is in use
    // The list still holds the one entry of the successful save, so the refusal added nothing.
    EXPECT_EQ(told, QStringList{QStringLiteral("many")});
}
