// House and owner list imports from .xls workbooks written by python3-xlwt at test time.
#include "property_fixture.h"

#include "common/dates.h"
#include "register/house_import_window.h"
#include "register/owner_import_window.h"
#include "register/property_setup_window.h"
#include "register/import_template.h"
#include "register/list_import.h"
#include "register/register_datasets.h"
#include "sheets/workbook_reader.h"
#include "sheets/xls_long_strings.h"
#include "sheets/xls_reader.h"
#include "register/import_progress_window.h"
#include "storage/errors.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "support/refused_write.h"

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
#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <xlsxwriter.h>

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

// Writes a workbook of several sheets: {"active": i, "sheets": [{"name", "rows", "hidden",
// "hiddenColumns"}]}; a cell {"formula": "..."} is a formula (xlwt stores no result with it).
const char* kBookWriter = R"PY(
import sys, json, xlwt
layout = json.load(open(sys.argv[2], encoding='utf-8'))
book = xlwt.Workbook(encoding='utf-8')
for s in layout['sheets']:
    sheet = book.add_sheet(s['name'])
    if s.get('hidden'):
        sheet.visibility = 1
    for c in s.get('hiddenColumns', []):
        sheet.col(c).hidden = True
    for r, row in enumerate(s['rows']):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, dict):
                sheet.write(r, c, xlwt.Formula(v['formula']))
            else:
                sheet.write(r, c, v)
book.active_sheet = layout.get('active', 0)
for i, s in enumerate(layout['sheets']):
    book.get_sheet(i).set_selected(i == layout.get('active', 0))
book.save(sys.argv[1])
)PY";

// Tells whether the system Python can import xlwt. The child process runs once and the static
// keeps the answer for later tests; a Python that is missing, hangs or fails counts as not
// available.
bool xlwtAvailable() {
    static const bool available = [] {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlwt")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return available;
}

// JSON has no dates, so a date cell travels as an object that the writers recognise and turn into
// a real date cell.
QJsonValue date(const char* text) { return QJsonObject{{QStringLiteral("date"), QString::fromUtf8(text)}}; }

// The captions of a plain house list, in the column order the test rows follow. They are also the
// register's field names, which lets the LibreOffice test use them to look up stored values.
const QJsonArray kHouseHeader{"门牌号", "房屋户型", "房屋朝向", "所属单元", "所属楼层", "房屋面积", "使用面积"};
// The same for owner lists. A test row may stop early; the columns it leaves out are empty cells.
const QJsonArray kOwnerHeader{"门牌号", "业主名称", "电话", "手机",   "身份证号", "进户日期",
                              "合同编号", "合同金额", "合同日期", "付款方式", "银行帐号", "帐号姓名"};

// Fixture that writes workbooks at test time, imports them through one ListImport object and
// compares the register afterwards. Files go to a temporary folder under numbered names, so a test
// can make as many as it needs.
class ListImportTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        // Without the writer no .xls can be made. The skip leaves just this SetUp, so a derived
        // fixture has to ask whether the test was skipped before it goes on.
        if (!xlwtAvailable()) GTEST_SKIP() << "python3-xlwt is not installed";
        seedRegister();
        // Opened beforehand, as in the program, so tests can check that an import leaves it open
        // and lists the new houses.
        ADODS_fwxx(dm())->open();
    }
    // The fixed day is a global setting. An invalid date takes it away again, so later tests see
    // the real day.
    void TearDown() override { setTodayForTesting(QDate()); }

    // An .xls file written by one of the xlwt scripts from the JSON document it reads.
    QString xlwtFile(const char* script, const QJsonDocument& input) {
        // One counter numbers all files of a test, and the .json and the .xls made from it share a
        // number.
        const QString json = dir.filePath(QStringLiteral("rows%1.json").arg(++files));
        QFile f(json);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(input.toJson());
        // Closed before the script starts, since buffered text would otherwise be missing from the
        // file Python reads.
        f.close();
        const QString xls = dir.filePath(QStringLiteral("list%1.xls").arg(files));
        QProcess p;
        // The script goes in through -c, which makes the workbook's path its first argument and
        // the JSON file its second.
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), xls, json});
        EXPECT_TRUE(p.waitForFinished(30000));
        // On failure the script's own error output becomes the test's message.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return xls;
    }
    QString workbook(const QJsonArray& rows) { return xlwtFile(kWriter, QJsonDocument(rows)); }
    QString book(const QJsonObject& layout) { return xlwtFile(kBookWriter, QJsonDocument(layout)); }
    // The same rows as an .xlsx workbook written by libxlsxwriter.
    QString xlsxWorkbook(const QJsonArray& rows) {
        const QString path = dir.filePath(QStringLiteral("list%1.xlsx").arg(++files));
        // The library takes a path in the file system's encoding, hence the conversion from the Qt
        // string.
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        EXPECT_NE(book, nullptr);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "sheet1");
        lxw_format* dates = workbook_add_format(book);
        format_set_num_format(dates, "yyyy-mm-dd");
        for (int r = 0; r < rows.size(); ++r) {
            // The JSON type picks the kind of cell. A null matches no branch and writes nothing,
            // which leaves the cell truly empty, as in the .xls writer.
            const QJsonArray row = rows.at(r).toArray();
            for (int c = 0; c < row.size(); ++c) {
                const QJsonValue v = row.at(c);
                if (v.isString()) worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), nullptr);
                else if (v.isDouble()) worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
                else if (v.isObject()) {
                    const QDate d = QDate::fromString(v.toObject().value("date").toString(), "yyyy-MM-dd");
                    lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                    // A date in .xlsx is a number with a date format, so the format has to go with
                    // it or it would read back as a plain number.
                    worksheet_write_datetime(sheet, r, c, &when, dates);
                }
            }
        }
        // Closing is what writes the file and frees the workbook; until then there is nothing on
        // disk.
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    }
    // Empty when the program is not installed; the tests that need it then skip themselves.
    static QString libreOffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }
    // The workbook opened and saved again by LibreOffice, as format ("xlsx", "xls").
    QString saveWithLibreOffice(const QString& source, const char* format) {
        // A folder for each conversion, because the output keeps the source's base name and two
        // conversions of one file could collide.
        const QString outDir = dir.filePath(QStringLiteral("lo-%1").arg(++files));
        QProcess p;
        p.start(libreOffice(), {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("lo-profile"),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"), QString::fromUtf8(format),
                                QStringLiteral("--outdir"), outDir, source});
        // Allows three minutes, as the first start of the program also has to build its profile.
        EXPECT_TRUE(p.waitForFinished(180000));
        const QString out = outDir + "/" + QFileInfo(source).completeBaseName() + "." + QString::fromUtf8(format);
        // Success is judged by the file being there.
        EXPECT_TRUE(QFileInfo::exists(out)) << p.readAllStandardError().toStdString();
        return out;
    }
    // Writes raw bytes under an .xls name: junk, nothing at all, or a real workbook with some
    // bytes altered. The file is flushed and closed as the function returns.
    QString garbage(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("bad%1.xls").arg(++files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Reads one field of one house; a null result also means that there is no such house, which
    // several tests use. The column name has to be put into the SQL text because names cannot be
    // bound, while the house number is bound.
    QVariant house(const QString& mph, const char* field) {
        return scalar(QStringLiteral("select [%1] from [房屋信息] where [门牌号]=:mph").arg(QString::fromUtf8(field)),
                      {{"mph", mph}});
    }
    // What the register must hold: a house, a field, a value (a double compared as a number).
    struct Stored {
        // The type of the value decides how it is compared: 70.0 as a number, while an int 70
        // would be compared as text.
        QString mph;
        QByteArray field;
        QVariant value;
    };
    void expectStored(const std::vector<Stored>& expected) {
        for (const Stored& e : expected) {
            // Names the house and field in a failure, since the comparison itself sits in a loop.
            SCOPED_TRACE((e.mph + " " + QString::fromUtf8(e.field)).toStdString());
            const QVariant got = house(e.mph, e.field.constData());
            if (e.value.typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(got.toDouble(), e.value.toDouble());
            else EXPECT_EQ(got.toString(), e.value.toString());
        }
    }
    // Every house with every column, to compare the register before and after.
    QString registerDump() {
        // The fixed order makes two dumps comparable as plain text. Null and empty fields look the
        // same in it, so tests that care about the difference ask for the field itself.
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
    // Keeps the counts and refused rows of its latest import. The progress and sheet-choice
    // callbacks stay installed until a test replaces them.
    ListImport import{dm()};
};

// The reader by itself, without an import: cells keep their type, count from 1, and are empty both
// where nothing was written and outside the used range.
TEST_F(ListImportTest, ReaderGivesTypedCellsOfTheFirstSheet) {
    const QString path = workbook({kHouseHeader, QJsonArray{"05-101", 101, 85.5, QJsonValue(), date("2024-03-01")}});
    const XlsReadResult read = readXlsSheet(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.sheet.name, "sheet1");
    ASSERT_EQ(read.sheet.rowCount(), 2);
    EXPECT_EQ(read.sheet.cell(1, 1).text(), "门牌号");
    EXPECT_EQ(read.sheet.cell(2, 1).text(), "05-101");
    EXPECT_TRUE(read.sheet.cell(2, 2).isNumber());
    // The cell is a number and shows as 101, without a decimal part. House numbers and floors
    // typed as numbers depend on this.
    EXPECT_EQ(read.sheet.cell(2, 2).text(), "101");
    EXPECT_DOUBLE_EQ(read.sheet.cell(2, 3).value.toDouble(), 85.5);
    EXPECT_EQ(read.sheet.cell(2, 3).text(), "85.5");
    EXPECT_TRUE(read.sheet.cell(2, 4).isEmpty());
    EXPECT_EQ(read.sheet.cell(2, 5).kind, XlsCell::Kind::Date);
    EXPECT_EQ(read.sheet.cell(2, 5).text(), "2024-03-01");
    EXPECT_TRUE(read.sheet.cell(9, 9).isEmpty());  // outside the used range

    // The second argument limits the columns read. With 2, the area in the third column comes back
    // empty although the file holds 85.5.
    const XlsReadResult narrow = readXlsSheet(path, 2);
    ASSERT_TRUE(narrow.ok);
    EXPECT_EQ(narrow.sheet.cell(2, 2).text(), "101");
    EXPECT_TRUE(narrow.sheet.cell(2, 3).isEmpty());
}

// Good and bad rows in one list: the good ones are stored and each refused one is reported with
// its sheet row and reason.
TEST_F(ListImportTest, HousesGoIntoTheChosenBuildingAndRefusedRowsAreListed) {
    // The header is sheet row 1. Rows 2 and 4 are good; 3 repeats a registered house, 5 repeats
    // row 2, 7 has no number and 8 has a text for its area. Row 6 is blank and counts neither as
    // imported nor as refused.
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

    // Refused rows do not make the import fail as long as others went in.
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(import.importedCount(), 2);
    EXPECT_EQ(rows("房屋信息"), before + 2);
    // The row for an existing house must not touch its owner.
    EXPECT_EQ(house("01-101", "业主名称").toString(), old);
    ASSERT_EQ(import.problems().size(), 4);
    EXPECT_EQ(import.problems()[0].row, 3);
    EXPECT_EQ(import.problems()[0].reason, QStringLiteral("此门牌号已存在，请重新编号！"));
    EXPECT_EQ(import.problems()[1].row, 5);
    // The same reason as for a house already in the register: a repeat within the list is found
    // even though the first one came from the same file.
    EXPECT_EQ(import.problems()[1].reason, QStringLiteral("此门牌号已存在，请重新编号！"));
    EXPECT_EQ(import.problems()[2].row, 7);
    EXPECT_EQ(import.problems()[2].reason, QStringLiteral("门牌号不能为空！"));
    EXPECT_EQ(import.problems()[3].row, 8);
    EXPECT_EQ(import.problems()[3].reason, "房屋面积不是有效的数字！");
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("数据导入成功！")));
    // The result message lists the refused rows, each with its row and house number, after the
    // line of success.
    EXPECT_TRUE(out.message.contains("第3行（01-101）：此门牌号已存在，请重新编号！")) << out.message.toStdString();

    EXPECT_EQ(house("05-101", "小区编号").toString(), "E1");
    // The codes come from the estate and building chosen by name, not from the list.
    EXPECT_EQ(house("05-101", "楼宇编号").toString(), "B2");
    EXPECT_EQ(house("05-101", "房屋户型").toString(), "两室一厅");
    EXPECT_EQ(house("05-101", "所属单元").toString(), "1");
    EXPECT_EQ(house("05-101", "所属楼层").toString(), "3");
    EXPECT_DOUBLE_EQ(house("05-101", "房屋面积").toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(house("05-101", "使用面积").toDouble(), 70);
    // A new house starts vacant, with no owner, a zero balance and dates that are null, not empty
    // texts.
    EXPECT_EQ(house("05-101", "当前状态").toString(), "空闲");
    EXPECT_EQ(house("05-101", "业主名称").toString(), "");
    EXPECT_TRUE(house("05-101", "进户日期").isNull());
    EXPECT_TRUE(house("05-101", "合同日期").isNull());
    EXPECT_DOUBLE_EQ(house("05-101", "帐户余额").toDouble(), 0);
    // In this row the house number was a number cell and the area a text; each is turned into what
    // its column needs. The missing usable area becomes 0.
    EXPECT_DOUBLE_EQ(house("501", "房屋面积").toDouble(), 60.25);
    EXPECT_DOUBLE_EQ(house("501", "使用面积").toDouble(), 0);
    // The grid was reopened and lists the new houses.
    EXPECT_TRUE(ADODS_fwxx(dm())->isOpen());
    // The count of the open dataset equals the table's, so the import must have read the list
    // again.
    EXPECT_EQ(ADODS_fwxx(dm())->recordCount(), rows("房屋信息"));
}

// No rows is not an error: the header is understood, nothing is written and the plain success
// message appears, for houses and for owners.
TEST_F(ListImportTest, HeaderOnlySheetImportsNothingAndSucceeds) {
    const QString before = registerDump();
    // The wrapping makes an array whose single element is the header row, not a copy of the header
    // itself.
    const Outcome out = import.importHouses("东苑", "1号楼", workbook(QJsonArray{QJsonValue(kHouseHeader)}));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.message, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(registerDump(), before);
    const Outcome owners = import.importOwners(workbook(QJsonArray{QJsonValue(kOwnerHeader)}));
    EXPECT_EQ(owners.message, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(registerDump(), before);
}

// Names that do not resolve stop the import before anything is written, and the focus goes to the
// box that holds the wrong name.
TEST_F(ListImportTest, UnknownEstateOrBuildingImportsNothing) {
    const QString path = workbook({kHouseHeader, QJsonArray{"09-101", "一室", "南", 1, 1, 50, 40}});
    const QString before = registerDump();
    struct Case {
        const char* estate;
        const char* building;
        Field focus;
    };
    // The second case is the telling one: 3号楼 does exist, but in the other estate, so a building
    // has to be looked up within the chosen estate.
    for (const Case& c : {Case{"东苑", "9号楼", ImportField::Building},
                          Case{"东苑", "3号楼", ImportField::Building},  // a building of 西苑
                          Case{"北苑", "1号楼", ImportField::Estate}}) {
        const Outcome out = import.importHouses(c.estate, c.building, path);
        EXPECT_FALSE(out.ok) << c.building;
        EXPECT_EQ(out.focus, c.focus) << c.building;
        EXPECT_FALSE(out.message.isEmpty());
        EXPECT_EQ(registerDump(), before);
    }
}

// The boxes are asked for one at a time: estate, building, then file. With all three empty, the
// first case hears about the estate alone.
TEST_F(ListImportTest, MissingChoicesAreAskedForInOrder) {
    struct Case {
        const char *estate, *building, *file;
        QString message;
        Field focus;
    };
    // In the last case the file name is three spaces, which counts as no file.
    for (const Case& c : {Case{"", "", "", QStringLiteral("请选择小区名称！"), ImportField::Estate},
                          Case{"东苑", "", "a.xls", QStringLiteral("请选择楼宇名称！"), ImportField::Building},
                          Case{"东苑", "1号楼", "   ", QStringLiteral("请选择需要导入数据的Execl文件！"), ImportField::File}}) {
        const Outcome out = import.importHouses(c.estate, c.building, c.file);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.icon, MessageIcon::Warning);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.focus, c.focus);
    }
    EXPECT_EQ(import.importOwners("").message, QStringLiteral("请选择需要导入数据的Execl文件！"));
}

// Text, an empty file, binary junk and a path that does not exist all end in a readable error,
// both from the reader and from each import.
TEST_F(ListImportTest, FilesThatAreNoWorkbookAreRefused) {
    const QString before = registerDump();
    for (const QString& path : {garbage("this is not a workbook at all"), garbage(QByteArray()),
                                garbage(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')),
                                dir.filePath("missing.xls")}) {
        const XlsReadResult read = readXlsSheet(path);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.isEmpty());
        const Outcome houses = import.importHouses("东苑", "1号楼", path);
        EXPECT_FALSE(houses.ok);
        // An unreadable file is an error, whereas a choice not yet made is a warning.
        EXPECT_EQ(houses.icon, MessageIcon::Error);
        const Outcome owners = import.importOwners(path);
        EXPECT_FALSE(owners.ok);
        EXPECT_EQ(owners.icon, MessageIcon::Error);
    }
    EXPECT_EQ(registerDump(), before);
}

// A write that fails in the database must undo the rows written before it. The refusals are aimed
// at the second row of each list, so that the first has already gone through when the failure
// comes.
TEST_F(ListImportTest, AFailingWriteLeavesTheRegisterUnchanged) {
    refuseWrites(conn(), QStringLiteral("拒绝"), QStringLiteral("insert"), QStringLiteral("房屋信息"), QStringLiteral("new.[门牌号]='05-102'"));
    refuseWrites(conn(), QStringLiteral("拒绝更新"), QStringLiteral("update"), QStringLiteral("房屋信息"), QStringLiteral("new.[业主名称]='坏人'"));
    const QString before = registerDump();

    const QString houses = workbook({kHouseHeader, QJsonArray{"05-101", "一室", "南", 1, 1, 50, 40},
                                     QJsonArray{"05-102", "一室", "南", 1, 1, 50, 40}});
    // A failed write is thrown as an exception; it does not come back as an Outcome with refused
    // rows.
    EXPECT_THROW(import.importHouses("东苑", "1号楼", houses), AppError);
    // House 05-101 was acceptable and came first, and it must be gone again as well.
    EXPECT_EQ(registerDump(), before);
    // The list behind the windows has to be open again even when the import leaves through an
    // exception.
    EXPECT_TRUE(ADODS_fwxx(dm())->isOpen());

    // The same for owners: the first row is valid and its update has to be taken back.
    const QString owners = workbook({kOwnerHeader, QJsonArray{"01-102", "王五"}, QJsonArray{"03-101", "坏人"}});
    EXPECT_THROW(import.importOwners(owners), AppError);
    EXPECT_EQ(registerDump(), before);
}

// Owner lists update houses that exist and do not create any. Two of the five rows are good; the
// others fail on an unknown house, an amount in words and a date in words.
TEST_F(ListImportTest, OwnersAreWrittenOntoExistingHouses) {
    // Fixes the day, because empty date cells are filled with today.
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
    // An unknown house has its own count and also appears among the three problems.
    EXPECT_EQ(import.unknownHouseCount(), 1);
    ASSERT_EQ(import.problems().size(), 3);
    EXPECT_EQ(import.problems()[0].row, 4);
    EXPECT_EQ(import.problems()[0].reason, QStringLiteral("此门牌号不存在！"));
    EXPECT_EQ(import.problems()[1].reason, "合同金额不是有效的数字！");
    EXPECT_EQ(import.problems()[2].reason, "进户日期不是有效的日期！");
    EXPECT_TRUE(out.message.contains("第4行（99-999）：此门牌号不存在！")) << out.message.toStdString();
    // The row for the unknown house must not have added one.
    EXPECT_EQ(rows("房屋信息"), before);
    // A row refused for one bad cell changes nothing, not even the owner's name that was readable.
    EXPECT_EQ(house("02-101", "业主名称").toString(), untouched);
    EXPECT_EQ(house("01-101", "业主名称").toString(), "张三");

    EXPECT_EQ(house("01-102", "业主名称").toString(), "王五");
    // The list has no columns for these three states; the import sets them itself, which replaces
    // the sale and move-in steps.
    EXPECT_EQ(house("01-102", "当前状态").toString(), "已售");
    EXPECT_EQ(house("01-102", "使用状态").toString(), "自用");
    EXPECT_EQ(house("01-102", "产权状况").toString(), "购买");
    EXPECT_EQ(house("01-102", "电话").toString(), "0571-8888");
    // The number cell becomes plain digits, with no decimal part or exponent.
    EXPECT_EQ(house("01-102", "手机").toString(), "13900001111");
    EXPECT_EQ(house("01-102", "进户日期").toString(), "2024-03-01");
    // This date was typed as text with slashes and single digits and is stored in the padded form
    // with dashes.
    EXPECT_EQ(house("01-102", "合同日期").toString(), "2024-02-05");
    EXPECT_DOUBLE_EQ(house("01-102", "合同金额").toDouble(), 300000.5);
    // Sixteen digits in a number cell still come through whole here.
    EXPECT_EQ(house("01-102", "银行帐号").toString(), "6222020200001111");
    EXPECT_EQ(house("01-102", "付款方式").toString(), "按揭");
    // Both dates were missing in this row, so both take the fixed day; the missing amount becomes
    // 0.
    EXPECT_EQ(house("03-101", "进户日期").toString(), "2025-06-30");
    EXPECT_EQ(house("03-101", "合同日期").toString(), "2025-06-30");
    EXPECT_DOUBLE_EQ(house("03-101", "合同金额").toDouble(), 0);
    EXPECT_EQ(house("03-101", "电话").toString(), "");
}

// Lists as offices send them: an index column first, columns in their own order, a note between,
// a title above the header. Every value lands in the column its header names.
TEST_F(ListImportTest, ColumnsAreTakenByTheirHeaderCaptions) {
    // The header is the second row, below a title. Several captions differ from the register's
    // names, such as 业主姓名, 手机号码 and 户名, and the columns 序号 and 备注 have no place in an owner
    // import.
    const QString owners = workbook({
        QJsonArray{"业主资料"},
        QJsonArray{"序号", "门牌号", "业主姓名", "手机号码", "电话", "身份证", "进户日期", "合同编号", "合同金额",
                   "合同日期", "付款方式", "备注", "银行账号", "户名"},
        QJsonArray{1, "01-102", "王五", "13900001111", "0571-86012345", "330101199002021234", date("2024-03-01"), "HT-9",
                   300000.5, date("2024-02-05"), "按揭", "正常", "6222020200001111222", "王五"},
    });
    const Outcome out = import.importOwners(owners);
    // The plain success message, with nothing after it, also says that no row was refused.
    EXPECT_EQ(out.message, QStringLiteral("数据导入成功！"));
    // Phone and mobile stand in the opposite order from the usual list, so reading by position
    // would swap them.
    expectStored({{"01-102", "业主名称", "王五"},
                  {"01-102", "手机", "13900001111"},
                  {"01-102", "电话", "0571-86012345"},
                  {"01-102", "身份证号", "330101199002021234"},
                  {"01-102", "银行帐号", "6222020200001111222"},
                  {"01-102", "帐号姓名", "王五"},
                  {"01-102", "合同金额", 300000.5}});

    // The index column has an empty caption here. Floor comes before unit, and 建筑面积 and 套内面积 stand
    // for the two areas.
    const QString houses = workbook({
        QJsonArray{"", "房号", "楼层", "单元", "户型", "朝向", "建筑面积", "套内面积"},
        QJsonArray{0, "05-201", "02", "1", "两室", "南", 88.5, 70},
    });
    EXPECT_EQ(import.importHouses("东苑", "2号楼", houses).message, QStringLiteral("数据导入成功！"));
    // The floor is a text and keeps its leading zero.
    expectStored({{"05-201", "所属楼层", "02"},
                  {"05-201", "房屋户型", "两室"},
                  {"05-201", "房屋面积", 88.5},
                  {"05-201", "使用面积", 70.0}});
}

// A header that cannot say where the columns are refuses the file before any row is read.
TEST_F(ListImportTest, AListWhoseHeaderLacksColumnsIsRefusedWhole) {
    struct Case {
        const char* what;
        QJsonArray rows;
        const char* message;
    };
    // In the first case there is a header without the one column that identifies a house. In the
    // second, the first row is data, and the message tells the operator which captions to add.
    const std::vector<Case> cases{
        {"no 门牌号 column",
         {QJsonArray{"房屋户型", "房屋朝向", "所属单元", "所属楼层", "房屋面积", "使用面积"},
          QJsonArray{"两室", "南", 1, 3, 85.5, 70}},
         "缺少列：门牌号\n"},
        {"no header at all", {QJsonArray{"05-301", "两室", "南", 1, 3, 85.5, 70}},
         "此文件没有表头行，无法确定各列的内容。\n请在数据上方加一行表头：门牌号、房屋户型、房屋朝向、所属单元、所属楼层、"
         "房屋面积、使用面积"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = registerDump();
        const Outcome out = import.importHouses("东苑", "2号楼", workbook(c.rows));
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.icon, MessageIcon::Warning);
        // Checks the start of the message, as further text may follow.
        EXPECT_TRUE(out.message.startsWith(QString::fromUtf8(c.message))) << out.message.toStdString();
        // The refusal belongs to the file, so no single row is listed.
        EXPECT_TRUE(import.problems().isEmpty());
        EXPECT_EQ(registerDump(), before);
    }
}

// House numbers, phones, IDs and accounts typed in full width are kept in their ASCII form, so a
// house typed either way is one house.
TEST_F(ListImportTest, FullWidthCodesAreKeptInAscii) {
    // The first number is 01-101 in full-width characters and must be recognised as the house
    // already registered; the second becomes a new house.
    const QString houses = workbook({kHouseHeader, QJsonArray{"０１－１０１", "三室", "南", 1, 1, 100, 90},
                                     QJsonArray{"０５－４０１", "三室", "南", 1, 4, 100, 90}});
    const qlonglong before = rows("房屋信息");
    import.importHouses("东苑", "2号楼", houses);
    // Two rows in the list, one house more in the register.
    EXPECT_EQ(rows("房屋信息"), before + 1);
    ASSERT_EQ(import.problems().size(), 1);
    EXPECT_EQ(import.problems()[0].reason, QStringLiteral("此门牌号已存在，请重新编号！"));  // 01-101 is in the register
    EXPECT_EQ(house("05-401", "房屋户型").toString(), "三室");

    const QString owners = workbook({kOwnerHeader, QJsonArray{"０５－４０１", "王　五", "０５７１－８６０１２３４５", "１３９００００１１１１",
                                                              "３３０１０１１９９００２０２１２３ｘ", QJsonValue(), QJsonValue(),
                                                              QJsonValue(), QJsonValue(), QJsonValue(),
                                                              "６２２２０２０２００００１１１１２２２", "王五"}});
    EXPECT_EQ(import.importOwners(owners).message, QStringLiteral("数据导入成功！"));
    // The codes are folded to ASCII, including the dash, and the final x of the ID becomes a
    // capital X. The owner's name is not a code: its full-width space is kept.
    expectStored({{"05-401", "业主名称", "王　五"},
                  {"05-401", "电话", "0571-86012345"},
                  {"05-401", "手机", "13900001111"},
                  {"05-401", "身份证号", "33010119900202123X"},
                  {"05-401", "银行帐号", "6222020200001111222"}});
}

// Formula cells of an .xls saved by LibreOffice give their stored values, as in .xlsx; FreeXL
// alone reads them as empty (an area of 0). LibreOffice stores 0 for a text formula it has not
// calculated: such a cell refuses its row, naming the cell, instead of making a house "0".
TEST_F(ListImportTest, FormulaCellsOfAnXlsGiveTheirStoredValues) {
    if (libreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    // Formulas with their results, as a spreadsheet program saves them, turned into .xls.
    const QString source = dir.filePath(QStringLiteral("formulas.xlsx"));
    // This library stores a given result beside each formula, which xlwt cannot do, so the source
    // is made as .xlsx first.
    lxw_workbook* wb = workbook_new(QFile::encodeName(source).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "sheet1");
    for (int c = 0; c < kHouseHeader.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kHouseHeader.at(c).toString().toUtf8().constData(), nullptr);
    worksheet_write_string(ws, 1, 0, "05-501", nullptr);
    // The library counts from 0, so this is cell F2 with 80+5.5 = 85.5. The next formula takes F2
    // minus 15.5, which is 70.
    worksheet_write_formula_num(ws, 1, 5, "=80+5.5", nullptr, 85.5);
    worksheet_write_formula_num(ws, 1, 6, "=F2-15.5", nullptr, 70);
    // A formula that yields a text. After the conversion its result is no longer usable, and it
    // becomes the refused row.
    worksheet_write_formula_str(ws, 2, 0, "=\"05-\"&\"502\"", nullptr, "05-502");
    worksheet_write_number(ws, 2, 5, 60, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const QString xls = saveWithLibreOffice(source, "xls");
    const XlsReadResult read = readXlsSheet(xls);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_DOUBLE_EQ(read.sheet.cell(2, 6).value.toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(read.sheet.cell(2, 7).value.toDouble(), 70);
    // The reader marks the cell as invalid instead of passing on the 0 that stands in the file.
    EXPECT_EQ(read.sheet.cell(3, 1).kind, XlsCell::Kind::Invalid);

    import.importHouses("东苑", "2号楼", xls);
    expectStored({{"05-501", "房屋面积", 85.5}, {"05-501", "使用面积", 70.0}});
    ASSERT_EQ(import.problems().size(), 1);
    EXPECT_EQ(import.problems()[0].row, 3);
    // The reason names the column's caption and the cell, A3, so that the operator can find the
    // formula.
    EXPECT_TRUE(import.problems()[0].reason.startsWith("门牌号（A3）是没有保存计算结果的公式")) << import.problems()[0].reason.toStdString();
    // Had the 0 been taken at face value, a house numbered 0 would be in the register now.
    EXPECT_TRUE(house("0", "门牌号").isNull());

    // A program that writes formulas without results (xlwt): refused, not an area of 0.
    const QString uncached = book({{"sheets", QJsonArray{QJsonObject{
                                       {"name", "sheet1"},
                                       {"rows", QJsonArray{kHouseHeader, QJsonArray{"05-503", "两室", "南", 1, 2,
                                                                                    QJsonObject{{"formula", "50+40.5"}}, 70}}}}}}});
    import.importHouses("东苑", "2号楼", uncached);
    ASSERT_EQ(import.problems().size(), 1);
    // Here the formula stands in the sixth column of sheet row 2, hence F2. The row is refused
    // even though its other cells are fine.
    EXPECT_TRUE(import.problems()[0].reason.startsWith("房屋面积（F2）是没有保存计算结果的公式")) << import.problems()[0].reason.toStdString();
    EXPECT_TRUE(house("05-503", "门牌号").isNull());
}

// The sheet imported is the one the workbook opens on, never a hidden one; with several visible
// sheets the operator is asked, the one shown first offered.
TEST_F(ListImportTest, TheSheetImportedIsTheOneShownOrTheOneChosen) {
    const QJsonObject notes{{"name", "说明"}, {"rows", QJsonArray{QJsonArray{"1. 门牌号必须唯一"}, QJsonArray{"2. 面积为数字"}}}};
    // A one-house list on a sheet named 房屋; the house number varies so that each step can look for
    // its own house.
    auto list = [](const char* mph) {
        return QJsonObject{{"name", "房屋"}, {"rows", QJsonArray{kHouseHeader, QJsonArray{mph, "两室", "南", 1, 2, 80, 70}}}};
    };
    // The hidden sheet is given a complete house list, not notes: if it were read, house 06-999
    // would turn up in the register.
    QJsonObject hiddenNotes = notes;
    hiddenNotes["hidden"] = true;
    hiddenNotes["rows"] = QJsonArray{kHouseHeader, QJsonArray{"06-999", "隐藏", "南", 1, 1, 1, 1}};

    // Notes first, the list active: the list is read.
    const QString shown = book({{"active", 1}, {"sheets", QJsonArray{notes, list("06-101")}}});
    XlsReadResult read = readXlsSheet(shown);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.sheet.name, "房屋");
    // All visible sheets are reported in the workbook's order, although the second is the one
    // read.
    EXPECT_EQ(read.visibleSheets, (QStringList{"说明", "房屋"}));
    // A hidden first sheet is passed over.
    const QString hidden = book({{"active", 1}, {"sheets", QJsonArray{hiddenNotes, list("06-102")}}});
    read = readXlsSheet(hidden);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.visibleSheets, (QStringList{"房屋"}));
    // Asking for the hidden sheet by its name does not open it either.
    EXPECT_FALSE(readXlsSheet(hidden, 0, "说明").ok);

    QStringList offered;
    QString offeredFirst;
    // Read by the callback when it is called, so assigning to it changes the operator's reply for
    // the next import. No value stands for a cancelled choice.
    std::optional<QString> answer = QStringLiteral("房屋");
    import.setSheetChoice([&](const QStringList& sheets, const QString& first) {
        offered = sheets;
        offeredFirst = first;
        return answer;
    });
    EXPECT_EQ(import.importHouses("东苑", "2号楼", hidden).message, QStringLiteral("数据导入成功！"));
    EXPECT_TRUE(offered.isEmpty());  // one visible sheet: nothing to ask
    EXPECT_TRUE(house("06-999", "门牌号").isNull());

    EXPECT_EQ(import.importHouses("东苑", "2号楼", shown).message, QStringLiteral("数据导入成功！"));
    // With two visible sheets the callback gets both names, and the sheet the workbook opens on as
    // the suggestion.
    EXPECT_EQ(offered, (QStringList{"说明", "房屋"}));
    EXPECT_EQ(offeredFirst, "房屋");
    EXPECT_EQ(house("06-101", "房屋户型").toString(), "两室");

    // The notes chosen: no header there, nothing written; cancelled: nothing written.
    const QString again = book({{"active", 1}, {"sheets", QJsonArray{notes, list("06-103")}}});
    answer = QStringLiteral("说明");
    // The choice is honoured even though the other sheet holds a proper list: the notes have no
    // header and the file is refused.
    EXPECT_TRUE(import.importHouses("东苑", "2号楼", again).message.startsWith("此文件没有表头行"));
    answer = std::nullopt;
    EXPECT_EQ(import.importHouses("东苑", "2号楼", again).message, QStringLiteral("导入已取消，没有写入任何数据。"));
    EXPECT_TRUE(house("06-103", "门牌号").isNull());
}

// A hidden column is never read, even when its header names a list column (an old copy kept out
// of sight beside the new one).
TEST_F(ListImportTest, HiddenColumnsAreLeftAlone) {
    // Column 0 is hidden and carries the same caption as the visible area column, with 999 in it.
    // The stored 80 shows which of the two was read.
    const QString xls = book({{"sheets", QJsonArray{QJsonObject{
                                  {"name", "sheet1"},
                                  {"hiddenColumns", QJsonArray{0}},
                                  {"rows", QJsonArray{QJsonArray{"房屋面积", "门牌号", "房屋户型", "房屋朝向", "所属单元", "所属楼层",
                                                                 "房屋面积", "使用面积"},
                                                      QJsonArray{999, "06-201", "两室", "南", 1, 2, 80, 70}}}}}}});
    EXPECT_EQ(import.importHouses("东苑", "2号楼", xls).message, QStringLiteral("数据导入成功！"));
    expectStored({{"06-201", "房屋面积", 80.0}});
}

// The same list as .xls and as .xlsx gives the same register.
TEST_F(ListImportTest, XlsxListsImportLikeXlsLists) {
    setTodayForTesting(QDate(2025, 6, 30));
    // The second row has its area as text with a thousands comma and no usable area; the third has
    // a negative area and is the one refused.
    const QJsonArray houses{kHouseHeader, QJsonArray{"07-101", "两室一厅", "南", "1", "01", 85.5, 70},
                            QJsonArray{"07-102", "一室", "北", 2, 3, "1,234.5", QJsonValue()},
                            QJsonArray{"07-103", "一室", "北", 2, 3, -5, 10}};
    // Amounts and dates come in the forms people type: a currency sign with commas, a date in
    // Chinese characters with a time, a date text with a time, and a true date cell.
    const QJsonArray owners{kOwnerHeader,
                            QJsonArray{"07-101", "王五", "0571-8888", "13900001111", "330106199001011234",
                                       date("2024-03-01"), "HT-9", "￥300,000.50", "2024年2月5日 10:00", "按揭",
                                       "6222020200001111222", "王五"},
                            QJsonArray{"07-102", "赵六", QJsonValue(), 13900002222.0, QJsonValue(), "2024-03-01 10:00",
                                       QJsonValue(), 1200, date("2024-02-29")}};
    QStringList dumps;
    for (bool xlsx : {false, true}) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        // Both rounds have to start from the same register, or the second would refuse all its
        // houses as already there.
        exec("delete from [房屋信息] where [门牌号] like '07-%'");
        const QString housePath = xlsx ? xlsxWorkbook(houses) : workbook(houses);
        const Outcome h = import.importHouses("东苑", "1号楼", housePath);
        EXPECT_TRUE(h.ok) << h.message.toStdString();
        EXPECT_EQ(import.importedCount(), 2);
        ASSERT_EQ(import.problems().size(), 1);
        // The range is named in the reason, so the operator sees which limits apply.
        EXPECT_EQ(import.problems()[0].reason, "房屋面积应在0至1000000之间！");
        const Outcome o = import.importOwners(xlsx ? xlsxWorkbook(owners) : workbook(owners));
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        EXPECT_EQ(import.importedCount(), 2);
        EXPECT_TRUE(import.problems().isEmpty()) << o.message.toStdString();
        // The time of day is dropped from both dates, the sign and commas from the amount, and an
        // ID that was not given stays empty.
        expectStored({{"07-101", "所属楼层", "01"},
                      {"07-102", "房屋面积", 1234.5},
                      {"07-101", "身份证号", "330106199001011234"},
                      {"07-101", "银行帐号", "6222020200001111222"},
                      {"07-101", "合同金额", 300000.5},
                      {"07-101", "进户日期", "2024-03-01"},
                      {"07-101", "合同日期", "2024-02-05"},
                      {"07-102", "手机", "13900002222"},
                      {"07-102", "进户日期", "2024-03-01"},
                      {"07-102", "合同日期", "2024-02-29"},
                      {"07-102", "身份证号", ""}});
        dumps << registerDump();
    }
    // Compares every column of every house, beyond the fields listed above.
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Numbers in text columns that a spreadsheet has already cut to 15 digits; negative amounts.
TEST_F(ListImportTest, OwnerRowsThatLostDigitsAreRefusedWithTheReason) {
    const QString before = registerDump();
    // The ID has 18 digits and the account 19, but both are number cells, which cannot hold that
    // many exactly. The last row has a name of 300 characters, over the limit of 255.
    const QJsonArray rows{kOwnerHeader,
                          QJsonArray{"01-102", "王五", QJsonValue(), QJsonValue(), 330106199001011234.0},
                          QJsonArray{"03-101", "赵六", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
                                     QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), 6222020200001111222.0},
                          QJsonArray{"02-101", "孙七", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
                                     QJsonValue(), -100},
                          QJsonArray{"", "无门牌"},
                          QJsonArray{"01-101", QString(300, u'长')}};
    for (const QString& path : {workbook(rows), xlsxWorkbook(rows)}) {
        const Outcome out = import.importOwners(path);
        // With no row imported the result is a failure, unlike a list in which at least one row is
        // good.
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(import.importedCount(), 0);
        ASSERT_EQ(import.problems().size(), 5) << out.message.toStdString();
        EXPECT_EQ(import.problems()[0].reason,
                  "身份证号在表格中是数字，位数太多，已丢失位数，请将此列设为文本格式后重新填写！");
        EXPECT_EQ(import.problems()[1].reason,
                  "银行帐号在表格中是数字，位数太多，已丢失位数，请将此列设为文本格式后重新填写！");
        EXPECT_EQ(import.problems()[2].reason, "合同金额不能为负数！");
        // This is the fourth row of data; with the header it is sheet row 5.
        EXPECT_EQ(import.problems()[3].row, 5);
        EXPECT_EQ(import.problems()[3].reason, QStringLiteral("门牌号不能为空！"));
        EXPECT_EQ(import.problems()[4].reason, "业主名称过长（不能超过255个字符）！");
        EXPECT_TRUE(out.message.contains("第2行（01-102）：身份证号")) << out.message.toStdString();
        // The long numbers must not be quoted to the operator in exponent form.
        EXPECT_FALSE(out.message.contains("e+")) << out.message.toStdString();
        EXPECT_EQ(registerDump(), before);
    }
}

// A cell of the largest size a spreadsheet allows refuses only its own row.
TEST_F(ListImportTest, AHugeCellRefusesOnlyItsRow) {
    // Row 2 has a text of 32767 characters, row 3 an area that is finite but enormous, and row 5 a
    // long text of Chinese characters. Row 4 is ordinary and must come through between them.
    const QJsonArray rows{kHouseHeader, QJsonArray{"08-101", QString(32767, u'x'), "南", 1, 1, 50, 40},
                          QJsonArray{"08-102", "一室", "南", 1, 1, 1e308, 40},
                          QJsonArray{"08-103", "一室", "南", 1, 1, 50, 40},
                          QJsonArray{"08-104", "一室", QString(9000, u'南'), 1, 1, 50, 40}};
    const QString xls = workbook(rows);
    for (const QString& path : {xls, xlsxWorkbook(rows)}) {
        SCOPED_TRACE(path.toStdString());
        // Each format starts without these houses, otherwise the good row would be refused the
        // second time.
        exec("delete from [房屋信息] where [门牌号] like '08-%'");
        const Outcome out = import.importHouses("东苑", "1号楼", path);
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(import.importedCount(), 1);
        ASSERT_EQ(import.problems().size(), 3);
        EXPECT_EQ(import.problems()[0].reason, "房屋户型过长（不能超过255个字符）！");
        EXPECT_EQ(import.problems()[1].reason, "房屋面积应在0至1000000之间！");
        EXPECT_EQ(import.problems()[2].reason, "房屋朝向过长（不能超过255个字符）！");
        EXPECT_EQ(house("08-103", "房屋户型").toString(), "一室");
        // The row with the huge cell must not have left a house behind with that field cut or
        // missing.
        EXPECT_TRUE(house("08-101", "房屋户型").isNull());
    }
    // The .xls file is read through a copy whose long strings are cut; the file itself is untouched.
    QFile original(xls);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // Gives a changed copy when a string had to be shortened, and no value when there was nothing
    // to do.
    const std::optional<QByteArray> cut = cutLongXlsStrings(bytes);
    ASSERT_TRUE(cut.has_value());
    // The copy has the same size, so shortening a string does not change the length of the file.
    EXPECT_EQ(cut->size(), bytes.size());
    const XlsReadResult read = readXlsSheet(xls);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // Both long texts come back with exactly kCutXlsString characters, whether they were Latin or
    // Chinese.
    EXPECT_EQ(read.sheet.cell(2, 2).text(), QString(kCutXlsString, u'x'));
    EXPECT_EQ(read.sheet.cell(5, 3).text(), QString(kCutXlsString, u'南'));
    // This text belongs to a row between the two long ones; it shows that shortening them leaves
    // the other strings readable.
    EXPECT_EQ(read.sheet.cell(4, 2).text(), "一室");
    // Files without such strings are read as they are.
    QFile plain(workbook({kHouseHeader, QJsonArray{"08-101", QString(4000, u'x')}}));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cutLongXlsStrings(plain.readAll()).has_value());
    // Bytes that are no workbook are left alone as well, and the reader is the one to report them.
    EXPECT_FALSE(cutLongXlsStrings("not a compound file").has_value());
}

// The operator cancels while the rows are checked: nothing is written.
TEST_F(ListImportTest, CancellingBeforeTheWriteLeavesTheRegister) {
    // Twenty good rows and one with a bad area, 21 to check in all.
    QJsonArray list{kHouseHeader};
    for (int i = 1; i <= 20; ++i) list << QJsonArray{QStringLiteral("09-%1").arg(i), "一室", "南", 1, 1, 50, 40};
    list << QJsonArray{"09-bad", "一室", "南", 1, 1, "大", 40};
    const QString path = xlsxWorkbook(list);
    const QString before = registerDump();

    // One progress report: rows checked so far, how many of them were refused, and the total.
    struct Seen {
        int checked, refused, total;
    };
    std::vector<Seen> seen;
    import.setProgress([&](int checked, int refused, int total) {
        seen.push_back({checked, refused, total});
        // Returning true lets the import go on; false cancels it.
        return true;
    });
    EXPECT_TRUE(import.importHouses("东苑", "1号楼", path).ok);
    ASSERT_FALSE(seen.empty());
    // The last report must cover all 21 rows, including the refused one, so that the counter ends
    // at its total.
    EXPECT_EQ(seen.back().checked, 21);
    EXPECT_EQ(seen.back().total, 21);
    EXPECT_EQ(seen.back().refused, 1);
    // Takes the imported houses out again, which brings the register back to the dump taken above.
    exec("delete from [房屋信息] where [门牌号] like '09-%'");

    for (int stopAt : {0, 10, 21}) {  // while reading, while checking, after the last row
        SCOPED_TRACE(stopAt);
        int calls = 0;
        import.setProgress([&](int checked, int, int total) {
            ++calls;
            // The total is 0 while the file is still being read. A stopAt of 0 therefore cancels
            // at that stage, 10 cancels partway through the checks, and 21 after the last check
            // but before the write.
            const bool stop = stopAt == 0 ? total == 0 : total > 0 && checked >= stopAt;
            return !stop;
        });
        const Outcome out = import.importHouses("东苑", "1号楼", path);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, QStringLiteral("导入已取消，没有写入任何数据。"));
        // Makes sure that the import really asked, so that the cancellation came from this
        // callback.
        EXPECT_GT(calls, 0);
        EXPECT_EQ(registerDump(), before);
    }
    import.setProgress([](int, int, int) { return false; });
    EXPECT_EQ(import.importOwners(workbook({kOwnerHeader, QJsonArray{"01-102", "王五"}})).message,
              QStringLiteral("导入已取消，没有写入任何数据。"));
    EXPECT_EQ(registerDump(), before);
}

// Lists saved by a real spreadsheet program: the .xls fixtures converted to .xlsx by LibreOffice,
// every imported field compared with the source.
TEST_F(ListImportTest, ListsSavedByLibreOfficeImportEveryField) {
    if (libreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    setTodayForTesting(QDate(2025, 6, 30));
    // Each list is written by xlwt and then saved again as .xlsx, so the importer reads what a
    // real program produces.
    auto convert = [&](const QString& source) { return saveWithLibreOffice(source, "xlsx"); };

    // Each field: the cell written and the value the register must hold.
    struct Field {
        QJsonValue cell;
        QVariant stored;
    };
    const char* layouts[] = {"两室一厅", "三室两厅", "一室"};
    const char* sides[] = {"南", "北", "东", "西"};
    QList<QList<Field>> houseRows, ownerRows;
    // Thirty houses whose values vary with different periods, so a shifted row or column would
    // rarely match by accident.
    for (int i = 1; i <= 30; ++i) {
        // Padded to three digits: row 1 is 11-001.
        const QString mph = QStringLiteral("11-%1").arg(i, 3, 10, QLatin1Char('0'));
        const double area = 50 + i * 1.25;
        // Every fifth house leaves out its usable area and must be stored with 0. Units are texts
        // such as 01 and keep the zero, while floors are number cells stored as plain digits.
        houseRows << QList<Field>{{mph, mph},
                                  {layouts[i % 3], layouts[i % 3]},
                                  {sides[i % 4], sides[i % 4]},
                                  {QStringLiteral("0%1").arg(i % 2 + 1), QStringLiteral("0%1").arg(i % 2 + 1)},
                                  {i % 6 + 1, QString::number(i % 6 + 1)},
                                  {area, area},
                                  {i % 5 ? QJsonValue(40 + i * 0.5) : QJsonValue(), i % 5 ? 40 + i * 0.5 : 0.0}};
        // Eighteen digits for the ID and nineteen for the account, both written as text, because
        // number cells would lose their last digits.
        const QString id = QStringLiteral("3301061990010%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString account = QStringLiteral("62220202000011112%1").arg(i, 2, 10, QLatin1Char('0'));
        // The day runs from 1 to 28, which is valid in any month.
        const QDate moveIn(2024, 3, i % 28 + 1);
        // The date is written in turn as a date cell, as Chinese text and as text with a time; all
        // three must be stored in one form.
        const QJsonValue moveInCell = i % 3 == 0   ? date(moveIn.toString("yyyy-MM-dd").toUtf8().constData())
                                      : i % 3 == 1 ? QJsonValue(moveIn.toString("yyyy年M月d日"))
                                                   : QJsonValue(moveIn.toString("yyyy-MM-dd") + " 10:00");
        // Odd rows carry the amount as a number, even rows as text with a sign and comma. Row 2
        // gives the text ￥300,002.50, which has to equal 300000.5 + 2 = 300002.5.
        const double amount = 300000.5 + i;
        ownerRows << QList<Field>{{mph, mph},
                                  {QStringLiteral("业主%1").arg(i), QStringLiteral("业主%1").arg(i)},
                                  {QStringLiteral("0571-8888%1").arg(i), QStringLiteral("0571-8888%1").arg(i)},
                                  {13900000000.0 + i, QString::number(13900000000LL + i)},
                                  {id, id},
                                  {moveInCell, moveIn.toString("yyyy-MM-dd")},
                                  {QStringLiteral("HT-%1").arg(i), QStringLiteral("HT-%1").arg(i)},
                                  {i % 2 ? QJsonValue(amount) : QJsonValue(QStringLiteral("￥300,0%1.50").arg(i, 2, 10, QLatin1Char('0'))),
                                   i % 2 ? amount : 300000.5 + i},
                                  {date("2024-02-15"), QStringLiteral("2024-02-15")},
                                  {QStringLiteral("按揭"), QStringLiteral("按揭")},
                                  {account, account},
                                  {QStringLiteral("业主%1").arg(i), QStringLiteral("业主%1").arg(i)}};
    }
    // Takes the written side of each field to build the sheet; the stored side is used later for
    // the comparison.
    auto sheetOf = [](const QJsonArray& header, const QList<QList<Field>>& rows) {
        QJsonArray out{header};
        for (const QList<Field>& row : rows) {
            QJsonArray cells;
            for (const Field& f : row) cells << f.cell;
            out << cells;
        }
        return out;
    };
    const QString houses = convert(workbook(sheetOf(kHouseHeader, houseRows)));
    const QString owners = convert(workbook(sheetOf(kOwnerHeader, ownerRows)));

    const Outcome h = import.importHouses("东苑", "1号楼", houses);
    // The exact text means that nothing was refused, since refused rows would be listed after it.
    EXPECT_EQ(h.message, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(import.importedCount(), 30);
    const Outcome o = import.importOwners(owners);
    EXPECT_EQ(o.message, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(import.importedCount(), 30);

    // Pairs each field with the caption of its column and uses the caption as the register's field
    // name. The first field of a row is the house number, also in the owner list.
    auto check = [&](const QJsonArray& header, const QList<QList<Field>>& rows) {
        std::vector<Stored> expected;
        for (const QList<Field>& row : rows)
            for (int c = 0; c < row.size(); ++c)
                expected.push_back({row[0].stored.toString(), header.at(c).toString().toUtf8(), row[c].stored});
        expectStored(expected);
    };
    // Runs after both imports, so it also shows that the owner import left the house fields alone.
    check(kHouseHeader, houseRows);
    check(kOwnerHeader, ownerRows);
}

// Long cells in an .xls file that LibreOffice wrote: only their rows are refused.
TEST_F(ListImportTest, LongCellsInAnXlsSavedByLibreOffice) {
    if (libreOffice().isEmpty()) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    // Two long texts, one Latin and one Chinese, around a normal row. LibreOffice lays out the
    // strings in the file in its own way, unlike the xlwt files of the other tests.
    const QString saved = saveWithLibreOffice(
        workbook({kHouseHeader, QJsonArray{"12-101", QString(20000, u'x'), "南", 1, 1, 50, 40},
                  QJsonArray{"12-102", "一室", "南", 1, 1, 50, 40},
                  QJsonArray{"12-103", "一室", QString(9000, u'南'), 1, 1, 50, 40}}),
        "xls");
    // Makes sure the conversion gave the old binary format, the one in which long strings are cut.
    EXPECT_EQ(workbookKindOf(saved), WorkbookKind::Xls);
    const Outcome out = import.importHouses("东苑", "1号楼", saved);
    EXPECT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(import.importedCount(), 1);
    ASSERT_EQ(import.problems().size(), 2) << out.message.toStdString();
    // Sheet rows 2 and 4 are the two long ones; row 3 is imported.
    EXPECT_EQ(import.problems()[0].row, 2);
    EXPECT_EQ(import.problems()[1].row, 4);
    EXPECT_EQ(house("12-102", "房屋户型").toString(), "一室");
}

// Both kinds of workbook are read in the child process, under its limits.
TEST_F(ListImportTest, WorkbooksAreReadUnderTheChildsLimits) {
    const QJsonArray rows{kHouseHeader, QJsonArray{"05-101", "一室", "南", 1, 1, 50, 40}};
    IsolationLimits expired;
    expired.timeLimitMs = -1;  // already past when the reading starts
    for (const QString& path : {workbook(rows), xlsxWorkbook(rows)}) {
        SCOPED_TRACE(path.toStdString());
        // The same file reads well under the default limits, so the failure that follows comes
        // from the time limit alone.
        EXPECT_TRUE(readWorkbook(path).ok);
        const XlsReadResult late = readWorkbook(path, 0, {}, expired);
        EXPECT_FALSE(late.ok);
        // The message tells a timeout apart from a damaged file and names the path.
        EXPECT_EQ(late.error, "无法读取此Excel文件（读取超时）：" + path);
    }
}

// The templates hold the header row and an example row that imports as it shows.
TEST_F(ListImportTest, TemplatesReadAsTheyShowAndTheirExampleRowIsNeverImported) {
    const QString houses = dir.filePath(importTemplateName(ImportList::Houses));
    const QString owners = dir.filePath(importTemplateName(ImportList::Owners));
    ASSERT_EQ(writeImportTemplate(ImportList::Houses, houses), "");
    ASSERT_EQ(writeImportTemplate(ImportList::Owners, owners), "");
    // The return value is an error text, so a folder that does not exist must give one.
    EXPECT_FALSE(writeImportTemplate(ImportList::Owners, dir.filePath("no/such/folder/a.xlsx")).isEmpty());

    // The example row's cells read as the template shows them: text columns keep every digit.
    const std::vector<std::pair<QString, QStringList>> examples{
        {houses, {"01-1-101", "三室两厅", "南", "1", "1", "120.5", "98.25"}},
        {owners,
         {"01-1-101", "张三", "0571-88886666", "13900001111", "330106199001011234", "2024-03-01", "HT-2024-001",
          "300000.5", "2024-02-15", "按揭", "6222020200001111222", "张三"}}};
    for (const auto& [path, header] : {std::pair{houses, kHouseHeader}, std::pair{owners, kOwnerHeader}}) {
        const XlsReadResult read = readWorkbook(path);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.sheet.rowCount(), 2);
        for (int c = 0; c < header.size(); ++c) EXPECT_EQ(read.sheet.cell(1, c + 1).text(), header.at(c).toString());
        // Number cells are compared by their shown text too: the area 120.5 and the amount
        // 300000.5 must not gain digits or lose them.
        const QStringList& example = path == houses ? examples[0].second : examples[1].second;
        for (int c = 0; c < example.size(); ++c) EXPECT_EQ(read.sheet.cell(2, c + 1).text(), example.at(c));
    }
    // Kept in by mistake, the example row is listed and creates or changes nothing.
    auto addVacantHouse = [this](const char* number) {
        TestData data(conn());
        data.house(number).in("E1", "B1").state("空闲");
        data.build();
    };
    addVacantHouse("01-1-101");
    // The dump includes the example's house. The house is then removed for the house import and
    // put back for the owner import, so the final comparison is between like and like.
    const QString before = registerDump();
    exec("delete from [房屋信息] where [门牌号]='01-1-101'");
    const Outcome house = import.importHouses("东苑", "1号楼", houses);
    // The house is not in the register at this point, so the row is refused for being the example
    // and not as a duplicate.
    EXPECT_EQ(import.importedCount(), 0);
    ASSERT_EQ(import.problems().size(), 1);
    EXPECT_EQ(import.problems()[0].reason, QStringLiteral("这是模板中的示例行，未导入！"));
    EXPECT_TRUE(house.message.contains("第2行（01-1-101）：这是模板中的示例行，未导入！")) << house.message.toStdString();
    // The local variable of the same name hides the fixture's method, hence the explicit this.
    EXPECT_TRUE(this->house("01-1-101", "门牌号").isNull());
    addVacantHouse("01-1-101");
    import.importOwners(owners);
    // Here the house does exist and would accept an owner, yet the example row is still turned
    // away.
    EXPECT_EQ(import.importedCount(), 0);
    ASSERT_EQ(import.problems().size(), 1);
    EXPECT_EQ(import.problems()[0].reason, QStringLiteral("这是模板中的示例行，未导入！"));
    EXPECT_EQ(registerDump(), before);
}

// Bytes changed at random across an .xls list: every one is read or refused, the program goes on.
TEST_F(ListImportTest, MutatedXlsFilesAreReadOrRefused) {
    QFile f(workbook({kHouseHeader, QJsonArray{"05-101", "两室一厅", "南", 1, 3, 85.5, 70},
                      QJsonArray{"05-102", "一室", "北", 2, 1, 60, 50}}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray base = f.readAll();
    // A fixed seed makes every run alter the same bytes, so a failure can be repeated.
    quint32 seed = 777;
    // A small generator whose state wraps at 32 bits; each call gives the next value and keeps it
    // as the new state.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes = base;
        // Changes one to six bytes, depending on the round, each at a place drawn from the whole
        // file.
        for (int k = 0; k < 1 + round % 6; ++k) bytes[qsizetype(next() % quint32(bytes.size()))] = char(next() >> 16);
        const QString p = garbage(bytes);
        // The reading takes place in a child process, so a damaged file that brings the reader
        // down ends as a refusal and not as the end of the test.
        const XlsReadResult read = readWorkbook(p);
        // Some changes do no harm and the file still reads; both outcomes are accepted, but a
        // refusal has to say why.
        if (!read.ok) {
            EXPECT_FALSE(read.error.isEmpty());
        }
    }
}

// The buttons of the property-setup window open the dialogs; the dialogs run the import.
class ImportFormTest : public ListImportTest {
protected:
    void SetUp() override {
        // The base sets up the register and may skip the test. A skip there does not end this
        // method, so it is asked for before the handlers are installed.
        ListImportTest::SetUp();
        if (IsSkipped()) return;
        ui::setMessageHandler([this](MessageIcon icon, const QString& text, bool question) {
            messages.push_back({icon, text});
            // Only questions get the test's answer; a plain message is simply acknowledged.
            return question ? answer : true;
        });
    }
    void TearDown() override {
        // The handlers go first because they point at this object and at locals of the test.
        ui::setMessageHandler({});
        ui::setModalHandler({});
        ListImportTest::TearDown();
    }
    struct Shown {
        MessageIcon icon;
        QString text;
    };
    std::vector<Shown> messages;
    // What the operator replies to questions; a test sets it to false to decline.
    bool answer = true;
};

// Goes the whole way from the button in the setup window to the stored house. The dialog is first
// started with nothing chosen and must remain usable after the complaint.
TEST_F(ImportFormTest, HouseDialogImportsIntoTheChosenBuilding) {
    TfcszForm form(dm());
    form.prepare();
    const QString path = workbook({kHouseHeader, QJsonArray{"06-101", "一室", "南", 1, 1, 85.5, 70}});
    int shown = 0;
    // Works the import dialog in place of the operator. An unexpected dialog is recorded as a
    // failure and rejected, so the test ends instead of waiting.
    ui::setModalHandler([&](QDialog& d) {
        ++shown;
        auto* dialog = qobject_cast<TdrfwxxForm*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), "导入房屋信息");
        EXPECT_EQ(dialog->estateBox()->currentIndex(), 0);
        // Until an estate is chosen, the building box holds just its prompt.
        EXPECT_EQ(dialog->buildingBox()->count(), 1);
        EXPECT_TRUE(dialog->fileBox()->text().isEmpty());

        dialog->startImport();  // nothing chosen yet
        dialog->estateBox()->setCurrentIndex(dialog->estateBox()->findText("西苑"));
        // Called by the test itself once the index is set, so the building list is filled
        // regardless of which signal the box listens to.
        dialog->estateChosen();
        EXPECT_EQ(dialog->buildingBox()->count(), 2);  // 请选择楼宇, 3号楼
        // Index 0 is the prompt, so the estate's one building is at 1.
        dialog->buildingBox()->setCurrentIndex(1);
        dialog->fileBox()->setText(path);
        dialog->startImport();
        return dialog->result();
    });
    form.button(3, "导入")->click();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("请选择小区名称！"));
    EXPECT_EQ(messages[1].text, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(messages[1].icon, MessageIcon::Information);
    // Both codes belong to the chosen 西苑 and its building, which shows that the choice in the
    // dialog reached the import.
    EXPECT_EQ(house("06-101", "楼宇编号").toString(), "B3");
    EXPECT_EQ(house("06-101", "小区编号").toString(), "E2");
    // Made after the import: the tester examines the model as soon as it is created, and any
    // inconsistency in the reloaded list ends the run.
    QAbstractItemModelTester tester(form.houseGrid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// A workbook of two visible sheets: the dialog asks which, offering the one the workbook opens on.
TEST_F(ImportFormTest, TheOperatorChoosesAmongVisibleSheets) {
    // The notes come first but the second sheet is active, so the first sheet and the suggested
    // one differ.
    const QString path = book({{"active", 1},
                               {"sheets", QJsonArray{QJsonObject{{"name", "说明"}, {"rows", QJsonArray{QJsonArray{"注意事项"}}}},
                                                     QJsonObject{{"name", "一号楼"},
                                                                 {"rows", QJsonArray{kHouseHeader, QJsonArray{"06-301", "一室", "南", 1,
                                                                                                               3, 85.5, 70}}}}}}});
    TdrfwxxForm dialog(dm());
    dialog.prepare();
    dialog.estateBox()->setCurrentIndex(dialog.estateBox()->findText("东苑"));
    dialog.estateChosen();
    dialog.buildingBox()->setCurrentIndex(dialog.buildingBox()->findText("2号楼"));
    dialog.fileBox()->setText(path);
    QStringList offered;
    QString preset;
    ui::setModalHandler([&](QDialog& d) {
        auto* choice = qobject_cast<QInputDialog*>(&d);
        EXPECT_NE(choice, nullptr);
        if (!choice) return int(QDialog::Rejected);
        offered = choice->comboBoxItems();
        // The preset is read before the dialog is accepted unchanged, so accepting it takes the
        // suggested sheet.
        preset = choice->textValue();
        return int(QDialog::Accepted);
    });
    dialog.startImport();
    EXPECT_EQ(offered, (QStringList{"说明", "一号楼"}));
    EXPECT_EQ(preset, "一号楼");
    // One message: the sheet question is an input dialog and does not pass through the message
    // handler.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(house("06-301", "所属楼层").toString(), "3");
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
        // A file that is no workbook, so that the dialog's way of reporting an unreadable file is
        // covered too.
        dialog->fileBox()->setText(garbage("garbage"));
        dialog->startImport();
        return dialog->result();
    });
    // Declining the question must keep the import dialog from opening at all.
    answer = false;
    form.button(3, "导入业主")->click();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("是否导入业主信息，不需要销售入住流程了？"));

    answer = true;
    form.button(3, "导入业主")->click();
    EXPECT_EQ(shown, 1);
    // Two questions, one for each press, and then the error from the import. The error is
    // therefore the third entry.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].icon, MessageIcon::Error);
    EXPECT_TRUE(messages[2].text.contains("无法读取")) << messages[2].text.toStdString();
}

// Presses the template button of both import dialogs and reads back what was saved.
TEST_F(ImportFormTest, TemplateButtonsWriteTheTemplates) {
    TdrfwxxForm houses(dm());
    TdryzxxForm owners(dm());
    const QString target = dir.filePath("模板.xlsx");
    QStringList offered;
    ui::setModalHandler([&](QDialog& d) {
        auto& files = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
        // The suggested name is noted before the test's own path replaces it.
        offered << files.selectedFiles().value(0).section(u'/', -1);
        files.selectFile(target);
        return int(QDialog::Accepted);
    });
    for (QPushButton* button : {houses.templateButton(), owners.templateButton()}) {
        // Both buttons write to the same path. Without removing the file, the second round could
        // pass on the first template.
        QFile::remove(target);
        EXPECT_EQ(button->text(), "下载模板");
        button->click();
        const XlsReadResult read = readWorkbook(target);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.sheet.rowCount(), 2);
    }
    EXPECT_EQ(offered, (QStringList{importTemplateName(ImportList::Houses), importTemplateName(ImportList::Owners)}));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].text.startsWith("模板已保存到：")) << messages[0].text.toStdString();
    // The owners' button was pressed last, so the file now holds the owner template with its
    // second caption.
    EXPECT_EQ(readWorkbook(target).sheet.cell(1, 2).text(), "业主名称");
}

TEST_F(ImportFormTest, TheFileDialogOffersBothKindsOfWorkbook) {
    TdryzxxForm owners(dm());
    QStringList filters;
    ui::setModalHandler([&](QDialog& d) {
        // The filters are read from the dialog, which is then cancelled.
        filters = dynamic_cast<QFileDialog&>(d).nameFilters();
        return int(QDialog::Rejected);
    });
    owners.chooseButton()->click();
    ASSERT_EQ(filters.size(), 1);
    // The space after .xls matters: without it the pattern would also match .xlsx, and a filter
    // for the newer kind alone would pass.
    EXPECT_TRUE(filters[0].contains("*.xls ")) << filters[0].toStdString();
    EXPECT_TRUE(filters[0].contains("*.xlsx")) << filters[0].toStdString();
    // Cancelling the choice leaves the file box as it was.
    EXPECT_TRUE(owners.fileBox()->text().isEmpty());
}

// "取消" in the progress window stops the import; the dialog stays open and nothing is written.
TEST_F(ImportFormTest, TheProgressWindowCountsAndCancels) {
    TdrfwxxForm dialog(dm());
    dialog.prepare();
    dialog.estateBox()->setCurrentIndex(dialog.estateBox()->findText("东苑"));
    dialog.estateChosen();
    dialog.buildingBox()->setCurrentIndex(dialog.buildingBox()->findText("1号楼"));
    QJsonArray list{kHouseHeader};
    for (int i = 1; i <= 30; ++i) list << QJsonArray{QStringLiteral("10-%1").arg(i), "一室", "南", 1, 1, 50, 40};
    dialog.fileBox()->setText(xlsxWorkbook(list));
    const QString before = registerDump();

    // The press is queued now and delivered once the import lets events through, which is the way
    // a real press would arrive during the run.
    QTimer::singleShot(0, dialog.progressWindow()->cancelButton(), &QPushButton::click);
    dialog.startImport();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("导入已取消，没有写入任何数据。"));
    EXPECT_EQ(registerDump(), before);
    // A cancelled import does not accept the dialog, so the operator can start again with the same
    // choices.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.progressWindow()->isVisible());

    // The same file is started again without choosing anything anew; a cancel flag left set from
    // the first run would stop it at once.
    dialog.startImport();  // a new start is not cancelled by the old press
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("数据导入成功！"));
    EXPECT_EQ(dialog.progressWindow()->countLabel()->text(), "已检查 30 / 30 行，未通过 0 行");
    // Counts the other houses and adds the thirty new ones, so the result does not depend on how
    // many the seed holds.
    EXPECT_EQ(rows("房屋信息"), count("select count(*) from [房屋信息] where [门牌号] not like '10-%'") + 30);
}

}  // namespace
