// The .xlsx reader: whole workbooks written by libxlsxwriter, and small zips put together part by
// part for the damaged and hostile cases.
#include "xlsx_fixtures.h"

#include "sheets/workbook_reader.h"
#include "sheets/xlsx_reader.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace {

using namespace xlsx_fixtures;

// Each test gets a new temporary directory, removed with the fixture. The counter gives every zip
// its own name, so files made earlier in the same test stay intact.
class XlsxReaderTest : public ::testing::Test {
protected:
    QString path(const char* name) { return dir.filePath(QString::fromUtf8(name)); }
    QString zipOf(const Parts& parts) {
        const QString p = dir.filePath(QStringLiteral("part%1.xlsx").arg(++files));
        // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(writeZip(p, parts));
        return p;
    }
    QTemporaryDir dir;
    int files = 0;
};

// Every kind of cell an office list holds, the way a spreadsheet program writes them.
void writeEveryKind(const QString& file, bool constantMemory) {
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;  // inline strings instead of shared
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    // A failed ASSERT leaves only this helper; the calling test goes on and then fails on the file
    // it cannot read.
    ASSERT_NE(book, nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(book, "房屋");
    // The formats belong to the workbook and are freed by workbook_close, so none may be used
    // after it.
    auto format = [&](const char* code) {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, code);
        return f;
    };
    lxw_format* builtinDate = workbook_add_format(book);
    // A built-in format is stored as its number alone, with no code in the file, so the reader
    // must know by itself that 14 is a date.
    format_set_num_format_index(builtinDate, 14);
    lxw_format* chineseDate = format("yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* dateTime = format("yyyy-mm-dd hh:mm");
    lxw_format* time = format("hh:mm:ss");
    lxw_format* elapsed = format("[h]:mm");
    lxw_format* percent = format("0.00%");
    // The "d" of [Red] and the quoted one in the next format are traps for a reader that looks for
    // date letters without first removing brackets and quoted text.
    lxw_format* red = format("[Red]0.00;[Blue]-0.00");
    lxw_format* quotedD = format("0.0\"d\"");

    // libxlsxwriter counts rows and columns from 0 and XlsSheet::cell from 1: what is written at
    // (2, 1) is read as cell(3, 2). Rows are written from top to bottom because constant-memory
    // mode flushes a row once a later one begins.
    worksheet_merge_range(ws, 0, 0, 0, 3, "房屋清单", nullptr);
    worksheet_write_string(ws, 1, 0, "门牌号", nullptr);
    worksheet_write_string(ws, 1, 1, "面积", nullptr);
    worksheet_write_string(ws, 2, 0, "0101", nullptr);
    worksheet_write_number(ws, 2, 1, 85.5, nullptr);
    worksheet_write_number(ws, 2, 2, 101, nullptr);
    worksheet_write_boolean(ws, 2, 3, 1, nullptr);
    worksheet_write_boolean(ws, 2, 4, 0, nullptr);
    // Column 6 is left empty.
    worksheet_write_string(ws, 2, 6, "  两室 ", nullptr);
    lxw_datetime march{2024, 3, 1, 0, 0, 0};
    lxw_datetime withTime{2024, 3, 1, 10, 30, 0};
    worksheet_write_datetime(ws, 3, 0, &march, builtinDate);
    worksheet_write_datetime(ws, 3, 1, &march, chineseDate);
    worksheet_write_datetime(ws, 3, 2, &withTime, dateTime);
    // With no year, month or day only the time is stored, as a fraction of a day.
    lxw_datetime clock{0, 0, 0, 7, 5, 9};
    worksheet_write_datetime(ws, 3, 3, &clock, time);
    // 1.5 days are 36 hours. The reader keeps the part within the day and gives 12:00:00.
    worksheet_write_number(ws, 3, 4, 1.5, elapsed);
    worksheet_write_number(ws, 3, 5, 0.25, percent);
    worksheet_write_number(ws, 3, 6, 45352, red);
    worksheet_write_number(ws, 3, 7, 2, quotedD);
    // libxlsxwriter does not calculate, so the result that a spreadsheet program would have saved
    // is passed along with the formula.
    worksheet_write_formula_num(ws, 4, 0, "=1+2", nullptr, 3);
    worksheet_write_formula_str(ws, 4, 1, "=\"a\"&\"b\"", nullptr, "ab");
    // Numbers of this size are stored 64 apart, so the last digits cannot be kept; the test
    // expects lostDigits for this cell.
    worksheet_write_number(ws, 4, 2, 330106199001011234.0, nullptr);
    worksheet_write_number(ws, 4, 3, 0.0000125, nullptr);
    worksheet_write_number(ws, 4, 4, -3.05, nullptr);
    worksheet_write_blank(ws, 6, 0, percent);  // a formatted but empty cell after an empty row
    // Closing writes the file and frees the workbook with its sheets and formats; nothing is on
    // disk for the reader before this.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

TEST_F(XlsxReaderTest, ReadsEveryKindOfCellAsTheXlsReaderDoes) {
    // The same content is read twice, with strings in the shared table and then inline in the
    // cells. Both must give equal sheets, whether the reader is called directly or chosen by
    // readWorkbook.
    for (bool constantMemory : {false, true}) {
        const QString file = path(constantMemory ? "inline.xlsx" : "shared.xlsx");
        writeEveryKind(file, constantMemory);
        ASSERT_EQ(workbookKindOf(file), WorkbookKind::Xlsx);
        for (const XlsReadResult& read : {readXlsxSheet(file), readWorkbook(file)}) {
            SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
            ASSERT_TRUE(read.ok) << read.error.toStdString();
            const XlsSheet& s = read.sheet;
            EXPECT_EQ(s.name, "房屋");
            // Row 5 is the last with a value. The blank written at index 6 is row 7, and its
            // format alone must not lengthen the sheet.
            EXPECT_EQ(s.rowCount(), 5);  // the formatted empty cell is no value
            using K = XlsCell::Kind;
            struct Expected {
                int row, column;
                K kind;
                const char* text;
            };
            // Whole numbers are expected as Integer and the others as Number; booleans become the
            // integers 1 and 0. Texts are trimmed, so "  两室 " is read as "两室".
            for (const Expected& e : {
                     // The merged title keeps its text in its first cell, the rest of the range is empty.
                     Expected{1, 1, K::Text, "房屋清单"}, {1, 2, K::Empty, ""}, {2, 1, K::Text, "门牌号"},
                     {3, 1, K::Text, "0101"}, {3, 2, K::Number, "85.5"}, {3, 3, K::Integer, "101"},
                     {3, 4, K::Integer, "1"}, {3, 5, K::Integer, "0"}, {3, 6, K::Empty, ""}, {3, 7, K::Text, "两室"},
                     {4, 1, K::Date, "2024-03-01"}, {4, 2, K::Date, "2024-03-01"},
                     {4, 3, K::DateTime, "2024-03-01 10:30:00"}, {4, 4, K::Time, "07:05:09"},
                     {4, 5, K::Time, "12:00:00"},
                     // Formats that show no date: percentages, colours, a quoted letter d.
                     {4, 6, K::Number, "0.25"}, {4, 7, K::Integer, "45352"}, {4, 8, K::Integer, "2"},
                     {5, 1, K::Integer, "3"},  // a formula's stored result
                     {5, 2, K::Text, "ab"}, {5, 4, K::Number, "0.0000125"}, {5, 5, K::Number, "-3.05"}}) {
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(e.row).arg(e.column).toStdString());
                EXPECT_EQ(s.cell(e.row, e.column).kind, e.kind);
                EXPECT_EQ(s.cell(e.row, e.column).text(), QString::fromUtf8(e.text));
            }
            // The 18-digit number is flagged, yet its text must still be plain digits without an
            // exponent. The small 0.0000125 beside it has lost nothing.
            EXPECT_TRUE(s.cell(5, 3).lostDigits());
            EXPECT_FALSE(s.cell(5, 3).text().contains(u'e'));
            EXPECT_FALSE(s.cell(5, 4).lostDigits());
        }
        // With a limit of 2 columns the second is still read, and the third looks empty instead of
        // causing an error.
        const XlsReadResult narrow = readXlsxSheet(file, 2);
        ASSERT_TRUE(narrow.ok);
        EXPECT_EQ(narrow.sheet.cell(3, 2).text(), "85.5");
        EXPECT_TRUE(narrow.sheet.cell(3, 3).isEmpty());
    }
}

TEST_F(XlsxReaderTest, HandMadePartsWithoutReferencesAnd1904Dates) {
    // Cells without r attributes follow each other; a workbook on the 1904 date system.
    Parts parts = workbookParts(
        sheet(R"(<row><c t="s"><v>0</v></c><c t="inlineStr"><is><r><t>富</t></r><r><t>文本</t></r><rPh><t>フ</t></rPh></is></c></row>)"
              R"(<row r="3"><c r="B3" s="1"><v>0</v></c><c r="C3" t="d"><v>2024-02-29</v></c><c r="D3" t="e"><v>#N/A</v></c></row>)"),
        strings("<si><t xml:space=\"preserve\">门牌号</t></si>"));
    // Index 2 is the workbook part. On the 1904 system day 0 is 1904-01-01, which is what the 0 in
    // B3 must show.
    parts[2].second = workbook(R"(<workbookPr date1904="1"/>)");
    // s="1" in B3 points to the second xf, counted from 0, and its number format 14 makes the
    // value a date.
    parts.push_back({"xl/styles.xml", R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"});
    QByteArray rels = workbookRels();
    // This target starts with a slash, so it counts from the root of the package and not from xl/
    // like the other two.
    rels.replace("</Relationships>", R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/></Relationships>)");
    parts[3].second = rels;
    const XlsReadResult read = readXlsxSheet(zipOf(parts));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.sheet.rowCount(), 3);
    EXPECT_EQ(read.sheet.cell(1, 1).text(), "门牌号");
    // The two runs are joined; the phonetic hint フ in rPh is not part of the text.
    EXPECT_EQ(read.sheet.cell(1, 2).text(), "富文本");
    // The list index 1 is row 2. The file jumps from the first row to row 3, and the gap is filled
    // with a row without cells.
    EXPECT_EQ(read.sheet.rows.at(1).size(), 0);
    EXPECT_EQ(read.sheet.cell(3, 2).text(), "1904-01-01");
    EXPECT_EQ(read.sheet.cell(3, 3).text(), "2024-02-29");
    // An error value is neither a value nor an empty cell: its row is refused, naming it.
    EXPECT_EQ(read.sheet.cell(3, 4).kind, XlsCell::Kind::Invalid);
    EXPECT_EQ(read.sheet.cell(3, 4).value.toString(), "（D3）是错误值#N/A");
}

// Files a reader must refuse: each case names what the message must say.
TEST_F(XlsxReaderTest, DamagedAndHostileFilesAreRefused) {
    // Fully expanded, lol3 is 10 × 10 × "lol", only 300 characters. No size limit is reached, so
    // the refusal must come from the entity declarations themselves.
    const QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;"><!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>)";
    const QByteArray external = R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY xxe SYSTEM "file:///etc/passwd">]>)";
    const QByteArray oneCell = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lol3;</t></is></c></row>)";
    QByteArray manyStrings;
    for (int i = 0; i < 50; ++i) manyStrings += "<si><t>x</t></si>";
    QByteArray crowdedRow = "<row r=\"1\"";
    // The thousand names all differ, since a repeated attribute would already be broken XML and be
    // refused for that instead.
    for (int i = 0; i < 1000; ++i) crowdedRow += " a" + QByteArray::number(i) + "=\"1\"";
    crowdedRow += "/>";
    QByteArray manyRows;
    for (int i = 1; i <= 3000; ++i) manyRows += QByteArray("<row r=\"") + QByteArray::number(i) + "\"><c><v>1</v></c></row>";

    // says is a word from the expected message, so a case fails when its file is refused for the
    // wrong reason.
    struct Case {
        const char* what;
        Parts parts;
        XlsxLimits limits;
        const char* says;
    };
    // Each of these changes one limit and leaves the rest at their defaults, so a case can be tied
    // to that limit.
    XlsxLimits small;
    small.maxPartBytes = 1024 * 1024;
    XlsxLimits ratio;
    ratio.maxRatio = 100;
    XlsxLimits fewStrings;
    fewStrings.maxSharedStrings = 10;
    XlsxLimits noTime;
    noTime.timeLimitMs = -1;  // already past
    XlsxLimits fewEntries;
    fewEntries.maxEntries = 3;
    // XFD is column 16384, so a row padded up to one such cell would go far past 1000 cells. The
    // limit must act on the width of the row and not only on the cells present in the file.
    XlsxLimits fewCells;
    fewCells.maxCells = 1000;

    Parts escaping = workbookParts(sheet(""));
    // No part refers to this entry; its name alone must be enough to refuse the archive.
    escaping.push_back({"../../evil.xml", "x"});
    Parts escapingTarget = workbookParts(sheet(""));
    // Counted from xl/, three steps up lead above the root of the package.
    escapingTarget[3].second = workbookRels("../../../etc/passwd");
    Parts noSheet = workbookParts(sheet(""));
    // Position 4 is the worksheet. Its relationship stays, so the workbook now points to a part
    // that is not there.
    noSheet.erase(noSheet.begin() + 4);
    // The XML is valid and has one cell, so only its bulk can be refused. 3 MiB of spaces exceed
    // the 1 MiB part limit and shrink far beyond 100 to 1, which serves both bomb cases.
    Parts bomb = workbookParts(sheet("<row r=\"1\"><c><v>1</v></c></row>" + QByteArray(3 * 1024 * 1024, ' ')));

    const std::vector<Case> cases{
        {"billion laughs", workbookParts(sheet(oneCell, laughs)), {}, "实体"},
        {"external entity", workbookParts(sheet(oneCell, external)), {}, "实体"},
        {"entity in shared strings", workbookParts(sheet(""), laughs + strings("<si><t>&lol3;</t></si>")), {}, "实体"},
        {"entry outside the archive", escaping, {}, "路径"},
        {"relationship outside the archive", escapingTarget, {}, "路径"},
        {"zip bomb by size", bomb, small, "大小"},
        {"zip bomb by ratio", bomb, ratio, "大小"},
        {"huge shared-string table", workbookParts(sheet(""), strings(manyStrings)), fewStrings, "大小"},
        {"too many entries", workbookParts(sheet("")), fewEntries, "大小"},
        {"a cell far to the right", workbookParts(sheet(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)")), fewCells, "大小"},
        {"too slow", workbookParts(sheet(manyRows)), noTime, "超时"},
        {"missing worksheet", noSheet, {}, "工作表"},
        {"string index out of range", workbookParts(sheet(R"(<row><c t="s"><v>7</v></c></row>)")), {}, "损坏"},
        {"rows out of order", workbookParts(sheet(R"(<row r="5"/><row r="2"/>)")), {}, "损坏"},
        {"cell outside its row", workbookParts(sheet(R"(<row r="2"><c r="A9"><v>1</v></c></row>)")), {}, "损坏"},
        {"broken XML", workbookParts("<worksheet><sheetData><row>"), {}, "损坏"},
        {"a row with a thousand attributes", workbookParts(sheet(crowdedRow)), {}, "属性过多"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XlsReadResult read = readXlsxSheet(zipOf(c.parts), 0, c.limits);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.startsWith("无法读取此Excel文件")) << read.error.toStdString();
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.says))) << read.error.toStdString();
    }

    // Not a zip at all, a zip cut short, an empty file.
    QFile cut(path("cut.xlsx"));
    QFile whole(zipOf(workbookParts(sheet(""))));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A zip keeps its list of entries at the end, so the first half has entries but no directory
    // to find them by.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    QFile text(path("text.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The text begins with the signature of a zip entry, so a look at the first four bytes alone
    // would take it for an archive.
    text.write("PK\x03\x04 not really a zip");
    text.close();
    for (const QString& p : {path("cut.xlsx"), path("text.xlsx")}) {
        const XlsReadResult read = readWorkbook(p);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.startsWith("无法读取此Excel文件")) << read.error.toStdString();
    }
}

// Bytes changed at random across a real workbook: every result is a sheet or a refusal.
TEST_F(XlsxReaderTest, MutatedWorkbooksNeverHarmTheReader) {
    const QString file = path("base.xlsx");
    writeEveryKind(file, false);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray base = f.readAll();
    // A fixed seed repeats the same sequence of numbers in each run. The unsigned arithmetic below
    // wraps around by definition, which the generator relies on.
    quint32 seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    int refused = 0;
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes = base;
        // Between one and eight bytes are changed: round 0 changes one, round 7 eight, round 8 one
        // again. The new value comes from the upper bits, as the low bits of such a generator
        // repeat after a few steps.
        for (int k = 0; k < 1 + round % 8; ++k) bytes[qsizetype(next() % quint32(bytes.size()))] = char(next() >> 16);
        const QString p = path("mutated.xlsx");
        QFile out(p);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const XlsReadResult read = readWorkbook(p);
        if (!read.ok) {
            ++refused;
            EXPECT_TRUE(read.error.startsWith("无法读取此Excel文件")) << read.error.toStdString();
        }
    }
    // If no file were refused, the changes would have missed everything that matters and the loop
    // would have proved little.
    EXPECT_GT(refused, 0);
}

// A number cell holds a plain number or nothing the list can use: each of these refuses its row
// (they would otherwise be read as empty, an area of 0), naming the cell where it can.
TEST_F(XlsxReaderTest, NumberCellsThatHoldNoNumberAreInvalid) {
    struct Case {
        const char* cell;  // the <c> element in B1
        const char* says;  // nullptr: a number
    };
    // 400 nines are about 1e400, above the largest double of about 1.8e308, but written without an
    // exponent.
    const QByteArray digits400(400, '9');
    // A comma is refused here although importAmount takes it in typed text, because a number
    // stored in the file has no separators. A formula is judged by its saved result: with one it
    // is a number, without one the cell is named in the message.
    const std::vector<Case> cases{
        {R"(<c r="B1"><v>NaN</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><v>inf</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><v>-Infinity</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><v>0x10</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><v>1,000</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><v>1e-320</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><v>1e400</v></c>)", "不是有效的数字"},
        {R"(<c r="B1"><f>A1*2</f></c>)", "（B1）是没有保存计算结果的公式"},
        {R"(<c r="B1" t="e"><f>1/0</f><v>#DIV/0!</v></c>)", "（B1）是错误值#DIV/0!"},
        {R"(<c r="B1"><f>A1*2</f><v>85.5</v></c>)", nullptr},
        {R"(<c r="B1"><v>1.5E+2</v></c>)", nullptr},
        {R"(<c r="B1"><v> 85.5 </v></c>)", nullptr},
    };
    std::vector<QByteArray> cells;
    for (const Case& c : cases) cells.push_back(c.cell);
    // This cell is built at run time and Case holds only pointers to literals, so it is added to
    // cells alone.
    cells.push_back(QByteArray(R"(<c r="B1"><v>)") + digits400 + "</v></c>");
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].left(80).toStdString());
        // The added cell has no entry in cases; the index check keeps the lookup in range and
        // supplies its message.
        const char* says = i < cases.size() ? cases[i].says : "不是有效的数字";
        const XlsReadResult read = readXlsxSheet(zipOf(workbookParts(sheet(R"(<row r="1">)" + cells[i] + "</row>"))));
        // One bad cell does not fail the reading: the sheet comes back, and only that cell is
        // marked Invalid.
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        const XlsCell cell = read.sheet.cell(1, 2);
        if (!says) {
            EXPECT_TRUE(cell.isNumber());
            continue;
        }
        EXPECT_EQ(cell.kind, XlsCell::Kind::Invalid);
        EXPECT_FALSE(cell.isEmpty());
        // This text is what importArea later completes with the field name, so it starts with the
        // reason or with the cell's name in brackets.
        EXPECT_TRUE(cell.value.toString().startsWith(QString::fromUtf8(says))) << cell.value.toString().toStdString();
    }
}

// The sheet read is the one the workbook opens on; a hidden sheet is never read, and the result
// names the sheets the operator may choose from.
TEST_F(XlsxReaderTest, TheShownSheetIsReadAndHiddenOnesNever) {
    // active counts sheets from 0. An empty sheetName asks for the sheet the workbook opens on; a
    // given name takes precedence over it.
    struct Case {
        const char* what;
        bool hideFirst;
        int active;
        const char* sheetName;
        const char* read;  // the first cell of the sheet read; nullptr: refused
        QStringList visible;
    };
    const std::vector<Case> cases{
        {"notes first, the list active", false, 1, "", "名单", {"说明", "名单"}},
        {"a hidden first sheet", true, 1, "", "名单", {"名单"}},
        {"a visible sheet by name", false, 1, "说明", "1. 门牌号必须唯一", {"说明", "名单"}},
        {"a hidden sheet by name", true, 1, "说明", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("sheets.xlsx");
        lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
        lxw_worksheet* notes = workbook_add_worksheet(book, "说明");
        lxw_worksheet* list = workbook_add_worksheet(book, "名单");
        worksheet_write_string(notes, 0, 0, "1. 门牌号必须唯一", nullptr);
        worksheet_write_string(list, 0, 0, "名单", nullptr);
        worksheet_activate(c.active == 1 ? list : notes);
        // Another sheet must be active when the first is hidden, since a workbook cannot open on a
        // hidden sheet; the hiding cases therefore use active 1.
        if (c.hideFirst) worksheet_hide(notes);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

        for (const XlsReadResult& read : {readXlsxSheet(file, 0, {}, QString::fromUtf8(c.sheetName)),
                                          readWorkbook(file, 0, {}, {}, QString::fromUtf8(c.sheetName))}) {
            if (!c.read) {
                EXPECT_FALSE(read.ok);
                // A hidden sheet gets the message of a name that is not among the visible sheets,
                // and is not read even when asked for by name.
                EXPECT_TRUE(read.error.contains("没有名为“说明”的可见工作表")) << read.error.toStdString();
                continue;
            }
            ASSERT_TRUE(read.ok) << read.error.toStdString();
            EXPECT_EQ(read.sheet.cell(1, 1).text(), QString::fromUtf8(c.read));
            EXPECT_EQ(read.visibleSheets, c.visible);
        }
    }
}

// Hidden columns and rows are known to the caller (the list import never takes them).
TEST_F(XlsxReaderTest, HiddenColumnsAndRowsAreMarked) {
    // One col element can cover a range, so min 1 to max 2 hides two columns, while the one for
    // column 4 sets just a width and hides nothing. Both XML spellings of a true value, "1" and
    // "true", must be understood.
    const XlsReadResult read = readXlsxSheet(zipOf(workbookParts(
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<cols><col min="1" max="2" hidden="1"/><col min="4" max="4" width="9"/></cols><sheetData>)"
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2" hidden="true"><c r="A2"><v>2</v></c></row></sheetData></worksheet>)")));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // The numbers count from 1, and column 2 is marked although no cell stands in it.
    EXPECT_EQ(read.sheet.hiddenColumns, (QSet<int>{1, 2}));
    EXPECT_EQ(read.sheet.hiddenRows, (QSet<int>{2}));
}

}  // namespace
