// Saved ledgers: the list by creation date, deleting a ledger (paid rows never go, a failure
// leaves everything), reopening a ledger's unpaid rows and saving one corrected row.
#include "billing/billing_datasets.h"
#include "billing/billing_reports.h"
#include "common/stale_write.h"
#include "storage/errors.h"
#include "billing/fee_batch.h"
#include "billing/ledger_archive.h"
#include "billing_fixture.h"
#include "reports/report_form.h"
#include "storage/dataset.h"


#include "ui/dataset_model.h"
#include "support/announcements.h"
#include "support/refused_write.h"
#include "support/test_server.h"

#include <QAbstractItemModelTester>

namespace {

// Drives a fee batch and its ledger archive against a test database, with rows seeded directly so
// that each test picks the dates, paid flags and readings. Control runs from choosing an item in
// the batch, through a date query or the picker, to the batch's working table, where a row is
// edited and then stored by the single-row save or the batch save. The archive has no item of its
// own: it follows the one selected in the batch, so selectItem must come before a query or the
// picker. Results are read back with plain SQL as well as from the datasets, so a stale screen and
// a wrong write show up separately.
class LedgerTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        // One item is charged by floor area and one by meter usage, because the two use different
        // working tables. Both must exist before batch.prepare() runs.
        addItem("01", "物业管理费", "按房屋面积", 1.5, 1);
        addItem("02", "水费", "按使用量", 2.8, 1);
        batch.prepare();
    }
    // The word is the ledger's category: 物业费 for a per-house ledger, 公摊费 for a shared-meter one.
    // Only the ledger entry is written; fee and meter rows refer to it by name and are added
    // separately.
    void addLedger(const char* name, const char* date, const char* item, const char* word) {
        exec("insert into [物业费档案] ([档案名称],[建档日期],[建档人],[费项名称],[费项类别],[备注])"
             " values(:a,:b,'王会计',:c,:d,'')",
             {{"a", QString::fromUtf8(name)}, {"b", QString::fromUtf8(date)}, {"c", QString::fromUtf8(item)},
              {"d", QString::fromUtf8(word)}});
    }
    // The amount is given, not computed: 10 units × 1 × 1.5 would be 15, but the default is 10. A
    // row that a save has recomputed can therefore be told from an untouched one.
    void addFeeRow(const char* ledger, const char* house, const char* item, bool paid, double amount = 10) {
        TestData data(conn());
        data.fee(house, item)
            .in("东苑", "1号楼")
            .owner("张三")
            .meter(QString::fromUtf8(house) + "_02")
            .units(10)
            .cycle(1)
            .price(1.5)
            .readings(100, 110)
            .usage(10)
            .amount(Money::fromDouble(amount))
            .period("2024-03-01", "2024-03-31")
            .deadline("2024-04-10")
            .ledger(ledger)
            .recordedBy("王会计")
            .paid(paid);
        data.build();
    }
    // One shared meter split between 2 households: readings 1 to 11 give a usage of 10, and 10 ×
    // the item price 2.8 gives the 28.
    void addMeterRow(const char* ledger) {
        exec("insert into [物业公摊费] ([档案名称],[公表名称],[分摊户数],[上次读数],[本次读数],[本次用量],[应交费用],"
             "[上次日期],[本次日期],[交费限期]) values(:da,'总水表',2,1,11,10,28,'2024-02-01','2024-03-01','2024-03-10')",
             {{"da", QString::fromUtf8(ledger)}});
    }
    // Keeps the dataset's order, so comparing the result with a list checks the sorting as well as
    // the content.
    QStringList names(Dataset* ds) {
        QStringList out;
        for (int i = 0; i < ds->recordCount(); ++i) out << ds->value(i, QStringLiteral("档案名称")).toString();
        return out;
    }
    // The condition is pasted into the SQL text while the ledger name is bound, so pass only
    // literal conditions. The pointer from constData() stays valid because the temporary byte
    // array lives until the whole return expression is done.
    qlonglong rowsOf(const char* ledger, const char* paidCondition = "1=1") {
        return scalar(QStringLiteral("select count(*) from [物业费明细] where [档案名称]=:da and %1")
                          .arg(QString::fromUtf8(paidCondition))
                          .toUtf8()
                          .constData(),
                      {{"da", QString::fromUtf8(ledger)}})
            .toLongLong();
    }

    // Reopens the named ledger of the current item through the picker.
    void reopen(const char* ledger) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(archive.preparePicker().ok);
        Dataset* list = archive.pickerList();
        // preparePicker lists only the current day's ledgers, so a ledger must be dated 2024-03-05
        // to be found here. A missing one gives -1, which is caught before moveTo.
        const int at = int(names(list).indexOf(QString::fromUtf8(ledger)));
        ASSERT_GE(at, 0) << ledger;
        list->moveTo(at);
        ASSERT_TRUE(archive.openPicked());
        ASSERT_EQ(batch.ledgerName(), QString::fromUtf8(ledger));
    }
    // A fresh "物业费" ledger L1 of the item with an unpaid row for each house, reopened.
    void reopenFreshLedger(const char* item, std::initializer_list<const char*> houses) {
        // Tests call this once per case in a loop, so both tables are emptied first; otherwise L1
        // would exist twice and row counts would include earlier cases. Current readings are not
        // cleared.
        exec("delete from [物业费明细]");
        exec("delete from [物业费档案]");
        addLedger("L1", "2024-03-05", item, "物业费");
        for (const char* house : houses) addFeeRow("L1", house, item, false);
        // The item is selected after the rows are in place and before the picker, which lists
        // ledgers of the selected item only.
        batch.selectItem(scwyf_text::kFeeRoot, QString::fromUtf8(item));
        reopen("L1");
    }
    // Types `value` into `field` of the working row of the house (every row of it).
    void typeFor(const char* house, const char* field, const QString& value) {
        // The working table depends on the selected item, so it is fetched at each call. The
        // cursor ends on the last matching row, and callers rely on that when they call
        // saveCurrentRow() straight afterwards.
        Dataset* work = batch.workingDataset();
        for (int i = 0; i < work->recordCount(); ++i) {
            if (work->value(i, QStringLiteral("门牌号")).toString() != QString::fromUtf8(house)) continue;
            work->moveTo(i);
            work->edit();
            work->setField(QString::fromUtf8(field), value);
            work->post();
        }
    }

    // Must stay declared before archive: members are built in declaration order and archive is
    // constructed from batch. dm() is already called here, during construction, before SetUp runs.
    FeeBatch batch{dm()};
    LedgerArchive archive{batch};
};

// The range is 1 to 5 March. A0229 and A0306 lie one day outside it (2024 is a leap year), W0303
// belongs to another item and G0303 to another category, so each exclusion has its own ledger.
TEST_F(LedgerTest, ListTakesInBothEndDaysOfTheCurrentItemAndCategory) {
    addLedger("A0229", "2024-02-29", "物业管理费", "物业费");
    addLedger("A0301", "2024-03-01", "物业管理费", "物业费");
    addLedger("A0303", "2024-03-03", "物业管理费", "物业费");
    addLedger("A0305", "2024-03-05", "物业管理费", "物业费");
    addLedger("A0306", "2024-03-06", "物业管理费", "物业费");
    addLedger("W0303", "2024-03-03", "水费", "物业费");
    addLedger("G0303", "2024-03-03", "物业管理费", "公摊费");
    addFeeRow("A0305", "01-101", "物业管理费", false);
    addFeeRow("A0305", "01-103", "物业管理费", true);

    // Without a selected item the query is turned down with a message instead of returning an
    // empty list.
    EXPECT_EQ(archive.query(QDate(2024, 3, 1), QDate(2024, 3, 5)).message, "请选择物业费项！");
    batch.selectItem(scwyf_text::kFeeRoot, "物业管理费");
    ASSERT_TRUE(archive.query(QDate(2024, 3, 1), QDate(2024, 3, 5)).ok);
    EXPECT_EQ(names(archive.ledgers()), QStringList({"A0305", "A0303", "A0301"}));
    ui::DatasetModel model;
    model.setDataset(archive.ledgers());
    // The model and its tester stay attached while the list is queried again and cleared below, so
    // those resets are checked too. In Fatal mode an inconsistency aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first ledger's detail: all its fee rows, paid or not.
    EXPECT_EQ(archive.detail()->recordCount(), 2);
    // Index 1 is A0303, which has no fee rows, so the detail must empty rather than keep the rows
    // of A0305.
    archive.selectLedger(1);
    EXPECT_EQ(archive.detail()->recordCount(), 0);

    // Equal start and end dates still cover that one whole day.
    ASSERT_TRUE(archive.query(QDate(2024, 3, 5), QDate(2024, 3, 5)).ok);
    EXPECT_EQ(names(archive.ledgers()), QStringList({"A0305"}));
    archive.clearList();
    EXPECT_EQ(archive.ledgers()->recordCount(), 0);
    EXPECT_FALSE(archive.canDelete());
    // With no current ledger the delete reports failure through its outcome and does not throw.
    EXPECT_FALSE(archive.deleteCurrent().ok);
}

TEST_F(LedgerTest, DeletingNeverRemovesPaidRows) {
    addLedger("A1", "2024-03-05", "物业管理费", "物业费");
    addLedger("A2", "2024-03-04", "物业管理费", "物业费");
    // i < 3 marks three rows paid and leaves seven unpaid for the delete to remove.
    for (int i = 0; i < 10; ++i) addFeeRow("A1", "01-101", "物业管理费", i < 3);
    addFeeRow("A2", "01-101", "物业管理费", false);
    batch.selectItem(scwyf_text::kFeeRoot, "物业管理费");
    archive.query(QDate(2024, 3, 1), QDate(2024, 3, 5));
    // The newest ledger comes first and is current after a query, so the delete below hits A1
    // without an explicit selection.
    ASSERT_EQ(archive.ledgers()->field(QStringLiteral("档案名称")).toString(), "A1");
    // Created right before the delete, so it holds only what the delete announces.
    Announcements heard(conn());
    ASSERT_TRUE(archive.deleteCurrent().ok);
    EXPECT_EQ(heard.told, QStringList{"many"});  // one change of many houses, not one per row
    EXPECT_EQ(rowsOf("A1"), 3);
    EXPECT_EQ(rowsOf("A1", "[是否已缴]<>0"), 3);
    // The ledger entry goes even though three paid rows still carry its name.
    EXPECT_EQ(names(archive.ledgers()), QStringList({"A2"}));
    EXPECT_EQ(archive.detail()->recordCount(), 1);  // the detail follows the now-current ledger
    EXPECT_EQ(rowsOf("A2"), 1);

    // A shared-meter ledger: its meter rows and unpaid shares go, the paid share stays.
    addLedger("G1", "2024-03-05", "水费", "公摊费");
    addMeterRow("G1");
    addFeeRow("G1", "01-101", "水费", true);
    addFeeRow("G1", "01-103", "水费", false);
    // Selecting under the shared root switches the category: the query now finds 公摊费 ledgers, and
    // the detail shows meter rows instead of fee rows.
    batch.selectItem(scwyf_text::kSharedRoot, "水费");
    archive.query(QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_EQ(archive.detail()->recordCount(), 1);  // its meter rows
    ASSERT_TRUE(archive.deleteCurrent().ok);
    EXPECT_EQ(rowsOf("G1"), 1);
    EXPECT_EQ(rowsOf("G1", "[是否已缴]<>0"), 1);
    EXPECT_EQ(scalar("select count(*) from [物业公摊费]").toLongLong(), 0);
    EXPECT_EQ(scalar("select count(*) from [物业费档案] where [档案名称]='G1'").toLongLong(), 0);
    EXPECT_EQ(archive.ledgers()->recordCount(), 0);
}

// Deleting a shared ledger touches three tables. Refusing only the delete on the ledger table
// shows that the fee and meter rows do not disappear without it.
TEST_F(LedgerTest, FailingDeleteLeavesEverything) {
    addLedger("G1", "2024-03-05", "水费", "公摊费");
    addMeterRow("G1");
    addFeeRow("G1", "01-101", "水费", false);
    addFeeRow("G1", "01-103", "水费", false);
    refuseWrites(conn(), QStringLiteral("stop_delete"), QStringLiteral("delete"), QStringLiteral("物业费档案"));
    batch.selectItem(scwyf_text::kSharedRoot, "水费");
    archive.query(QDate(2024, 3, 5), QDate(2024, 3, 5));
    Announcements heard(conn());
    // A database failure surfaces as an exception, unlike the plain refusal given when no ledger
    // is current.
    EXPECT_ANY_THROW(archive.deleteCurrent());
    // No other window may be told of a change that did not happen.
    EXPECT_EQ(heard.told, QStringList());
    EXPECT_EQ(rowsOf("G1"), 2);
    EXPECT_EQ(scalar("select count(*) from [物业公摊费]").toLongLong(), 1);
    EXPECT_EQ(scalar("select count(*) from [物业费档案]").toLongLong(), 1);
    // The list on screen also keeps the ledger, in line with the database.
    EXPECT_EQ(archive.ledgers()->recordCount(), 1);
}

TEST_F(LedgerTest, PickerOpensTodaysLedgersAndReopensOnlyUnpaidRows) {
    SKIP_ON_SERVER("the file engine's text of a number in a joined text");
    addLedger("A1", "2024-03-05", "物业管理费", "物业费");
    addLedger("A0", "2024-02-05", "物业管理费", "物业费");
    // Paid are i = 0, 3, 6 and 9, which leaves six unpaid rows: three for 01-101 and three for
    // 01-103.
    for (int i = 0; i < 10; ++i) addFeeRow("A1", i < 5 ? "01-101" : "01-103", "物业管理费", i % 3 == 0);  // 4 paid
    EXPECT_FALSE(archive.preparePicker().ok);
    batch.selectItem(scwyf_text::kFeeRoot, "物业管理费");
    ASSERT_TRUE(archive.preparePicker().ok);
    EXPECT_EQ(archive.pickerCaption(), "物业管理费明细帐档案");
    EXPECT_EQ(archive.pickerGroupCaption(), "物业费档案");
    EXPECT_EQ(names(archive.pickerList()), QStringList({"A1"}));
    // The older ledger appears only once the range is widened. A1 stays first, so openPicked()
    // below opens it.
    archive.pickerQuery(QDate(2024, 2, 1), QDate(2024, 3, 5));
    EXPECT_EQ(names(archive.pickerList()), QStringList({"A1", "A0"}));
    EXPECT_FALSE(archive.rowSaveEnabled());

    ASSERT_TRUE(archive.openPicked());
    Dataset* work = ADODS_tmpwyfwb(dm());
    ASSERT_EQ(work->recordCount(), 6);
    EXPECT_FALSE(batch.newLedger());
    EXPECT_EQ(batch.ledgerName(), "A1");
    EXPECT_TRUE(archive.rowSaveEnabled());
    // The fee row's stored 上次日期 appears in this working table as 起收日期; left(10) drops a time part
    // if there is one.
    EXPECT_EQ(work->value(0, QStringLiteral("起收日期")).toString().left(10), "2024-03-01");
    EXPECT_DOUBLE_EQ(work->value(0, QStringLiteral("单价")).toDouble(), 1.5);

    // One corrected row: 12.5 units × 1 × 1.5 = 18.75, written to that fee row only.
    work->moveTo(2);
    // The working row carries the key of its fee row, which lets the checks below address exactly
    // that row among several of the same house.
    const qlonglong id = work->field(QStringLiteral("编号")).toLongLong();
    work->edit();
    work->setField(QStringLiteral("计费单位"), 12.5);
    work->post();
    const QString house = work->field(QStringLiteral("门牌号")).toString();
    Announcements heard(conn());
    const Outcome saved = archive.saveCurrentRow();
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message, "修改保存成功！");
    EXPECT_EQ(heard.told, QStringList{"fees " + house});
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [编号]=:bh", {{"bh", id}}).toDouble(), 18.75);
    // For an area-billed item the usage column stores the charged units.
    EXPECT_DOUBLE_EQ(scalar("select [本次用量] from [物业费明细] where [编号]=:bh", {{"bh", id}}).toDouble(), 12.5);
    // Ten rows were seeded at 10, so nine left at 10 means that only one was rewritten.
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [应交费用]=10").toLongLong(), 9);
    // The save also puts the recomputed amount back into the working row, so the screen matches
    // the database without reopening the ledger.
    EXPECT_DOUBLE_EQ(work->field(QStringLiteral("应交费用")).toDouble(), 18.75);
    EXPECT_EQ(work->recordCount(), 6);
    // The money record holds the correction: the row's amount as it was and as it is now.
    EXPECT_EQ(scalar("select count(*) from [操作日志]").toLongLong(), 1);
    // The log keeps the ledger name as the document number. The amount before is the stored 10,
    // not one recomputed from the old units.
    EXPECT_EQ(scalar("select [操作类型]||'|'||[门牌号]||'|'||[单据编号]||'|'||[变更前金额]||'|'||[变更后金额] from [操作日志]")
                  .toString(),
              "修改费用|" + scalar("select [门牌号] from [物业费明细] where [编号]=:bh", {{"bh", id}}).toString() +
                  "|A1|10.0|18.75");

    // Another counter takes the money for that row while this window still lists it: a second
    // correction is refused and the paid amount stays as it was collected.
    exec("update [物业费明细] set [是否已缴]=1,[单据编号]='SF2403050001' where [编号]=:bh", {{"bh", id}});
    work->edit();
    // 20 units would make 20 × 1 × 1.5 = 30, so finding 18.75 afterwards proves that nothing was
    // written.
    work->setField(QStringLiteral("计费单位"), 20);
    work->post();
    try {
        // A stale row is reported by an AppError rather than by the outcome, so returning normally
        // counts as a failure here.
        archive.saveCurrentRow();
        ADD_FAILURE() << "a paid fee row was corrected";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("该费用已被其他工作站更改（已收款、已反结账或已删除），本次操作没有执行。请重新打开列表后再试。"));
    }
    EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [编号]=:bh", {{"bh", id}}).toDouble(), 18.75);
    // The refused correction must not leave a log entry either.
    EXPECT_EQ(scalar("select count(*) from [操作日志]").toLongLong(), 1);
}

TEST_F(LedgerTest, ReopeningASharedLedgerLoadsItsMetersAndUnpaidShares) {
    addLedger("G1", "2024-03-05", "水费", "公摊费");
    addMeterRow("G1");
    addFeeRow("G1", "01-101", "水费", true);
    addFeeRow("G1", "01-103", "水费", false);
    // A share stored with a third decimal is shown rounded to the fen.
    exec("update [物业费明细] set [应交费用]=14.005 where [门牌号]='01-103'");
    batch.selectItem(scwyf_text::kSharedRoot, "水费");
    ASSERT_TRUE(archive.preparePicker().ok);
    EXPECT_EQ(archive.pickerGroupCaption(), "公表抄表档案");
    ASSERT_TRUE(archive.openPicked());
    ASSERT_EQ(ADODS_tmpgtf(dm())->recordCount(), 1);
    EXPECT_EQ(ADODS_tmpgtf(dm())->value(0, QStringLiteral("公表名称")).toString(), "总水表");
    EXPECT_DOUBLE_EQ(ADODS_tmpgtf(dm())->value(0, QStringLiteral("应交费用")).toDouble(), 28);
    // Of the two shares only the unpaid one is loaded. Its stored 应交费用 becomes 分摊金额 in this table.
    ASSERT_EQ(ADODS_tmpgtfmx(dm())->recordCount(), 1);
    EXPECT_EQ(ADODS_tmpgtfmx(dm())->value(0, QStringLiteral("门牌号")).toString(), "01-103");
    EXPECT_DOUBLE_EQ(ADODS_tmpgtfmx(dm())->value(0, QStringLiteral("分摊金额")).toDouble(), 14.01);
    EXPECT_EQ(batch.ledgerName(), "G1");
    EXPECT_FALSE(archive.rowSaveEnabled());
    // The single-row save refuses a shared ledger by itself and does not depend on the button
    // being disabled.
    EXPECT_FALSE(archive.saveCurrentRow().ok);
}

TEST_F(LedgerTest, MeteredRowSaveMovesTheCurrentReading) {
    addLedger("W1", "2024-03-05", "水费", "物业费");
    addFeeRow("W1", "01-101", "水费", false);
    addFeeRow("W1", "01-103", "水费", false);
    // Only 01-101 has a current reading beforehand, so the saves below must update one record and
    // create the other; the final count of 2 covers both.
    exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','02',110)");
    batch.selectItem(scwyf_text::kFeeRoot, "水费");
    ASSERT_TRUE(archive.preparePicker().ok);
    ASSERT_TRUE(archive.openPicked());
    Dataset* work = ADODS_tmpwyfyb(dm());
    ASSERT_EQ(work->recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        work->moveTo(row);
        work->edit();
        // Usage is 120.5 − 100 = 20.5. The row's own price of 1.5 applies, not the item's 2.8,
        // which would give 57.40.
        work->setField(QStringLiteral("本次读数"), 120.5);  // the rows were saved at 1.500 a unit
        work->post();
        EXPECT_TRUE(archive.saveCurrentRow().ok);
    }
    // usage 20.50 × 1.500 = 30.75
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [本次用量]=20.5 and [应交费用]=30.75").toLongLong(), 2);
    EXPECT_DOUBLE_EQ(scalar("select [当前表读数] from [费项当前读数] where [门牌号]='01-101'").toDouble(), 120.5);
    EXPECT_DOUBLE_EQ(scalar("select [当前表读数] from [费项当前读数] where [门牌号]='01-103'").toDouble(), 120.5);
    EXPECT_EQ(scalar("select count(*) from [费项当前读数]").toLongLong(), 2);
}

// "保存本条记录修改" and "保存" store one row alike: the working values rounded first (units and
// readings to 2 decimals, the price to 3), the amount recomputed from the rounded values.
TEST_F(LedgerTest, SingleRowSaveRoundsLikeTheBatchSave) {
    // Both cases are chosen so that skipping the rounding changes the amount: 10.125 × 2 would
    // give 20.25 instead of 20.26, and 12 × 0.0625 would give 0.75 instead of 0.76. The reading
    // 112 less the seeded 100 makes the usage of 12.
    const struct {
        const char* item;
        const char* field;
        const char* typed;
        const char* price;
        double usage, amount;
    } cases[] = {
        {"物业管理费", "计费单位", "10.125", "2", 10.13, 20.26},  // 10.13 x 1 x 2
        {"水费", "本次读数", "112", "0.0625", 12, 0.76},           // 12 x 0.063
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        reopenFreshLedger(c.item, {"01-101"});
        Dataset* work = batch.workingDataset();
        ASSERT_EQ(work->recordCount(), 1);
        work->edit();
        work->setField(QString::fromUtf8(c.field), QString::fromUtf8(c.typed));
        work->setField(QStringLiteral("单价"), QString::fromUtf8(c.price));
        work->post();
        // scalar() yields the first column, so this query is used to check the usage; the amount
        // has its own query.
        const char* stored = "select [本次用量],[应交费用] from [物业费明细] where [档案名称]='L1'";
        ASSERT_TRUE(archive.saveCurrentRow().ok);
        EXPECT_DOUBLE_EQ(scalar(stored).toDouble(), c.usage);
        EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [档案名称]='L1'").toDouble(), c.amount);
        EXPECT_DOUBLE_EQ(work->field(QStringLiteral("应交费用")).toDouble(), c.amount);
        // Saving the whole batch over the row just saved must change nothing, which shows that
        // both paths round alike.
        ASSERT_TRUE(batch.save().ok);
        EXPECT_DOUBLE_EQ(scalar(stored).toDouble(), c.usage);
        EXPECT_DOUBLE_EQ(scalar("select [应交费用] from [物业费明细] where [档案名称]='L1'").toDouble(), c.amount);
    }
}

// Re-saving an older ledger after a later batch of the same house or meter was saved leaves the
// current reading where the later batch put it; a house or meter the later batch did not read
// still moves. Both saves of a reopened per-house ledger, and the shared-meter save, keep this.
TEST_F(LedgerTest, ResavingAnOlderLedgerLeavesLaterReadingsAlone) {
    addLedger("W1", "2024-03-05", "水费", "物业费");
    addFeeRow("W1", "01-101", "水费", false);
    addFeeRow("W1", "01-103", "水费", false);
    addLedger("W2", "2024-03-05", "水费", "物业费");
    addFeeRow("W2", "01-101", "水费", false);
    addLedger("F2", "2024-03-05", "水费", "公摊费");  // a later shared batch of the item bills no house reading
    addFeeRow("F2", "01-103", "水费", false);
    // 140 stands for the reading that the later ledger W2 left behind; a save of W1 must not pull
    // it back.
    exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','02',140)");
    exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-103','02',110)");
    auto readingOf = [&](const char* house) {
        return scalar("select [当前表读数] from [费项当前读数] where [门牌号]=:m", {{"m", QString::fromUtf8(house)}})
            .toDouble();
    };
    batch.selectItem(scwyf_text::kFeeRoot, "水费");
    reopen("W1");
    for (const char* house : {"01-101", "01-103"}) {
        typeFor(house, "本次读数", QStringLiteral("125"));
        // Stores the row that typeFor() has just made current.
        ASSERT_TRUE(archive.saveCurrentRow().ok);
    }
    EXPECT_DOUBLE_EQ(readingOf("01-101"), 140);
    // F2 also holds a row for 01-103, but it is a shared ledger and so does not block the move
    // from 110 to 125.
    EXPECT_DOUBLE_EQ(readingOf("01-103"), 125);
    typeFor("01-103", "本次读数", QStringLiteral("126"));
    ASSERT_TRUE(batch.save().ok);
    EXPECT_DOUBLE_EQ(readingOf("01-101"), 140);
    EXPECT_DOUBLE_EQ(readingOf("01-103"), 126);
    // The row of 01-101 does keep its corrected 125 in W1; only the house's current reading is
    // left alone. 01-103 is at 126 by now, hence the count of 1.
    EXPECT_EQ(scalar("select count(*) from [物业费明细] where [档案名称]='W1' and [本次读数]=125").toLongLong(), 1);
    // The latest ledger moves its readings.
    reopen("W2");
    typeFor("01-101", "本次读数", QStringLiteral("150"));
    ASSERT_TRUE(batch.save().ok);
    EXPECT_DOUBLE_EQ(readingOf("01-101"), 150);

    // The meter starts at 11, the closing reading that addMeterRow() gives to both G1 and G2.
    exec("insert into [公表信息] ([公表编号],[费用名称],[公表读数]) values('总水表','水费',11)");
    addLedger("G1", "2024-03-05", "水费", "公摊费");
    addMeterRow("G1");
    addLedger("G2", "2024-03-05", "水费", "公摊费");
    addMeterRow("G2");
    batch.selectItem(scwyf_text::kSharedRoot, "水费");
    reopen("G1");
    ADODS_tmpgtf(dm())->edit();
    ADODS_tmpgtf(dm())->setField(QStringLiteral("本次读数"), QStringLiteral("50"));
    ADODS_tmpgtf(dm())->post();
    ASSERT_TRUE(batch.save().ok);
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='总水表'").toDouble(), 11);
    // The older ledger's own meter row takes the new reading although the meter itself stays at
    // 11.
    EXPECT_DOUBLE_EQ(scalar("select [本次读数] from [物业公摊费] where [档案名称]='G1'").toDouble(), 50);
    reopen("G2");
    ADODS_tmpgtf(dm())->edit();
    ADODS_tmpgtf(dm())->setField(QStringLiteral("本次读数"), QStringLiteral("60"));
    ADODS_tmpgtf(dm())->post();
    ASSERT_TRUE(batch.save().ok);
    EXPECT_DOUBLE_EQ(scalar("select [公表读数] from [公表信息] where [公表编号]='总水表'").toDouble(), 60);
}

// A date that names no calendar day is refused by both saves of a reopened ledger; nothing is
// written and the row with the bad date becomes current.
TEST_F(LedgerTest, ImpossibleDatesAreRefusedByEverySave) {
    // A day that February lacks, an empty date, a month 13, and a valid leap day with a trailing
    // letter: the last shows that the whole text must be a date, not just its beginning.
    const struct {
        const char* item;
        const char* dateField;
        const char* typed;
    } cases[] = {
        {"物业管理费", "到期日期", "2024-02-30"},
        {"物业管理费", "交费限期", ""},
        {"水费", "本次日期", "2024-13-01"},
        {"水费", "上次日期", "2024-02-29x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.dateField << " " << c.typed);
        reopenFreshLedger(c.item, {"01-101", "01-103"});
        Dataset* work = batch.workingDataset();
        ASSERT_EQ(work->recordCount(), 2);
        work->moveTo(1);
        work->edit();
        work->setField(QString::fromUtf8(c.dateField), QString::fromUtf8(c.typed));
        // A valid change in the same row, so a partial write would show up as a price other than
        // 1.5.
        work->setField(QStringLiteral("单价"), QStringLiteral("9"));
        work->post();
        // The cursor is moved off the bad row on purpose; finding it at index 1 after the save
        // proves that the save moved it there.
        work->moveTo(0);
        const Outcome batchSave = batch.save();
        EXPECT_FALSE(batchSave.ok);
        EXPECT_EQ(batchSave.message, "请输入正确的日期！");
        EXPECT_EQ(batchSave.icon, MessageIcon::Error);
        EXPECT_EQ(work->currentIndex(), 1);
        // Depends on the batch save having made the bad row current, since this save looks at the
        // current row.
        const Outcome rowSave = archive.saveCurrentRow();
        EXPECT_FALSE(rowSave.ok);
        EXPECT_EQ(rowSave.message, "请输入正确的日期！");
        // Counts rows that still hold all their seeded values; both must match, the good row
        // included.
        EXPECT_EQ(scalar("select count(*) from [物业费明细] where [单位价格]=1.5 and [应交费用]=10 and"
                         " [上次日期]='2024-03-01' and [本次日期]='2024-03-31' and [交费限期]='2024-04-10'")
                      .toLongLong(),
                  2);
        // No reading was seeded, so an empty table shows that neither refused save created one.
        EXPECT_EQ(count("费项当前读数"), 0);
    }
}

}  // namespace

namespace {

// The three fee sheets print even for an empty working table: title, operator, column headers
// and the row count 0.
TEST_F(LedgerTest, FeeSheetsOfEmptyWorkingTablesPrintHeadersOnly) {
    registerBillingReports();  // the sheets are made by name, as the batch window makes them
    const struct {
        const char* form;
        Dataset* rows;
        const char* title;
        const char* lastColumn;
    } sheets[] = {
        {"TwyfwbreportForm", ADODS_tmpwyfwb(dm()), "基本物业费单据", "应交费用"},
        {"TwyfybreportForm", ADODS_tmpwyfyb(dm()), "仪表物业费单据", "表编号"},
        {"TwyfgtfreportForm", ADODS_tmpgtf(dm()), "公表抄表单据", "公表名称"},
    };
    for (const auto& s : sheets) {
        // No ledger is opened in this test, so the working tables have to be opened here before
        // they can be counted and printed.
        s.rows->open();
        std::unique_ptr<report::ReportForm> form = report::makeReportForm(QString::fromUtf8(s.form));
        ASSERT_TRUE(form) << s.form;
        form->setDataset(s.rows);
        // The key is the printed label including its colon, and the value is appended to it, as in
        // the expected text 操作员：王会计.
        form->setCaptionValue(QStringLiteral("打印日期："), "2024-03-05");
        form->setCaptionValue(QStringLiteral("操作员："), "王会计");
        form->setCaptionValue(report::kRecordCountKey, QString::number(s.rows->recordCount()));
        const report::RenderedReport r = form->render();
        // An empty table still yields one page, which the loop below needs when it takes the first
        // page.
        ASSERT_EQ(r.pageCount(), 1);
        QStringList texts;
        for (const report::DrawItem& item : r.pages.front())
            if (item.kind == report::DrawItem::Kind::Text) texts << item.text;
        // contains() on a string list compares whole entries, so each title, header or caption
        // must be drawn as a single text item.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(s.title))) << s.form;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(s.lastColumn))) << s.form;
        EXPECT_TRUE(texts.contains("记录数：0")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("操作员：王会计")) << s.form;
        EXPECT_EQ(r.rowCount, 0);
    }
}

}  // namespace
