// "导入读数" of a metered batch: a sheet matched to the working rows by the captions of its
// header; rows that match no house, readings that are not numbers and readings the checks
// find are listed, and nothing is typed in until the operator agrees.
#include "billing/abnormal_readings.h"
#include "billing/billing_datasets.h"
#include "billing/reading_import.h"

#include "metered_form_fixture.h"
#include "storage/dataset.h"

#include <QPushButton>

namespace {

class ReadingImportTest : public MeteredFormTest {
protected:
    void SetUp() override {
        MeteredFormTest::SetUp();
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','003',500)");
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-103','003',80)");
        chooseMeteredItem();
        form.generate();
        form.setSheetReader([this](const QString&, reading_import::SheetRows* rows, QString*) {
            *rows = sheet;
            return true;
        });
    }
    double reading(const char* house) {
        Dataset* ds = ADODS_tmpwyfyb(dm());
        for (int i = 0; i < ds->recordCount(); ++i)
            if (ds->value(i, QStringLiteral("门牌号")).toString() == QString::fromUtf8(house))
                return ds->value(i, QStringLiteral("本次读数")).toDouble();
        return -1;
    }

    reading_import::SheetRows sheet;
};

TEST_F(ReadingImportTest, ProblemsAreListedAndTheGoodReadingsTakenOnlyOnOk) {
    // Columns in any order, found by their captions; 业主姓名 is ignored.
    sheet = {{QStringLiteral("本次读数"), QStringLiteral("业主姓名"), QStringLiteral(" 门牌号 ")},
             {QStringLiteral("512.5"), QStringLiteral("张三"), QStringLiteral("01-101")},
             {QStringLiteral("70"), QStringLiteral("王五"), QStringLiteral("01-103")},  // lower than 80
             {QStringLiteral("9"), QString(), QStringLiteral("09-999")},
             {QStringLiteral("abc"), QString(), QStringLiteral("01-101")},
             {QString(), QString(), QString()}};
    EXPECT_FALSE(form.button(QStringLiteral("导入读数"))->isHidden());
    EXPECT_FALSE(form.button(QStringLiteral("下载模板"))->isHidden());
    answer = false;  // Cancel: nothing is typed in
    form.importReadingsFrom(QStringLiteral("抄表.xlsx"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("从表格中读到 1 户的本次读数。\n\n下列 3 行有问题：\n"
                                            "第 3 行 01-103：本次读数小于上次读数，不填入\n"
                                            "第 4 行 09-999：本批没有这户（或这个表编号）\n"
                                            "第 5 行 01-101：本次读数“abc”不是数字\n\n"
                                            "把这些读数填入“本次读数”吗？（保存前仍可修改）"));
    EXPECT_DOUBLE_EQ(reading("01-101"), 500);
    EXPECT_DOUBLE_EQ(reading("01-103"), 80);

    answer = true;
    form.importReadingsFrom(QStringLiteral("抄表.xlsx"));
    EXPECT_DOUBLE_EQ(reading("01-101"), 512.5);
    EXPECT_DOUBLE_EQ(reading("01-103"), 80);  // the lower reading was not taken
    EXPECT_DOUBLE_EQ(ADODS_tmpwyfyb(dm())->value(0, QStringLiteral("本次用量")).toDouble(), 12.5);
    EXPECT_EQ(count("物业费明细"), 0);  // only the working rows change until the batch is saved
}

TEST_F(ReadingImportTest, ASheetWithoutTheNeededCaptionsIsRefused) {
    sheet = {{QStringLiteral("编号"), QStringLiteral("数量")}, {QStringLiteral("01-101"), QStringLiteral("600")}};
    form.importReadingsFrom(QStringLiteral("抄表.xlsx"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("此文件没有表头行，无法确定各列的内容。\n请在数据上方加一行表头：门牌号、本次读数")))
        << shown.first().toStdString();
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("没有可以填入的读数。")));
    EXPECT_DOUBLE_EQ(reading("01-101"), 500);
}

// A title row above the header and the captions an office writes (房号, 本月读数, 表号) are found
// as in the house and owner lists; the rows are numbered as the spreadsheet numbers them.
TEST_F(ReadingImportTest, ATitleRowAndTheUsualCaptionsAreFollowed) {
    const reading_import::SheetRows titled = {
        {QStringLiteral("二〇二四年二月 水表读数"), QString(), QString()},
        {QStringLiteral("本月读数"), QStringLiteral("表号"), QStringLiteral("房号")},
        {QStringLiteral("512.5"), QStringLiteral("01-101_003"), QStringLiteral("01-101")},
        {QStringLiteral("7"), QString(), QStringLiteral("09-999")}};
    const reading_import::Found found = reading_import::match(titled, *ADODS_tmpwyfyb(dm()));
    ASSERT_EQ(found.readings.size(), 1u);
    EXPECT_EQ(found.readings.front().sheetRow, 3);
    EXPECT_EQ(found.readings.front().house, QStringLiteral("01-101"));
    EXPECT_EQ(found.readings.front().meter, QStringLiteral("01-101_003"));
    EXPECT_EQ(found.readings.front().text, QStringLiteral("512.50"));
    ASSERT_EQ(found.problems.size(), 1u);
    EXPECT_EQ(found.problems.front().sheetRow, 4);
    EXPECT_EQ(found.problems.front().reason, QStringLiteral("本批没有这户（或这个表编号）"));

    // A caption given twice is refused before any row is read.
    const reading_import::Found halfHeader = reading_import::match(
        {{QStringLiteral("门牌号"), QStringLiteral("本次读数"), QStringLiteral("本次读数")}}, *ADODS_tmpwyfyb(dm()));
    ASSERT_EQ(halfHeader.problems.size(), 1u);
    EXPECT_EQ(halfHeader.problems.front().reason, QStringLiteral("表头中第2列和第3列都是“本次读数”，请删除其中一列后重新导入！"));
}

TEST_F(ReadingImportTest, AMeterNumberGivenMustBeTheHousesMeter) {
    Dataset* ds = ADODS_tmpwyfyb(dm());
    const reading_import::SheetRows byMeter = {
        {QStringLiteral("门牌号"), QStringLiteral("表编号"), QStringLiteral("本次读数")},
        {QStringLiteral("01-101"), QStringLiteral("01-101_003"), QStringLiteral("501")},
        {QStringLiteral("01-101"), QStringLiteral("01-101_009"), QStringLiteral("501")}};
    const reading_import::Found found = reading_import::match(byMeter, *ds);
    ASSERT_EQ(found.readings.size(), 1u);
    EXPECT_EQ(found.readings.front().meter, QStringLiteral("01-101_003"));
    ASSERT_EQ(found.problems.size(), 1u);
    EXPECT_EQ(found.problems.front().sheetRow, 3);
}

}  // namespace
