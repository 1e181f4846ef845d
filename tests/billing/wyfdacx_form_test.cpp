// The ledger page and picker: refusals, the delete question, captions and opening a ledger.
#include "billing/billing_datasets.h"
#include "billing/fee_batch.h"
#include "billing/ledger_archive_window.h"
#include "billing_fixture.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>

namespace {

// Exercises the two ways back to a saved ledger: the history page, which lists and deletes
// ledgers, and the picker, which loads one into the batch for correction. Both work on the
// fixture's batch and take the chosen item from it, so they refuse until selectItem has run. The
// data is one ledger, A1, with an unpaid and a paid row, and that split decides the results:
// deleting spares the paid row, and opening brings back the unpaid one alone.
class LedgerFormTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        addItem("01", "物业管理费", "按房屋面积", 1.5, 1);
        exec("insert into [物业费档案] ([档案名称],[建档日期],[建档人],[费项名称],[费项类别]) values"
             "('A1','2024-03-05','王会计','物业管理费','物业费')");
        TestData data(conn());
        // Amounts are units times price: 85.5 × 1.5 is 128.25 and 89.46 × 1.5 is 134.19.
        data.fee("01-101", "物业管理费").units(85.5).cycle(1).price(1.5).amount("128.25").ledger("A1").paid(false);
        data.fee("01-103", "物业管理费").units(89.46).cycle(1).price(1.5).amount("134.19").ledger("A1").paid(true);
        data.build();
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool question) {
            messages << text;
            // Only questions take the preset answer; plain messages are always acknowledged.
            return question ? answer : true;
        });
        batch.prepare();
    }
    void TearDown() override {
        ui::setMessageHandler({});
        BillingTest::TearDown();
    }

    QStringList messages;
    bool answer = true;
    // Built before SetUp writes the data, so prepare() has to follow separately.
    FeeBatch batch{dm()};
};

TEST_F(LedgerFormTest, PageQueriesAndDeletesAfterTheQuestion) {
    LedgerHistoryPage page(batch);
    page.reset();
    EXPECT_EQ(page.fromBox()->dateText(), "2024-03-05");
    page.query();
    EXPECT_EQ(messages, QStringList({"请选择物业费项！"}));
    messages.clear();

    batch.selectItem(scwyf_text::kFeeRoot, "物业管理费");
    page.treeClicked(false);
    EXPECT_EQ(page.logic().ledgers()->recordCount(), 1);
    // In Fatal mode a breach of the model contract aborts the run.
    QAbstractItemModelTester tester(page.detailGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.detailGrid()->dataset()->recordCount(), 2);

    answer = false;
    page.remove();
    EXPECT_EQ(messages, QStringList({"此档案所包含的费用明细将一起删除，确定删除吗？"}));
    EXPECT_EQ(count("物业费档案"), 1);
    answer = true;
    page.remove();
    // The ledger record goes even though one of its rows is paid and stays.
    EXPECT_EQ(count("物业费档案"), 0);
    EXPECT_EQ(count("物业费明细"), 1);  // the paid row
    EXPECT_EQ(page.logic().ledgers()->recordCount(), 0);
    messages.clear();
    page.remove();  // empty list: nothing is asked
    EXPECT_TRUE(messages.isEmpty());

    page.treeClicked(true);
    EXPECT_EQ(page.logic().ledgers()->recordCount(), 0);
}

TEST_F(LedgerFormTest, PickerCaptionsAndOpening) {
    LedgerArchive archive(batch);
    TwyfdacxForm picker(archive);
    EXPECT_EQ(picker.setup().message, "请选择物业费项！");
    batch.selectItem(scwyf_text::kFeeRoot, "物业管理费");
    ASSERT_TRUE(picker.setup().ok);
    EXPECT_EQ(picker.windowTitle(), "物业管理费明细帐档案");
    EXPECT_EQ(picker.listGroup()->title(), "物业费档案");
    EXPECT_EQ(picker.toBox()->dateText(), "2024-03-05");
    QAbstractItemModelTester tester(picker.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    picker.openLedger();
    EXPECT_TRUE(picker.opened());
    EXPECT_EQ(ADODS_tmpwyfwb(dm())->recordCount(), 1);
    EXPECT_EQ(batch.ledgerName(), "A1");
    EXPECT_TRUE(archive.rowSaveEnabled());

    // No ledgers in the chosen range: "打开" does nothing.
    ASSERT_TRUE(picker.setup().ok);
    // January ends before the ledger's date of 2024-03-05, so the query finds nothing to open.
    picker.fromBox()->setDate(QDate(2024, 1, 1));
    picker.toBox()->setDate(QDate(2024, 1, 31));
    picker.query();
    picker.openLedger();
    EXPECT_FALSE(picker.opened());
}

}  // namespace
