// Export of a list: the file kind by suffix, the columns and rows shown, the text as shown.
#include "property_fixture.h"

#include "ui/list_export.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QFileDialog>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ListExportTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        seedAccounts();
        // The first remark looks like a formula to a spreadsheet; the second holds a comma and
        // double quotes, the characters that CSV has to quote.
        exec("update [房屋信息] set [备注信息]='=1+1' where [门牌号]='01-102'");
        exec("update [房屋信息] set [备注信息]='朝南, \"大\"' where [门牌号]='02-101'");
        ds = dm().ADODS_fwxx;
        ds->open();
        ASSERT_TRUE(dir.isValid());
    }
    // Gives empty bytes when the file cannot be opened, so a missing export shows up as a failed
    // content check.
    QByteArray read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

    QTemporaryDir dir;
    Dataset* ds = nullptr;
};

TEST_F(ListExportTest, CsvHoldsTheVisibleRowsAndColumnsAsShown) {
    // The filter sits on the dataset and the export has to follow it. The upper-case suffix below
    // also shows that the file kind is matched without regard to case.
    ds->setFilter(QStringLiteral("01-"), {QStringLiteral("门牌号")});  // 01-101, 01-102
    const QString path = dir.filePath("houses.CSV");
    // An empty string means success; otherwise the returned text is the reason for the refusal.
    ASSERT_EQ(exportRows(*ds, {"门牌号", "所属楼栋", "房屋面积", "备注信息"}, path), "");
    const QByteArray bytes = read(path);
    // The three bytes are the UTF-8 byte order mark. They are cut off with mid(3) before the text
    // is compared.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // The remark =1+1 comes out with a leading apostrophe, so a spreadsheet shows it as text and
    // does not calculate it.
    EXPECT_EQ(text, "门牌号,所属楼栋,房屋面积,备注信息\r\n"
                    "01-101,1号楼,85.5,房备注\r\n"
                    "01-102,1号楼,85.5,'=1+1\r\n");

    ds->clearFilter();
    ASSERT_EQ(exportRows(*ds, {"门牌号", "备注信息"}, path), "");
    // A field with a comma or quotes is wrapped in quotes and its inner quotes are doubled, so "大"
    // becomes ""大"" inside the field.
    EXPECT_TRUE(QString::fromUtf8(read(path)).contains("02-101,\"朝南, \"\"大\"\"\"\r\n"));
}

TEST_F(ListExportTest, MoneyIsWrittenWithTwoDecimals) {
    Dataset* fees = dm().ADOQ_wyfmxmph;
    // The query takes the house number as a parameter, which is set before the dataset is opened.
    fees->setParam("mph", "01-101");
    fees->open();
    const QString path = dir.filePath("fees.csv");
    ASSERT_EQ(exportRows(*fees, {"费项名称", "应交费用"}, path), "");
    EXPECT_EQ(QString::fromUtf8(read(path).mid(3)), "费项名称,应交费用\r\n水费,12.50\r\n");
}

TEST_F(ListExportTest, XlsxIsAWorkbook) {
    const QString path = dir.filePath("houses.xlsx");
    // Excel does not allow square brackets in a sheet name, so the export has to cope with this
    // title and still succeed.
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
        // Masks out the group and other bits; an empty result means that nobody but the owner can
        // read or write the file.
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
    }
}

TEST_F(ListExportTest, RefusalsWriteNothing) {
    EXPECT_EQ(exportRows(*ds, {"门牌号"}, dir.filePath("houses.txt")), "导出文件的扩展名应为 .xlsx 或 .csv！");
    EXPECT_EQ(exportRows(*ds, {"无此列"}, dir.filePath("houses.csv")), "列表中没有“无此列”列！");
    // A missing folder is named as such.
    for (const char* name : {"missing/houses.xlsx", "missing/houses.csv"}) {
        const QString said = exportRows(*ds, {"门牌号"}, dir.filePath(name));
        EXPECT_TRUE(said.contains("文件夹不存在")) << said.toStdString();
    }
    // Hidden files are listed too, so a temporary file left behind by a refused export would be
    // noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(exportFormatFor("a.XLSX"), ExportFormat::Xlsx);
    EXPECT_EQ(exportFormatFor("a.csv"), ExportFormat::Csv);
    EXPECT_EQ(exportFormatFor("a"), ExportFormat::Unknown);
}

TEST_F(ListExportTest, GridExportAsksForTheFileAndWritesTheColumnsShown) {
    ui::StripedGrid grid;
    grid.setDataset(ds);
    // With these columns hidden, 门牌号 and 房屋面积 remain, which is the header expected at the end.
    grid.setHiddenColumns({"所属楼栋", "所属小区", "所属单元", "所属楼层", "房屋户型", "房屋朝向", "使用面积",
                           "当前状态", "备注信息"});
    QStringList shown;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) {
        shown << text;
        return true;
    });
    const QString path = dir.filePath("grid.csv");
    // Takes the place of running the dialog: it picks the path and accepts. The cast to a
    // reference throws if some other dialog is opened.
    ui::setModalHandler([&](QDialog& d) {
        auto& files = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
        files.selectFile(path);
        return int(QDialog::Accepted);
    });
    exportGridRows(nullptr, grid, "房屋信息");
    // Both handlers capture local variables by reference, so they are removed before those
    // variables go out of scope.
    ui::setModalHandler({});
    ui::setMessageHandler({});
    // No filter is set here, so the count covers all houses of the dataset.
    EXPECT_EQ(shown, QStringList{"导出完成，共导出 4 条记录！"});
    const QByteArray bytes = read(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes.mid(3)).startsWith("门牌号,房屋面积\r\n01-101,85.5\r\n"))
        << QString::fromUtf8(bytes.mid(3)).toStdString();
}

}  // namespace
