// Export of a list: the file kind by suffix, the columns and rows shown, the text as shown.
#include "property_fixture.h"

#include "estate/estate_datasets.h"
#include "register/register_datasets.h"
#include "sheets/workbook_reader.h"
#include "ui/list_export.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QFileDialog>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Fixture that opens the house list and gives each test a temporary folder to export into. Two
// houses get notes that are awkward in CSV: one begins like a formula, the other holds a comma and
// quotes.
class ListExportTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        seedAccounts();
        // A note that a spreadsheet would calculate if it were written as it stands.
        exec("update [房屋信息] set [备注信息]='=1+1' where [门牌号]='01-102'");
        exec("update [房屋信息] set [备注信息]='朝南, \"大\"' where [门牌号]='02-101'");
        // Borrowed from the data module and not deleted here. The tests set filters on this same
        // object.
        ds = ADODS_fwxx(dm());
        ds->open();
        ASSERT_TRUE(dir.isValid());
    }
    // Gives empty bytes when the file cannot be opened, so a missing export fails at the
    // comparison of its contents.
    QByteArray read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

    QTemporaryDir dir;
    Dataset* ds = nullptr;
};

// Compares the file byte for byte, since quoting, line ends and the mark at the start all decide
// how a spreadsheet reads it. The upper-case suffix must be accepted as well.
TEST_F(ListExportTest, CsvHoldsTheVisibleRowsAndColumnsAsShown) {
    ds->setFilter(QStringLiteral("01-"), {QStringLiteral("门牌号")});  // 01-101, 01-102
    const QString path = dir.filePath("houses.CSV");
    // The return value is the error text; empty means the file was written.
    ASSERT_EQ(exportRows(*ds, {"门牌号", "所属楼栋", "房屋面积", "备注信息"}, path), "");
    const QByteArray bytes = read(path);
    // The three-byte UTF-8 mark lets spreadsheet programs recognise the encoding of the Chinese
    // text. It is cut off before the comparisons.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The note =1+1 is first wrapped as ="=1+1" so that it stays text. CSV quoting then doubles
    // each inner quote and puts quotes around the whole, giving "=""=1+1""".
    EXPECT_EQ(text, "门牌号,所属楼栋,房屋面积,备注信息\r\n"
                    "01-101,1号楼,85.5,房备注\r\n"
                    "01-102,1号楼,85.5,\"=\"\"=1+1\"\"\"\r\n");

    ds->clearFilter();
    // Writes over the file from the step above. A note with a comma and quotes gets plain CSV
    // quoting, without the formula wrapping.
    ASSERT_EQ(exportRows(*ds, {"门牌号", "备注信息"}, path), "");
    EXPECT_TRUE(QString::fromUtf8(read(path)).contains("02-101,\"朝南, \"\"大\"\"\"\r\n"));
}

// Texts a spreadsheet would turn into numbers or formulas (IDs, accounts, 0571 phones, 01 floors,
// a note starting with "-") come back from LibreOffice, opened with its defaults, exactly as
// they were: the CSV writes them as ="…", with no apostrophe to show.
TEST_F(ListExportTest, CsvTextsOpenInASpreadsheetAsTheyAre) {
    exec("update [房屋信息] set [身份证号]='110101198401221234',[银行帐号]='6222020200001111222',[电话]='057186012345',"
         "[所属楼层]='01',[业主备注]='-欠费待催',[进户日期]='2024-03-01' where [门牌号]='01-101'");
    Dataset* owners = ADODS_yzxx(dm());
    owners->open();
    owners->setFilter(QStringLiteral("01-101"), {QStringLiteral("门牌号")});
    // 楼层 and 备注 are the names this list uses for the house's 所属楼层 and 业主备注 set above.
    const QStringList columns{"门牌号", "身份证号", "银行帐号", "电话", "楼层", "备注", "房屋面积"};
    const QString csv = dir.filePath("owners.csv");
    ASSERT_EQ(exportRows(*owners, columns, csv), "");
    const QString text = QString::fromUtf8(read(csv).mid(3));
    // The house number stands as it is, while the long ID is wrapped as a formula that yields
    // text.
    EXPECT_TRUE(text.contains("01-101,\"=\"\"110101198401221234\"\"\",")) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\''));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The checks of the file's text have already run by here; what is skipped is the round trip
    // through the real program.
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    QProcess p;
    // A profile inside the temporary folder keeps this run apart from the user's settings and from
    // an instance that may be open.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("lo-profile"), "--headless",
                      "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx", "--outdir", dir.filePath("lo"), csv});
    ASSERT_TRUE(p.waitForFinished(180000));
    const XlsReadResult back = readWorkbook(dir.filePath("lo/owners.xlsx"));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    const QStringList expected{"01-101", "110101198401221234", "6222020200001111222", "057186012345", "01", "-欠费待催"};
    for (int c = 0; c < expected.size(); ++c) {
        SCOPED_TRACE(columns.at(c).toStdString());
        // Row 1 is the header and cells count from 1. The kind is checked as well as the text,
        // since a number cell could show the same digits.
        EXPECT_EQ(back.sheet.cell(2, c + 1).kind, XlsCell::Kind::Text);
        EXPECT_EQ(back.sheet.cell(2, c + 1).text(), expected.at(c));
    }
    EXPECT_TRUE(back.sheet.cell(2, 7).isNumber());  // the area stays a number
}

// In a workbook, dates are date cells shown as yyyy-mm-dd.
TEST_F(ListExportTest, XlsxDatesAreDateCells) {
    exec("update [房屋信息] set [进户日期]='2024-03-01' where [门牌号]='01-101'");
    Dataset* owners = ADODS_yzxx(dm());
    owners->open();
    owners->setFilter(QStringLiteral("01-101"), {QStringLiteral("门牌号")});
    const QString path = dir.filePath("dates.xlsx");
    ASSERT_EQ(exportRows(*owners, {"门牌号", "进户日期"}, path), "");
    const XlsReadResult back = readWorkbook(path);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // The cell must be a real date; a text that merely looks like one would pass the second check
    // but not this one.
    EXPECT_EQ(back.sheet.cell(2, 2).kind, XlsCell::Kind::Date);
    EXPECT_EQ(back.sheet.cell(2, 2).text(), "2024-03-01");
}

TEST_F(ListExportTest, MoneyIsWrittenWithTwoDecimals) {
    Dataset* fees = ADOQ_wyfmxmph(dm());
    // The query lists the fees of one house, so the house number has to be set before it is
    // opened.
    fees->setParam("mph", "01-101");
    fees->open();
    const QString path = dir.filePath("fees.csv");
    ASSERT_EQ(exportRows(*fees, {"费项名称", "应交费用"}, path), "");
    // An amount of 12.5 is written as 12.50.
    EXPECT_EQ(QString::fromUtf8(read(path).mid(3)), "费项名称,应交费用\r\n水费,12.50\r\n");
}

TEST_F(ListExportTest, XlsxIsAWorkbook) {
    const QString path = dir.filePath("houses.xlsx");
    // The sheet title contains square brackets, which Excel does not allow in sheet names; the
    // export must still succeed.
    ASSERT_EQ(exportRows(*ds, {"门牌号", "所属小区", "房屋面积"}, path, "房屋[信息]"), "");
    const QByteArray bytes = read(path);
    EXPECT_TRUE(bytes.startsWith("PK"));  // a zip package
    EXPECT_GT(bytes.size(), 1000);
    // Only the finished file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"houses.xlsx"});
}

TEST_F(ListExportTest, ExportedListsAreForTheirOwnerOnly) {
    for (const char* name : {"owners.csv", "owners.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_EQ(exportRows(*ds, {"门牌号", "备注信息"}, path), "");
        // Masks out the group and other bits and expects none of them set. Both suffixes are
        // tried, as the owner list holds personal data in either format.
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
    }
}

// Each refusal gives a text that names the cause, and after all of them the folder must still be
// empty, including hidden files.
TEST_F(ListExportTest, RefusalsWriteNothing) {
    EXPECT_EQ(exportRows(*ds, {"门牌号"}, dir.filePath("houses.txt")), "导出文件的扩展名应为 .xlsx 或 .csv！");
    EXPECT_EQ(exportRows(*ds, {"无此列"}, dir.filePath("houses.csv")), "列表中没有“无此列”列！");
    // A missing folder is named as such.
    for (const char* name : {"missing/houses.xlsx", "missing/houses.csv"}) {
        const QString said = exportRows(*ds, {"门牌号"}, dir.filePath(name));
        EXPECT_TRUE(said.contains("文件夹不存在")) << said.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The suffix is compared without regard to case, and a name without one has no format.
    EXPECT_EQ(exportFormatFor("a.XLSX"), ExportFormat::Xlsx);
    EXPECT_EQ(exportFormatFor("a.csv"), ExportFormat::Csv);
    EXPECT_EQ(exportFormatFor("a"), ExportFormat::Unknown);
}

TEST_F(ListExportTest, GridExportAsksForTheFileAndWritesTheColumnsShown) {
    ui::StripedGrid grid;
    grid.setDataset(ds);
    // Nine columns are hidden, which leaves the house number and the area, and these two make up
    // the header line expected below.
    grid.setHiddenColumns({"所属楼栋", "所属小区", "所属单元", "所属楼层", "房屋户型", "房屋朝向", "使用面积",
                           "当前状态", "备注信息"});
    QStringList shown;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) {
        shown << text;
        return true;
    });
    const QString path = dir.filePath("grid.csv");
    ui::setModalHandler([&](QDialog& d) {
        // The cast to a reference throws if another kind of dialog comes up, so the test cannot go
        // on with the wrong one.
        auto& files = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
        files.selectFile(path);
        return int(QDialog::Accepted);
    });
    exportGridRows(nullptr, grid, "房屋信息");
    // The handlers refer to locals of this test and the fixture has no TearDown that removes them,
    // so they are taken out here.
    ui::setModalHandler({});
    ui::setMessageHandler({});
    // Without a filter, all four houses of the register are exported and counted.
    EXPECT_EQ(shown, QStringList{"导出完成，共导出 4 条记录！"});
    const QByteArray bytes = read(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes.mid(3)).startsWith("门牌号,房屋面积\r\n01-101,85.5\r\n"))
        << QString::fromUtf8(bytes.mid(3)).toStdString();
}

}  // namespace
