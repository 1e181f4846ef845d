// House and owner list imports from .xls workbooks written by python3-xlwt at test time.
#include "property_fixture.h"

#include "common/dates.h"
#include "register/drfwxx.h"
#include "register/dryzxx.h"
#include "register/fcsz.h"
#include "register/list_import.h"
#include "register/xls_reader.h"
#include "storage/errors.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QPushButton>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

namespace {

// Writes rows to an .xls file: null is an empty cell, {"date": "yyyy-mm-dd"} a date cell.
const char* kWriter = R"PY(
import sys, json, datetime, xlwt
rows = json.load(open(sys.argv[2], encoding='utf-8'))
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('sheet1')
dates = xlwt.easyxf(num_format_str='yyyy-mm-dd')
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, dict):
            sheet.write(r, c, datetime.datetime.strptime(v['date'], '%Y-%m-%d'), dates)
        else:
            sheet.write(r, c, v)
book.save(sys.argv[1])
)PY";

bool xlwtAvailable() {
    static const bool available = [] {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlwt")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return available;
}

QJsonValue date(const char* text) { return QJsonObject{{QStringLiteral("date"), QString::fromUtf8(text)}}; }

const QJsonArray kHouseHeader{"门牌号", "房屋户型", "房屋朝向", "所属单元", "所属楼层", "房屋面积", "使用面积"};
const QJsonArray kOwnerHeader{"门牌号", "业主名称", "电话", "手机",   "身份证号", "进户日期",
                              "合同编号", "合同金额", "合同日期", "付款方式", "银行帐号", "帐号姓名"};

class ListImportTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        if (!xlwtAvailable()) GTEST_SKIP() << "python3-xlwt is not installed";
        seedRegister();
        dm().ADODS_fwxx->open();
    }
    void TearDown() override { setTodayForTesting(QDate()); }

    QString workbook(const QJsonArray& rows) {
        const QString json = dir.filePath(QStringLiteral("rows%1.json").arg(++files));
        QFile f(json);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(rows).toJson());
        f.close();
        const QString xls = dir.filePath(QStringLiteral("list%1.xls").arg(files));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kWriter), xls, json});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return xls;
    }
    QString garbage(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("bad%1.xls").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QVariant house(const QString& mph, const char* field) {
        return scalar(QStringLiteral("select [%1] from [房屋信息] where [门牌号]=:mph").arg(QString::fromUtf8(field)),
                      {{"mph", mph}});
    }
    // Every house with every column, to compare the register before and after.
    QString registerDump() {
        Statement st(conn(), QStringLiteral("select * from [房屋信息] order by [门牌号]"));
        QStringList out;
        while (st.step()) {
            QStringList row;
            for (int c = 0; c < st.columnCount(); ++c) row << st.value(c).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }

    QTemporaryDir dir;
    int files = 0;
    ListImport import{dm()};
};

TEST_F(ListImportTest, ReaderGivesTypedCellsOfTheFirstSheet) {
    const QString path = workbook({kHouseHeader, QJsonArray{"05-101", 101, 85.5, QJsonValue(), date("2024-03-01")}});
    const XlsReadResult read = readFirstXlsSheet(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.sheet.name, "sheet1");
    ASSERT_EQ(read.sheet.rowCount(), 2);
    EXPECT_EQ(read.sheet.cell(1, 1).text(), "门牌号");
    EXPECT_EQ(read.sheet.cell(2, 1).text(), "05-101");
    EXPECT_TRUE(read.sheet.cell(2, 2).isNumber());
    EXPECT_EQ(read.sheet.cell(2, 2).text(), "101");
    EXPECT_DOUBLE_EQ(read.sheet.cell(2, 3).value.toDouble(), 85.5);
    EXPECT_EQ(read.sheet.cell(2, 3).text(), "85.5");
    EXPECT_TRUE(read.sheet.cell(2, 4).isEmpty());
    EXPECT_EQ(read.sheet.cell(2, 5).kind, XlsCell::Kind::Date);
    EXPECT_EQ(read.sheet.cell(2, 5).text(), "2024-03-01");
    EXPECT_TRUE(read.sheet.cell(9, 9).isEmpty());  // outside the used range

    const XlsReadResult narrow = readFirstXlsSheet(path, 2);
    ASSERT_TRUE(narrow.ok);
    EXPECT_EQ(narrow.sheet.cell(2, 2).text(), "101");
    EXPECT_TRUE(narrow.sheet.cell(2, 3).isEmpty());
}

TEST_F(ListImportTest, HousesGoIntoTheChosenBuildingAndRefusedRowsAreListed) {
    const QString path = workbook({
        kHouseHeader,
        QJsonArray{"05-101", "两室一厅", "南", 1, 3, 85.5, 70},
        QJsonArray{"01-101", "三室", "北", 1, 1, 100, 90},  // already in the register
        QJsonArray{501, "一室", "东", "2", "5", "60.25", QJsonValue()},
        QJsonArray{"05-101", "一室", "东", 1, 1, 50, 40},  // twice in the list
        QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()},
        QJsonArray{QJsonValue(), "一室", "东", 1, 1, 50, 40},  // no house number
        QJsonArray{"05-103", "一室", "东", 1, 1, "大约60", 40},
    });
    const qlonglong before = rows("房屋信息");
    const QString old = house("01-101", "业主名称").toString();

    const Outcome out = import.importHouses("东苑", "2号楼", path);

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(import.importedCount(), 2);
    EXPECT_EQ(rows("房屋信息"), before + 2);
    EXPECT_EQ(house("01-101", "业主名称").toString(), old);
    ASSERT_EQ(import.problems().size(), 4);
    EXPECT_EQ(import.problems()[0].row, 3);
    EXPECT_EQ(import.problems()[0].reason, import_messages::kDuplicate);
    EXPECT_EQ(import.problems()[1].row, 5);
    EXPECT_EQ(import.problems()[1].reason, import_messages::kDuplicate);
    EXPECT_EQ(import.problems()[2].row, 7);
    EXPECT_EQ(import.problems()[2].reason, import_messages::kNoHouseNumber);
    EXPECT_EQ(import.problems()[3].row, 8);
    EXPECT_EQ(import.problems()[3].reason, "房屋面积不是有效的数字！");
    EXPECT_TRUE(out.message.startsWith(import_messages::kDone));
    EXPECT_TRUE(out.message.contains("第3行（01-101）：此门牌号已存在，请重新编号！")) << out.message.toStdString();

    EXPECT_EQ(house("05-101", "小区编号").toString(), "E1");
    EXPECT_EQ(house("05-101", "楼宇编号").toString(), "B2");
    EXPECT_EQ(house("05-101", "房屋户型").toString(), "两室一厅");
    EXPECT_EQ(house("05-101", "所属单元").toString(), "1");
    EXPECT_EQ(house("05-101", "所属楼层").toString(), "3");
    EXPECT_DOUBLE_EQ(house("05-101", "房屋面积").toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(house("05-101", "使用面积").toDouble(), 70);
    EXPECT_EQ(house("05-101", "当前状态").toString(), "空闲");
    EXPECT_EQ(house("05-101", "业主名称").toString(), "");
    EXPECT_TRUE(house("05-101", "进户日期").isNull());
    EXPECT_TRUE(house("05-101", "合同日期").isNull());
    EXPECT_DOUBLE_EQ(house("05-101", "帐户余额").toDouble(), 0);
    EXPECT_DOUBLE_EQ(house("501", "房屋面积").toDouble(), 60.25);
    EXPECT_DOUBLE_EQ(house("501", "使用面积").toDouble(), 0);
    // The grid was reopened and lists the new houses.
    EXPECT_TRUE(dm().ADODS_fwxx->isOpen());
    EXPECT_EQ(dm().ADODS_fwxx->recordCount(), rows("房屋信息"));
}

TEST_F(ListImportTest, HeaderOnlySheetImportsNothingAndSucceeds) {
    const QString before = registerDump();
    const Outcome out = import.importHouses("东苑", "1号楼", workbook(QJsonArray{QJsonValue(kHouseHeader)}));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.message, import_messages::kDone);
    EXPECT_EQ(registerDump(), before);
    const Outcome owners = import.importOwners(workbook(QJsonArray{QJsonValue(kOwnerHeader)}));
    EXPECT_EQ(owners.message, import_messages::kDone);
    EXPECT_EQ(registerDump(), before);
}

TEST_F(ListImportTest, UnknownEstateOrBuildingImportsNothing) {
    const QString path = workbook({kHouseHeader, QJsonArray{"09-101", "一室", "南", 1, 1, 50, 40}});
    const QString before = registerDump();
    struct Case {
        const char* estate;
        const char* building;
        QString focus;
    };
    for (const Case& c : {Case{"东苑", "9号楼", import_controls::kBuilding},
                          Case{"东苑", "3号楼", import_controls::kBuilding},  // a building of 西苑
                          Case{"北苑", "1号楼", import_controls::kEstate}}) {
        const Outcome out = import.importHouses(c.estate, c.building, path);
        EXPECT_FALSE(out.ok) << c.building;
        EXPECT_EQ(out.focus, c.focus) << c.building;
        EXPECT_FALSE(out.message.isEmpty());
        EXPECT_EQ(registerDump(), before);
    }
}

TEST_F(ListImportTest, MissingChoicesAreAskedForInOrder) {
    struct Case {
        const char *estate, *building, *file;
        QString message, focus;
    };
    for (const Case& c : {Case{"", "", "", import_messages::kChooseEstate, import_controls::kEstate},
                          Case{"东苑", "", "a.xls", import_messages::kChooseBuilding, import_controls::kBuilding},
                          Case{"东苑", "1号楼", "   ", import_messages::kChooseFile, import_controls::kFile}}) {
        const Outcome out = import.importHouses(c.estate, c.building, c.file);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.icon, MessageIcon::Warning);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.focus, c.focus);
    }
    EXPECT_EQ(import.importOwners("").message, import_messages::kChooseFile);
}

TEST_F(ListImportTest, FilesThatAreNoWorkbookAreRefused) {
    const QString before = registerDump();
    for (const QString& path : {garbage("this is not a workbook at all"), garbage(QByteArray()),
                                garbage(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')),
                                dir.filePath("missing.xls")}) {
        const XlsReadResult read = readFirstXlsSheet(path);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.isEmpty());
        const Outcome houses = import.importHouses("东苑", "1号楼", path);
        EXPECT_FALSE(houses.ok);
        EXPECT_EQ(houses.icon, MessageIcon::Error);
        const Outcome owners = import.importOwners(path);
        EXPECT_FALSE(owners.ok);
        EXPECT_EQ(owners.icon, MessageIcon::Error);
    }
    EXPECT_EQ(registerDump(), before);
}

TEST_F(ListImportTest, AFailingWriteLeavesTheRegisterUnchanged) {
    exec("create trigger [拒绝] before insert on [房屋信息] when new.[门牌号]='05-102' "
         "begin select raise(abort, '写入失败'); end");
    exec("create trigger [拒绝更新] before update on [房屋信息] when new.[业主名称]='坏人' "
         "begin select raise(abort, '写入失败'); end");
    const QString before = registerDump();

    const QString houses = workbook({kHouseHeader, QJsonArray{"05-101", "一室", "南", 1, 1, 50, 40},
                                     QJsonArray{"05-102", "一室", "南", 1, 1, 50, 40}});
    EXPECT_THROW(import.importHouses("东苑", "1号楼", houses), AppError);
    EXPECT_EQ(registerDump(), before);
    EXPECT_TRUE(dm().ADODS_fwxx->isOpen());

    const QString owners = workbook({kOwnerHeader, QJsonArray{"01-102", "王五"}, QJsonArray{"03-101", "坏人"}});
    EXPECT_THROW(import.importOwners(owners), AppError);
    EXPECT_EQ(registerDump(), before);
}

TEST_F(ListImportTest, OwnersAreWrittenOntoExistingHouses) {
    setTodayForTesting(QDate(2025, 6, 30));
    const QString path = workbook({
        kOwnerHeader,
        QJsonArray{"01-102", "王五", "0571-8888", 13900001111.0, "330101199002021234", date("2024-03-01"), "HT-9",
                   300000.5, "2024/2/5", "按揭", 6222020200001111.0, "王五"},
        QJsonArray{"03-101", "赵六"},  // dates today, amount 0
        QJsonArray{"99-999", "无此房"},
        QJsonArray{"02-101", "孙七", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), "三十万"},
        QJsonArray{"01-101", "周八", QJsonValue(), QJsonValue(), QJsonValue(), "下月"},
    });
    const qlonglong before = rows("房屋信息");
    const QString untouched = house("02-101", "业主名称").toString();

    const Outcome out = import.importOwners(path);

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(import.importedCount(), 2);
    EXPECT_EQ(import.unknownHouseCount(), 1);
    ASSERT_EQ(import.problems().size(), 2);
    EXPECT_EQ(import.problems()[0].reason, "合同金额不是有效的数字！");
    EXPECT_EQ(import.problems()[1].reason, "进户日期不是有效的日期！");
    EXPECT_EQ(rows("房屋信息"), before);
    EXPECT_EQ(house("02-101", "业主名称").toString(), untouched);
    EXPECT_EQ(house("01-101", "业主名称").toString(), "张三");

    EXPECT_EQ(house("01-102", "业主名称").toString(), "王五");
    EXPECT_EQ(house("01-102", "当前状态").toString(), "已售");
    EXPECT_EQ(house("01-102", "使用状态").toString(), "自用");
    EXPECT_EQ(house("01-102", "产权状况").toString(), "购买");
    EXPECT_EQ(house("01-102", "电话").toString(), "0571-8888");
    EXPECT_EQ(house("01-102", "手机").toString(), "13900001111");
    EXPECT_EQ(house("01-102", "进户日期").toString(), "2024-03-01");
    EXPECT_EQ(house("01-102", "合同日期").toString(), "2024-02-05");
    EXPECT_DOUBLE_EQ(house("01-102", "合同金额").toDouble(), 300000.5);
    EXPECT_EQ(house("01-102", "银行帐号").toString(), "6222020200001111");
    EXPECT_EQ(house("01-102", "付款方式").toString(), "按揭");
    EXPECT_EQ(house("03-101", "进户日期").toString(), "2025-06-30");
    EXPECT_EQ(house("03-101", "合同日期").toString(), "2025-06-30");
    EXPECT_DOUBLE_EQ(house("03-101", "合同金额").toDouble(), 0);
    EXPECT_EQ(house("03-101", "电话").toString(), "");
}

// The buttons of the property-setup window open the dialogs; the dialogs run the import.
class ImportFormTest : public ListImportTest {
protected:
    void SetUp() override {
        ListImportTest::SetUp();
        if (IsSkipped()) return;
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool question) {
            messages.push_back({icon, text});
            return question ? answer : true;
        });
    }
    void TearDown() override {
        ui::setMessageHandler({});
        ui::setModalHandler({});
        ListImportTest::TearDown();
    }
    struct Shown {
        MessageIcon icon;
        QString text;
    };
    std::vector<Shown> messages;
    bool answer = true;
};

TEST_F(ImportFormTest, HouseDialogImportsIntoTheChosenBuilding) {
    TfcszForm form(dm());
    form.prepare();
    const QString path = workbook({kHouseHeader, QJsonArray{"06-101", "一室", "南", 1, 1, 85.5, 70}});
    int shown = 0;
    ui::setModalHandler([&](QDialog& d) {
        ++shown;
        auto* dialog = qobject_cast<TdrfwxxForm*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), "导入房屋信息");
        EXPECT_EQ(dialog->estateBox()->currentIndex(), 0);
        EXPECT_EQ(dialog->buildingBox()->count(), 1);
        EXPECT_TRUE(dialog->fileBox()->text().isEmpty());

        dialog->startImport();  // nothing chosen yet
        dialog->estateBox()->setCurrentIndex(dialog->estateBox()->findText("西苑"));
        dialog->estateChosen();
        EXPECT_EQ(dialog->buildingBox()->count(), 2);  // 请选择楼宇, 3号楼
        dialog->buildingBox()->setCurrentIndex(1);
        dialog->fileBox()->setText(path);
        dialog->startImport();
        return dialog->result();
    });
    form.button(3, "导入")->click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, import_messages::kChooseEstate);
    EXPECT_EQ(messages[1].text, import_messages::kDone);
    EXPECT_EQ(messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(house("06-101", "楼宇编号").toString(), "B3");
    EXPECT_EQ(house("06-101", "小区编号").toString(), "E2");
    QAbstractItemModelTester tester(form.houseGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

TEST_F(ImportFormTest, OwnerImportAsksFirst) {
    TfcszForm form(dm());
    form.prepare();
    int shown = 0;
    ui::setModalHandler([&](QDialog& d) {
        ++shown;
        auto* dialog = qobject_cast<TdryzxxForm*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), "导入业主信息");
        dialog->fileBox()->setText(garbage("garbage"));
        dialog->startImport();
        return dialog->result();
    });
    answer = false;
    form.button(3, "导入业主")->click();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, import_messages::kOwnerQuestion);

    answer = true;
    form.button(3, "导入业主")->click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].icon, MessageIcon::Error);
    EXPECT_TRUE(messages[2].text.contains("无法读取")) << messages[2].text.toStdString();
}

}  // namespace
