// The reading sheet of a metered batch goes out with "下载模板" and comes back with "导入读数"
// through the program's own workbook reader: the houses in batch order with their last
// readings, the readings filled in read back into 本次读数.
#include "app/workbook_texts.h"

#include "billing/billing_datasets.h"
#include "billing/metered_form_fixture.h"
#include "storage/dataset.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ReadingSheetTest : public MeteredFormTest {
protected:
    void SetUp() override {
        MeteredFormTest::SetUp();
        exec("insert into [费项当前读数] ([门牌号],[费项编号],[当前表读数]) values('01-101','003',500)");
        form.setSheetReader(readWorkbookTexts);
        chooseMeteredItem();
    }
};

TEST_F(ReadingSheetTest, TheTemplateGoesOutWithTheLastReadingsAndComesBackAsTyped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("抄表.xlsx"));
    form.generate();
    Dataset* ds = ADODS_tmpwyfyb(dm());
    ASSERT_EQ(ds->recordCount(), 2);
    ASSERT_TRUE(form.writeTemplateTo(path));

    reading_import::SheetRows rows;
    QString error;
    ASSERT_TRUE(readWorkbookTexts(path, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], reading_import::kTemplateColumns);
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("01-101"), QStringLiteral("01-101_003"), QStringLiteral("张三"),
                                    QStringLiteral("500"), QStringLiteral("500")}));
    EXPECT_EQ(rows[2].value(0), QStringLiteral("01-103"));

    // The meter reader's sheet: the same file with this month's readings (written here as the
    // template writes it, from working rows that hold them).
    ds->setValue(0, ds->fieldIndex(QStringLiteral("本次读数")), QStringLiteral("508.5"));
    ds->setValue(1, ds->fieldIndex(QStringLiteral("本次读数")), QStringLiteral("6"));
    ASSERT_TRUE(form.writeTemplateTo(path));
    form.generate();  // a fresh batch: every reading back to the last one
    EXPECT_DOUBLE_EQ(ds->value(0, QStringLiteral("本次读数")).toDouble(), 500);
    shown.clear();
    form.importReadingsFrom(path);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("从表格中读到 2 户的本次读数。"))) << shown.first().toStdString();
    EXPECT_DOUBLE_EQ(ds->value(0, QStringLiteral("本次读数")).toDouble(), 508.5);
    EXPECT_DOUBLE_EQ(ds->value(1, QStringLiteral("本次读数")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(ds->value(0, QStringLiteral("本次用量")).toDouble(), 8.5);
}

TEST_F(ReadingSheetTest, AFileThatIsNotAWorkbookIsToldAndNothingChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("读数.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    form.generate();
    form.importReadingsFrom(path);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.first().isEmpty());
    EXPECT_DOUBLE_EQ(ADODS_tmpwyfyb(dm())->value(0, QStringLiteral("本次读数")).toDouble(), 500);
}

// The two buttons, with their file dialogs answered as the operator would.
TEST_F(ReadingSheetTest, TheButtonsAskForTheFileFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("一号楼.xlsx"));
    QStringList asked;
    onDialog = [&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            asked << files->objectName();
            files->selectFile(path);
            files->setResult(QDialog::Accepted);
        }
    };
    form.generate();
    Dataset* ds = ADODS_tmpwyfyb(dm());
    ds->setValue(0, ds->fieldIndex(QStringLiteral("本次读数")), QStringLiteral("503"));
    form.button(QStringLiteral("下载模板"))->click();
    ASSERT_TRUE(QFile::exists(path));
    form.generate();
    form.button(QStringLiteral("导入读数"))->click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("readingTemplateDialog"), QStringLiteral("importReadingsDialog")}));
    EXPECT_DOUBLE_EQ(ds->value(0, QStringLiteral("本次读数")).toDouble(), 503);
}

}  // namespace
