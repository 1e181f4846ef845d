// The report engine over plain row tables: paging, sums, empty reports, paper and margins, PDF.
#include "report_test_util.h"

#include "collection/collection_reports.h"
#include "register/register_reports.h"
#include "reports/field_text.h"
#include "reports/report_form.h"
#include "storage/errors.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace report;
using reporttest::pageTexts;

namespace {

// Tolerance in millimetres for positions and heights that are sums of band heights, where doubles
// may differ in the last digits.
constexpr double kEps = 1e-6;

// The property list over n houses "H00001"...
std::unique_ptr<TableRows> houses(int n) {
    // The columns come from the report's own template; 房屋面积 is given the kind Number so that 85.5
    // prints as it is. Columns not filled below stay null and print empty. The caller owns the
    // table and must keep it while a report is rendered from the plain pointer.
    auto rows = reporttest::rowsFor(reportTemplate(QStringLiteral("TfcxxreportForm")),
                                    {{QStringLiteral("房屋面积"), FieldKind::Number}});
    for (int i = 1; i <= n; ++i) {
        std::vector<QVariant> row(size_t(rows->columnCount()));
        // The number is padded to five digits, so i = 43 gives H00043. The paging test matches
        // this form and rebuilds it for its expected list.
        row[size_t(rows->columnIndex(QStringLiteral("门牌号")))] = QStringLiteral("H%1").arg(i, 5, 10, QLatin1Char('0'));
        row[size_t(rows->columnIndex(QStringLiteral("小区名称")))] = QStringLiteral("青禾花园");
        row[size_t(rows->columnIndex(QStringLiteral("房屋面积")))] = 85.5;
        rows->addRow(std::move(row));
    }
    return rows;
}

// Everything inside the margins, but the page number "第 N 页 / 共 M 页" of a list report,
// which sits just under the printable area, at least 5 mm from the paper's edge.
void expectInsideMargins(const RenderedReport& r, const ReportTemplate& t) {
    // The limits come from the template, in millimetres from the paper's top left corner. For a
    // 210 x 297 sheet with 13 mm at the sides and 10 mm at top and bottom, left, right, top and
    // bottom are 13, 197, 10 and 287.
    const double left = t.margins.left(), right = t.paper.width() - t.margins.right();
    const double top = t.margins.top(), bottom = t.paper.height() - t.margins.bottom();
    for (int p = 0; p < r.pageCount(); ++p)
        for (const DrawItem& item : r.pages[size_t(p)]) {
            // The page number is recognised by its exact text for this page and this page count. A
            // wrong number therefore falls through to the ordinary checks and fails there, because
            // it stands below the printable area.
            if (t.pageNumbers && item.text == QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(r.pageCount())) {
                EXPECT_GE(item.rect.top(), bottom - kEps);
                EXPECT_LE(item.rect.bottom(), t.paper.height() - 5 + kEps);
                continue;
            }
            EXPECT_GE(item.rect.left(), left - kEps) << "page " << p + 1 << " " << item.text.toStdString();
            EXPECT_LE(item.rect.right(), right + kEps) << "page " << p + 1 << " " << item.text.toStdString();
            EXPECT_GE(item.rect.top(), top - kEps) << "page " << p + 1 << " " << item.text.toStdString();
            EXPECT_LE(item.rect.bottom(), bottom + kEps) << "page " << p + 1 << " " << item.text.toStdString();
        }
}

}  // namespace

// The property list's geometry: A4, 10 mm top and bottom; 42 rows fit under the title and the
// header on page 1, 45 under the header alone; the 8 mm summary needs its room after the last row.
struct PagingCase {
    int rows;
    int pages;
};

// GoogleTest finds this function by its name and argument type, and uses it to show the parameter
// in messages instead of its raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.rows << " rows"; }

class PagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PagingTest, HeaderOnEveryPageAndEveryRowOnce) {
    const ReportTemplate& t = reportTemplate(QStringLiteral("TfcxxreportForm"));
    // These four heights carry the page counts below: 297 - 2 x 10 = 277 mm to print on, 25 mm of
    // title and header, and 6 mm a row give (277 - 25) / 6 = 42 rows on page 1. If the template's
    // heights change, the cases have to be worked out again.
    ASSERT_NEAR(t.printableHeight(), 277, kEps);
    ASSERT_NEAR(t.title.height + t.columnHeader.height, 25, kEps);
    ASSERT_NEAR(t.detail.height, 6, kEps);
    ASSERT_NEAR(t.summary.height, 8, kEps);

    const auto rows = houses(GetParam().rows);
    // renderReport() takes the finished text of a caption, label included, whereas
    // setCaptionValue() on a form is given the value alone.
    Captions captions{{kRecordCountKey, QStringLiteral("记录数：%1").arg(GetParam().rows)}};
    const RenderedReport r = renderReport(t, captions, rows.get());
    ASSERT_EQ(r.pageCount(), GetParam().pages);
    EXPECT_EQ(r.rowCount, GetParam().rows);

    const QRegularExpression houseNo(QStringLiteral("^H\\d{5}$"));
    // The house numbers are gathered over the pages in drawing order. Comparing the whole list
    // with the expected one catches a lost row, a repeated row and a wrong order at once.
    QStringList printed;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = pageTexts(r, p);
        EXPECT_EQ(texts.count(QStringLiteral("门牌号")), 1) << "page " << p + 1;
        EXPECT_EQ(texts.count(QStringLiteral("房屋面积")), 1) << "page " << p + 1;
        EXPECT_EQ(texts.count(QStringLiteral("房产信息")), p == 0 ? 1 : 0) << "page " << p + 1;
        EXPECT_EQ(texts.contains(captions[kRecordCountKey]), p == r.pageCount() - 1) << "page " << p + 1;
        EXPECT_EQ(texts.count(QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(r.pageCount())), 1) << "page " << p + 1;
        for (const QString& s : texts)
            if (houseNo.match(s).hasMatch()) printed << s;
    }
    QStringList expected;
    for (int i = 1; i <= GetParam().rows; ++i) expected << QStringLiteral("H%1").arg(i, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(printed, expected);
    expectInsideMargins(r, t);
}

// 40 rows take 25 + 240 + 8 = 273 of the 277 mm; 41 would take 279, so the summary moves on
// without a row. The same happens at 86 rows, 42 on page 1 and 44 on page 2. The last case is
// 10000 rows: 42, then 221 full pages of 45, then 13, which makes 223 pages.
INSTANTIATE_TEST_SUITE_P(RowCounts, PagingTest,
                         ::testing::Values(PagingCase{0, 1}, PagingCase{1, 1}, PagingCase{40, 1},
                                           PagingCase{41, 2},  // the summary moves to page 2
                                           PagingCase{42, 2}, PagingCase{43, 2}, PagingCase{85, 2},
                                           PagingCase{86, 3}, PagingCase{87, 3},
                                           PagingCase{42 + 45 * 221 + 13, 223}));

// No list report cuts a column's title, and the columns holding phone, identity, document
// numbers and dates are wide enough for a whole typical value at the report's font.
TEST(ReportEngine, ListColumnsHoldTheirTitlesAndTypicalValuesWhole) {
    struct Typical { const char* column; const char* value; };
    // The sample values are matched to the headers by caption text, so a column whose caption is
    // spelt otherwise is checked for its title alone.
    const Typical typical[] = {{"电话", "0571-88888888"}, {"手机", "13900000013"}, {"联系电话", "0571-88888888"},
                               {"身份证号", "330106199001011234"}, {"单据编号", "SF2612210001"},
                               {"凭证号", "PZ2612210001"}, {"门牌号", "0101-0502"}, {"起收日期", "2026-12-31"},
                               {"记录人", "超级用户"}, {"费用金额", "99999.99"}};
    for (const QString& name : reportClassNames()) {
        const ReportTemplate& t = reportTemplate(name);
        if (!t.pageNumbers) continue;  // the bills and the ticket have their own fixed boxes
        SCOPED_TRACE(name.toStdString());
        for (const Element& head : t.columnHeader.elements) {
            if (head.kind != ElementKind::Label || head.column < 0) continue;
            const QFontMetricsF fm(reportFont({head.pointSize, head.bold}));
            // Font metrics are in pixels and the template is in millimetres. At 96 dpi a pixel is
            // 25.4 / 96 = 0.265 mm, so a text 60 pixels wide needs 15.9 mm.
            const double mmPerPx = 25.4 / fm.fontDpi();
            EXPECT_LE(fm.horizontalAdvance(head.text) * mmPerPx, head.rect.width()) << head.text.toStdString();
            for (const Typical& c : typical)
                if (head.text == QString::fromUtf8(c.column)) {
                    // Values are measured in the regular weight at the header's size, with 1 mm
                    // added, while the title is measured in its own weight and without slack.
                    const QFontMetricsF body(reportFont({head.pointSize, false}));
                    EXPECT_LE(body.horizontalAdvance(QString::fromUtf8(c.value)) * mmPerPx + 1.0, head.rect.width())
                        << c.column;
                }
        }
    }
}

TEST(ReportEngine, PageBreakFallsBetweenRowsWithTheHeaderRepeated) {
    const ReportTemplate& t = reportTemplate(QStringLiteral("TfcxxreportForm"));
    const auto rows = houses(50);
    const RenderedReport r = renderReport(t, {}, rows.get());
    ASSERT_EQ(r.pageCount(), 2);
    // Page 2 begins with the header at the top margin and the 43rd row right under it.
    double headerTop = 1e9, firstRowTop = 1e9;
    // Both positions start at 1e9, far off the paper, so that the comparisons below fail if either
    // text is not found on page 2.
    for (const DrawItem& item : r.pages[1]) {
        if (item.text == QStringLiteral("门牌号")) headerTop = item.rect.top();
        if (item.text == QStringLiteral("H00043")) firstRowTop = item.rect.top();
    }
    EXPECT_NEAR(headerTop, t.margins.top(), kEps);
    EXPECT_NEAR(firstRowTop, t.margins.top() + t.columnHeader.height, kEps);
    EXPECT_FALSE(pageTexts(r, 0).contains(QStringLiteral("H00043")));
    EXPECT_TRUE(pageTexts(r, 0).contains(QStringLiteral("H00042")));
}

TEST(ReportEngine, LongTextsWrapAndTheirRowNeverSplits) {
    const ReportTemplate& t = reportTemplate(QStringLiteral("TsjtxreportForm"));
    auto rows = reporttest::rowsFor(t);
    const int who = rows->columnIndex(QStringLiteral("提醒对象"));
    const int what = rows->columnIndex(QStringLiteral("提醒内容"));
    // Rows 0, 5, 10 and so on are long, 24 of the 120, so tall and plain rows are mixed on both
    // sides of a page break. The markers R000 to R119 tell the rows apart.
    for (int i = 0; i < 120; ++i) {
        std::vector<QVariant> row(size_t(rows->columnCount()));
        row[size_t(who)] = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
        // Every fifth reminder is long enough for several lines.
        row[size_t(what)] = i % 5 == 0 ? QStringLiteral("请于月底前到物业服务中心办理车位续租手续，逾期将收回车位。").repeated(4)
                                       : QStringLiteral("交物业费");
        rows->addRow(std::move(row));
    }
    const RenderedReport r = renderReport(t, {}, rows.get());
    ASSERT_GT(r.pageCount(), 1);
    expectInsideMargins(r, t);

    int seen = 0;
    bool sawTallRow = false;
    for (int p = 0; p < r.pageCount(); ++p) {
        // Positions restart at the top of each page, so the bottom of the previous page's last row
        // must not be carried over.
        double lastBottom = 0;
        for (const DrawItem& item : r.pages[size_t(p)]) {
            // A marker is an R with three digits. The counter seen runs on across the pages, so
            // the markers must come in order and without a gap. The overlap check relies on a
            // row's 提醒对象 being drawn before its 提醒内容, whose bottom is then kept for the next row.
            if (item.text.startsWith(QStringLiteral("R")) && item.text.size() == 4) {
                EXPECT_EQ(item.text, QStringLiteral("R%1").arg(seen, 3, 10, QLatin1Char('0')));
                EXPECT_GE(item.rect.top(), lastBottom - kEps) << "rows overlap on page " << p + 1;
                ++seen;
            } else if (item.text.contains(QStringLiteral("续租"))) {
                // The whole text is kept (wrapped, not cut), in a rectangle taller than one line.
                EXPECT_EQ(item.text, QStringLiteral("请于月底前到物业服务中心办理车位续租手续，逾期将收回车位。").repeated(4));
                // The text stays one item, so a row divided by a page break would show up as a
                // shortened text. The greater height proves that the row grew beyond the
                // template's one-line band.
                EXPECT_GT(item.rect.height(), t.detail.height);
                sawTallRow = true;
                lastBottom = item.rect.bottom();
            } else if (item.text == QStringLiteral("交物业费")) {
                lastBottom = item.rect.bottom();
            }
        }
    }
    EXPECT_EQ(seen, 120);
    EXPECT_TRUE(sawTallRow);
}

// A value longer than its one-line column (a phone with an extension, an ID, a long name) wraps
// in a taller row: no digit or character of it is cut off.
TEST(ReportEngine, LongValuesInNarrowColumnsAreKeptWhole) {
    const ReportTemplate& t = reportTemplate(QStringLiteral("TyzxxreportForm"));
    auto rows = reporttest::rowsFor(t);
    struct Value {
        const char* column;
        const char* text;
    };
    const std::vector<Value> values{{"电话", "0571-86012345转8001"},
                                    {"业主名称", "欧阳司马慕容诸葛"},
                                    {"身份证号", "33010619900101123X（港澳台居民居住证）"},
                                    {"门牌号", "01-1-0101"}};
    std::vector<QVariant> row(size_t(rows->columnCount()));
    for (const Value& v : values) row[size_t(rows->columnIndex(QString::fromUtf8(v.column)))] = QString::fromUtf8(v.text);
    rows->addRow(std::move(row));
    const RenderedReport r = renderReport(t, {}, rows.get());
    ASSERT_EQ(r.pageCount(), 1);
    expectInsideMargins(r, t);
    const QStringList texts = pageTexts(r, 0);
    for (const Value& v : values) {
        SCOPED_TRACE(v.text);
        // A wrapped value is still one item with its full text, so equality with the input shows
        // that nothing was dropped.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(v.text))) << texts.join(u'|').toStdString();
    }
    // U+2026 is the ellipsis that Qt puts in place of the end of an elided text, so finding it
    // would mean that a value was shortened.
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
}

struct SumCase {
    // The name also becomes part of the test's name, so it must be unique and made of ASCII
    // letters, digits and underscores.
    const char* name;
    std::vector<QVariant> amounts;
    const char* total;
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class SignedSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(SignedSumTest, AddsExactFenAndNegativeRowsReduce) {
    const ReportTemplate& t = reportTemplate(QStringLiteral("TyskmxreportForm"));
    auto rows = reporttest::rowsFor(t, {{QStringLiteral("金额"), FieldKind::Money}});
    const int amount = rows->columnIndex(QStringLiteral("金额"));
    for (const QVariant& v : GetParam().amounts) {
        std::vector<QVariant> row(size_t(rows->columnCount()));
        row[size_t(amount)] = v;
        rows->addRow(std::move(row));
    }
    const RenderedReport r = renderReport(t, {}, rows.get());
    // The total belongs to the summary, which follows the last row, so it is looked for on the
    // last page; the case of ten thousand rows runs over many.
    EXPECT_TRUE(pageTexts(r, r.pageCount() - 1).contains(QStringLiteral("金额合计：") + QString::fromUtf8(GetParam().total)))
        << pageTexts(r, r.pageCount() - 1).join(QLatin1Char('|')).toStdString();
}

std::vector<QVariant> tenths(int n) { return std::vector<QVariant>(size_t(n), QVariant(0.1)); }

// 100.10 - 30.05 + 0.1 + 0.2 - 0.35 = 70.00. The mixed case adds the text "12.50" and the number
// 0.5 to 13.00, with the null counting as nothing. Amounts that cancel out print 0.00 without a
// minus sign.
INSTANTIATE_TEST_SUITE_P(
    Amounts, SignedSumTest,
    ::testing::Values(SumCase{"deposits_and_withdrawals", {100.10, -30.05, 0.1, 0.2, -0.35}, "70.00"},
                      SumCase{"all_withdrawals", {-12.5, -0.01}, "-12.51"},
                      SumCase{"ten_thousand_tenths", tenths(10000), "1000.00"},
                      SumCase{"text_and_null_values", {QStringLiteral("12.50"), QVariant(), QStringLiteral(""), 0.5}, "13.00"},
                      SumCase{"cancel_out", {19.99, -19.99}, "0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportEngine, EveryTemplateRendersOnePageWhenEmpty) {
    const QStringList names = reportClassNames();
    ASSERT_EQ(names.size(), 32);  // 26 of the first set, collection rate and ageing, the voided section, the money record,
                                  // the arrears reminders sent and the abnormal readings
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate& t = reportTemplate(name);
        EXPECT_EQ(t.className, name);
        const auto rows = reporttest::rowsFor(t, {});
        const RenderedReport r = renderReport(t, {}, rows.get());
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_EQ(r.rowCount, 0);
        const QStringList texts = pageTexts(r, 0);
        for (const Element& e : t.columnHeader.elements)
            if (e.kind == ElementKind::Label) { EXPECT_TRUE(texts.contains(e.text)) << e.text.toStdString(); }
        if (const Element* title = t.caption(kTitleKey)) { EXPECT_TRUE(texts.contains(title->text)); }
        // A Sum element prints its own text followed by the total, so with no rows it must read,
        // for example, 费用合计：0.00 and not the label alone.
        for (const Element& e : t.summary.elements)
            if (e.kind == ElementKind::Sum) { EXPECT_TRUE(texts.contains(e.text + QStringLiteral("0.00"))); }
        expectInsideMargins(r, t);
    }
}

TEST(ReportEngine, EmptyListKeepsTitleHeadersAndZeroTotal) {
    TfyhzmxreportForm form;
    const auto rows = reporttest::rowsFor(form.reportTemplate(), {{QStringLiteral("费用金额"), FieldKind::Money}});
    form.setRows(rows.get());
    // setCaptionValue() keeps the label and puts the value behind it. 打印日期： is given no value in
    // this test and must still appear as the bare label.
    form.setCaptionValue(QStringLiteral("统计日期："), QStringLiteral("2024-03-01 至 2024-03-31"));
    form.setCaptionValue(kRecordCountKey, QStringLiteral("0"));
    const RenderedReport r = form.render();
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList texts = pageTexts(r, 0);
    for (const char* s : {"费用汇总明细表", "统计日期：2024-03-01 至 2024-03-31", "打印日期：", "小区名称", "费用金额",
                          "记录数：0", "费用合计：0.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(s))) << s;
}

// Class name, window caption, paper (mm) and left/right margin of every report form.
struct CatalogueCase {
    const char* className;
    const char* caption;
    // The field side serves for both the left and the right margin, and top for both top and
    // bottom, so a form with unequal margins could not be described here.
    double width, height, side, top;
};

TEST(ReportTemplates, CatalogueMatchesTheReportForms) {
    const std::vector<CatalogueCase> cases = {
        {"TjfdmxreportForm", "交费单明细", 210, 93, 25, 6},  {"TskdreportForm", "收款单", 210, 93, 25, 15},
        {"TyskreportForm", "收款单", 58, 82, 3, 5},          {"TyskmxreportForm", "预收款报表", 210, 297, 10, 10},
        {"TsfrbbreportForm", "收费日报表", 210, 297, 9, 10},
        {"TyskmxcxreportForm", "已收款费用明细查询", 210, 297, 10, 10},
        {"TqtsfcxreportForm", "其它收费查询", 210, 297, 19, 10},
        {"TgrfymxreportForm", "个人缴费明细", 210, 297, 13, 10},
        {"TlsjfxxreportForm", "历史交费信息", 210, 297, 15.6, 10},
        {"TfyhztjreportForm", "费用汇总表", 210, 297, 12, 10},
        {"TfyhzmxreportForm", "费用汇总明细表", 210, 297, 10, 10},
        {"TwjfymxreportForm", "未交费用明细", 210, 297, 17, 10},
        {"TjftzdreportForm", "缴费通知单", 210, 297, 14.5, 10},
        {"TwyfwbreportForm", "基本物业费单据", 210, 297, 8.5, 10},
        {"TwyfybreportForm", "仪表物业费单据", 210, 297, 10, 10},
        {"TwyfgtfreportForm", "公表抄表单据", 210, 297, 10, 10},
        {"TdqyzreportForm", "到期业主", 210, 297, 12, 10},  {"TsjtxreportForm", "事件提醒", 210, 297, 10, 10},
        {"TbxglreportForm", "报修管理", 210, 297, 10, 10},  {"TjyyjreportForm", "建议意见", 210, 297, 10, 10},
        {"TbaxlreportForm", "保安巡查", 210, 297, 10, 10},  {"TbjlhreportForm", "保洁绿化", 210, 297, 10, 10},
        {"TcwglreportForm", "车位信息", 210, 297, 9, 10},   {"TxsxxreportForm", "销售信息", 210, 297, 10, 10},
        {"TfcxxreportForm", "房产信息", 210, 297, 13, 10},  {"TyzxxreportForm", "业主信息", 210, 297, 10, 10},
    };
    // The table is a second copy of the catalogue, kept by hand. It has 26 entries against the 32
    // names that reportClassNames() returns, so not every form's paper is checked here.
    ASSERT_EQ(cases.size(), 26u);
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.className);
        const auto form = makeReportForm(QString::fromUtf8(c.className));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowCaption(), QString::fromUtf8(c.caption));
        const ReportTemplate& t = form->reportTemplate();
        EXPECT_DOUBLE_EQ(t.paper.width(), c.width);
        EXPECT_DOUBLE_EQ(t.paper.height(), c.height);
        EXPECT_DOUBLE_EQ(t.margins.left(), c.side);
        EXPECT_DOUBLE_EQ(t.margins.right(), c.side);
        EXPECT_DOUBLE_EQ(t.margins.top(), c.top);
        EXPECT_DOUBLE_EQ(t.margins.bottom(), c.top);
    }
    // An unknown class name gives a null pointer instead of an exception, and a caller has to test
    // for it.
    EXPECT_EQ(makeReportForm(QStringLiteral("TnonereportForm")), nullptr);
}

TEST(ReportTemplates, ListColumnsInPrintedOrder) {
    // Spot checks of the column header band against the report forms.
    const std::map<QString, QStringList> expected = {
        {QStringLiteral("TcwglreportForm"),
         {"车位编号", "当前状态", "预售价格", "预租价格", "使用人", "车牌号", "用户电话", "售价、租价", "起始使用日", "使用到期日"}},
        {QStringLiteral("TbjlhreportForm"), {"档案号", "日期", "类型", "区域", "负责人", "验收", "描    述"}},
        {QStringLiteral("TyzxxreportForm"),
         {"小区名称", "楼宇名称", "门牌号", "进户日期", "业主姓名", "电话", "手机", "身份证号", "房屋面积"}},
        {QStringLiteral("TjfdmxreportForm"), {"费项名称", "计费单价", "费项周期", "本次用量", "费用金额"}},
    };
    for (const auto& [name, captions] : expected) {
        QStringList got;
        for (const Element& e : reportTemplate(name).columnHeader.elements)
            if (e.kind == ElementKind::Label) got << e.text;
        EXPECT_EQ(got, captions) << name.toStdString();
    }
    // Detail fields that differ from their captions.
    QStringList fields;
    for (const Element& e : reportTemplate(QStringLiteral("TcwglreportForm")).detail.elements) fields << e.fields.first();
    // Position 7 is headed 售价、租价 while its field is called 售价/租价, and position 4 of the owners'
    // list is headed 业主姓名 but reads 业主名称. Rewording a caption must leave the field name alone.
    // value() gives an empty text past the end, so a shorter list fails without a crash.
    EXPECT_EQ(fields.value(7), QStringLiteral("售价/租价"));
    fields.clear();
    for (const Element& e : reportTemplate(QStringLiteral("TyzxxreportForm")).detail.elements) fields << e.fields.first();
    EXPECT_EQ(fields.value(4), QStringLiteral("业主名称"));
}

TEST(ReportEngine, CustomPaperBillKeepsItsMarginsAndBreaksWithItsHeader) {
    TjfdmxreportForm bill;
    const ReportTemplate& t = bill.reportTemplate();
    auto rows = reporttest::rowsFor(t, {{QStringLiteral("费用金额"), FieldKind::Money},
                                        {QStringLiteral("计费单价"), FieldKind::Price}});
    // The form refers to the caller's table and does not copy it: the loop below clears and
    // refills the same table, and each render() prints what it holds at that moment.
    bill.setRows(rows.get());
    // setCaption() replaces the whole text, while setCaptionValue() adds to the label, as the
    // check for 门 牌 号：0101-0101 shows.
    bill.setCaption(QStringLiteral("用户名称"), QStringLiteral("青禾物业管理有限公司"));
    bill.setCaptionValue(QStringLiteral("门 牌 号："), QStringLiteral("0101-0101"));
    bill.setCaption(QStringLiteral("备注"), QStringLiteral("三月份物业费"));
    // Five lines and the summary fit on one bill; eight lines fill the first page and push the
    // summary onto a second one, under the repeated header.
    for (const auto& [lines, pages] : std::vector<std::pair<int, int>>{{0, 1}, {5, 1}, {6, 2}, {8, 2}}) {
        // 93 mm of paper less 6 mm at top and bottom leaves 81 mm. Six lines still fit on the
        // first page but not together with the summary, so both 6 and 8 lines give two pages.
        SCOPED_TRACE(lines);
        rows->clearRows();
        // The values follow the order of the template's columns: name, price, period, quantity,
        // amount. The figures agree with each other, 1.5 x 3 x 85.5 = 384.75.
        for (int i = 0; i < lines; ++i)
            rows->addRow({QStringLiteral("物业管理费%1").arg(i), 1.5, QStringLiteral("3"), 85.5, 384.75});
        const RenderedReport r = bill.render();
        EXPECT_EQ(r.paper, QSizeF(210, 93));
        expectInsideMargins(r, t);
        ASSERT_EQ(r.pageCount(), pages);
        for (int p = 0; p < pages; ++p) EXPECT_EQ(pageTexts(r, p).count(QStringLiteral("计费单价")), 1);
        EXPECT_TRUE(pageTexts(r, 0).contains(QStringLiteral("门 牌 号：0101-0101")));
        EXPECT_TRUE(pageTexts(r, pages - 1).contains(QStringLiteral("三月份物业费")));
        // The kind Price prints 1.5 with three decimals, so counting 1.500 counts the lines on
        // page 1, which holds eight at the most.
        EXPECT_EQ(pageTexts(r, 0).count(QStringLiteral("1.500")), std::min(lines, 8));
    }

    const RenderedReport r = bill.render();  // eight lines
    EXPECT_TRUE(pageTexts(r, 0).contains(QStringLiteral("384.75")));
    // The right edge expected below is 210 - 25 = 185 mm. Were no frame found, minX would stay at
    // 1e9 and the check would fail.
    double minX = 1e9, maxX = 0;
    for (const Page& page : r.pages)
        for (const DrawItem& item : page)
            if (item.kind == DrawItem::Kind::Frame) {
                minX = std::min(minX, item.rect.left());
                maxX = std::max(maxX, item.rect.right());
            }
    EXPECT_NEAR(minX, 25, kEps);  // the boxes span the printable width exactly
    EXPECT_NEAR(maxX, 185, kEps);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
    ASSERT_EQ(writePdf(r, pdf), QString());
    // The PDF states its page in whole points: 210 x 93 mm is 595.3 x 263.6 pt.
    const QStringList size = reporttest::pdfPageSize(pdf).split(QLatin1Char(' '));
    // The size reads as width, a sign and height separated by blanks, so the numbers are parts 0
    // and 2. Half a point of tolerance absorbs the rounding, for example 263.6 against 264.
    ASSERT_GE(size.size(), 3) << reporttest::pdfPageSize(pdf).toStdString();
    EXPECT_NEAR(size[0].toDouble(), 210 / 25.4 * 72, 0.5);
    EXPECT_NEAR(size[2].toDouble(), 93 / 25.4 * 72, 0.5);
    EXPECT_EQ(reporttest::pdfPages(pdf), 2);
}

TEST(ReportEngine, CaptionOnlyBillsFitTheirPaper) {
    // Both forms are rendered without rows; they consist of captions, so render() does not insist
    // on a data set as it does for a list report. The long company name tries the 58 mm ticket
    // hardest, where margins of 3 mm leave 52 mm.
    for (const char* name : {"TskdreportForm", "TyskreportForm"}) {
        SCOPED_TRACE(name);
        const auto form = makeReportForm(QString::fromUtf8(name));
        form->setCaption(QStringLiteral("用户名称"), QStringLiteral("青禾物业管理有限公司第一分公司"));
        const RenderedReport r = form->render();
        ASSERT_EQ(r.pageCount(), 1);
        expectInsideMargins(r, form->reportTemplate());
        EXPECT_TRUE(pageTexts(r, 0).contains(QStringLiteral("收 款 单")));
    }
}

TEST(ReportEngine, PdfHasChineseTextWithTheFontEmbedded) {
    TfcxxreportForm form;
    const auto rows = houses(3);
    form.setRows(rows.get());
    form.setCaptionValue(QStringLiteral("报表日期："), QStringLiteral("2024-03-05"));
    form.setCaptionValue(QStringLiteral("操作员："), QStringLiteral("张三"));
    form.setCaptionValue(kRecordCountKey, QStringLiteral("3"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fcxx.pdf"));
    // An empty result means success. The mask 0x0FFF on the permissions below drops Qt's owner
    // bits and keeps those of user, group and others, so a right given to group or others fails
    // the comparison.
    ASSERT_EQ(form.exportPdf(pdf), QString());
    // Owners' names, IDs and phones: the file is its owner's alone.
    EXPECT_EQ(QFile::permissions(pdf) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);  // 0600
    const QString text = reporttest::pdfText(pdf);
    for (const char* s : {"房产信息", "报表日期：2024-03-05", "操作员：张三", "青禾花园", "H00003", "85.5", "记录数：3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    const QStringList fonts = reporttest::pdfFonts(pdf).split(QLatin1Char('\n')).filter(QStringLiteral("WenQuanYi"));
    ASSERT_FALSE(fonts.isEmpty()) << reporttest::pdfFonts(pdf).toStdString();
    for (const QString& line : fonts) {
        // name type... encoding emb sub uni: the font is embedded.
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The emb column is counted from the end of the line, since the type may consist of
        // several words. After it come sub, uni and the two numbers of the object ID, which makes
        // it the fifth from last.
        ASSERT_GE(cols.size(), 5);
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
}

TEST(ReportEngine, ShapedTextsLandWhereAndAsLargeAsTheTextWouldBeDrawn) {
    // One line of each alignment, painted on a 300 dpi image, beside the same texts drawn
    // directly with the report font: the ink covers the same box.
    RenderedReport r;
    r.paper = QSizeF(120, 40);
    r.fonts = {FontSpec{12, false}, FontSpec{9, true}};
    const struct {
        int flags;
        quint8 font;
        QRectF rect;
        const char* text;
    } lines[] = {
        {Qt::AlignLeft, 0, {5, 4, 100, 8}, "青禾花园1栋"},
        {Qt::AlignRight, 1, {5, 14, 100, 8}, "1,234.56"},
        {Qt::AlignHCenter, 0, {5, 24, 100, 10}, "物业费 2026-12"},
    };
    r.pages.emplace_back();
    for (const auto& l : lines) {
        DrawItem item;
        item.font = l.font;
        item.flags = l.flags | Qt::AlignVCenter | Qt::TextSingleLine;
        item.rect = l.rect;
        item.text = QString::fromUtf8(l.text);
        r.pages.back().push_back(item);
    }
    // 300 / 25.4 = 11.81 pixels a millimetre, so the page of 120 x 40 mm becomes an image of 1417
    // x 472 pixels.
    const double dpi = 300, pxPerMm = dpi / 25.4;
    const auto blank = [&] {
        QImage img(int(r.paper.width() * pxPerMm), int(r.paper.height() * pxPerMm), QImage::Format_RGB32);
        // The resolution must be stored in the image, because point sizes are turned into pixels
        // by it: at 300 dpi, 12 points are 50 pixels. Without it the directly drawn text would
        // have the wrong size to compare with.
        img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        img.fill(Qt::white);
        return img;
    };
    QImage shaped = blank(), drawn = blank();
    {
        QPainter p(&shaped);
        paintPage(p, r, 0, pxPerMm);
    }
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (const DrawItem& item : r.pages.back()) {
            p.setFont(reportFont(r.fonts.at(item.font)));  // at 300 dpi its points are the page's
            const QRectF& mm = item.rect;
            p.drawText(QRectF(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm),
                       item.flags, item.text);
        }
    }
    // The ink's box within each line's band.
    const auto inkBox = [](const QImage& img, int top, int bottom) {
        // An empty QRect united with a pixel gives that pixel's rectangle, so the box grows from
        // the first dark pixel. Grey values from 128 up, such as the faint edges of antialiased
        // glyphs, are left out.
        QRect box;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
        return box;
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.text);
        // The lines stand at 4 to 12, 14 to 22 and 24 to 34 mm, so their bands do not overlap and
        // the box of one holds no ink of another.
        const int top = int(l.rect.top() * pxPerMm), bottom = int(l.rect.bottom() * pxPerMm);
        const QRect a = inkBox(shaped, top, bottom), b = inkBox(drawn, top, bottom);
        // Two empty boxes would agree with each other, so the reference is checked for ink first.
        ASSERT_FALSE(b.isEmpty());
        for (const auto& [x, y] : {std::pair{a.left(), b.left()}, {a.right(), b.right()}, {a.top(), b.top()},
                                   {a.bottom(), b.bottom()}})
            EXPECT_NEAR(x, y, 3) << "shaped " << a.x() << "," << a.y() << " " << a.width() << "x" << a.height()
                                 << ", drawn " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
    }
}

TEST(ReportEngine, PdfToAFolderThatCannotBeWrittenFailsWithAMessage) {
    TfcxxreportForm form;
    const auto rows = houses(1);
    form.setRows(rows.get());
    const QString path = QStringLiteral("/nonexistent-folder/fcxx.pdf");
    const QString error = form.exportPdf(path);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportForm, CaptionsColumnsAndData) {
    TfyhztjreportForm form;
    // A caption key must exist in the template; an unknown one throws instead of being ignored.
    // The form stays usable after the failed calls, as the rest of the test goes on with it.
    EXPECT_THROW(form.setCaption(QStringLiteral("没有这个："), QStringLiteral("x")), AppError);
    EXPECT_THROW(form.render(), AppError);  // a list report with no data set

    form.setTitle(QStringLiteral("已收费用汇总报表（按楼汇总）"));
    form.setColumn(0, QStringLiteral("楼宇编号"), QStringLiteral("楼宇编号"));
    form.setColumn(1, QStringLiteral("楼宇名称"), QStringLiteral("楼宇名称"));
    EXPECT_THROW(form.setColumn(7, QStringLiteral("x"), QStringLiteral("x")), AppError);
    TableRows rows({{QStringLiteral("楼宇编号"), FieldKind::Text},
                    {QStringLiteral("楼宇名称"), FieldKind::Text},
                    {QStringLiteral("费用金额"), FieldKind::Money}});
    rows.addRow({QStringLiteral("0101"), QStringLiteral("青禾花园1栋"), 1200.5});
    rows.addRow({QStringLiteral("0102"), QStringLiteral("青禾花园2栋"), 799.5});
    form.setRows(&rows);
    form.setCaptionValue(QStringLiteral("打印日期："), QStringLiteral("2024-03-05"));
    EXPECT_EQ(form.captionText(QStringLiteral("打印日期：")), QStringLiteral("打印日期：2024-03-05"));
    EXPECT_EQ(form.captionText(QStringLiteral("统计日期：")), QStringLiteral("统计日期："));
    const RenderedReport r = form.render();
    const QStringList texts = pageTexts(r, 0);
    for (const char* s : {"已收费用汇总报表（按楼汇总）", "楼宇编号", "楼宇名称", "0102", "青禾花园2栋", "1200.50",
                          "费用合计：2000.00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(s))) << s;
    // Columns the list does not have print empty; the form keeps the caller's settings.
    EXPECT_FALSE(texts.contains(QStringLiteral("门牌号")));
    EXPECT_EQ(form.render().pageCount(), 1);
}

TEST(FieldText, DefaultFormats) {
    struct Case {
        QVariant value;
        FieldKind kind;
        const char* text;
    };
    // The nearest double to 2.675 lies slightly below it, so 2.68 requires rounding by the decimal
    // value; -0.125 goes to -0.13, halves away from zero. Price has three decimals, Number drops
    // trailing zeros, so 90.0 prints as 90, a null prints nothing, and Date cuts the time of day
    // off.
    const std::vector<Case> cases = {
        {2.675, FieldKind::Money, "2.68"},        {-0.125, FieldKind::Money, "-0.13"},
        {1.5, FieldKind::Price, "1.500"},         {85.5, FieldKind::Number, "85.5"},
        {90.0, FieldKind::Number, "90"},          {qlonglong(12), FieldKind::Integer, "12"},
        {QVariant(), FieldKind::Money, ""},       {QStringLiteral("2024-03-05"), FieldKind::Date, "2024-03-05"},
        {QStringLiteral("2024-03-05 08:30:00"), FieldKind::Date, "2024-03-05"},
        {QStringLiteral("2024-03-05 08:30:00"), FieldKind::DateTime, "2024-03-05 08:30:00"},
        {qlonglong(1), FieldKind::Bool, "是"},    {qlonglong(0), FieldKind::Bool, "否"},
        {QStringLiteral("南北"), FieldKind::Text, "南北"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldText(c.value, c.kind), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
    EXPECT_TRUE(isNumericKind(FieldKind::Money));
    EXPECT_FALSE(isNumericKind(FieldKind::Date));
}

// The collection report with its section of voided receipts: the section's pages follow, its lines
// are struck through in a font of their own, and the report's totals hold only its own rows.
TEST(ReportEngine, AFollowingSectionAddsStruckOutPagesWithoutTouchingTheTotals) {
    const std::vector<TableRows::Column> columns = {{QStringLiteral("收费日期"), FieldKind::Text},
                                                    {QStringLiteral("单据编号"), FieldKind::Text},
                                                    {QStringLiteral("费用金额"), FieldKind::Money},
                                                    {QStringLiteral("实收金额"), FieldKind::Money},
                                                    {QStringLiteral("优惠金额"), FieldKind::Money},
                                                    {QStringLiteral("作废原因"), FieldKind::Text}};
    TableRows standing(columns), voided(columns);
    standing.addRow({QStringLiteral("2024-03-15"), QStringLiteral("SF2403150001"), 10.0, 9.5, 0.5, QString()});
    voided.addRow({QStringLiteral("2024-03-15"), QStringLiteral("SF2403150002"), 700.0, 700.0, 0.0, QStringLiteral("收错")});
    TsfrbbreportForm report;
    report.setRows(&standing);
    const RenderedReport alone = report.render();
    TzfsjreportForm section;
    section.setRows(&voided);
    // The section is passed by address and is used by render() and exportPdf() below, so it and
    // its rows have to outlive both calls.
    report.setFollowedBy(&section);
    const RenderedReport both = report.render();
    // The section begins on a page of its own, even though one row leaves plenty of room on the
    // report's last page.
    ASSERT_EQ(both.pageCount(), alone.pageCount() + 1);
    QStringList first, last;
    // The report's own pages are as without the section, but for their page numbers (below).
    const auto withoutNumbers = [](QStringList texts) {
        // Adding the section changes the total in 第 1 页 / 共 1 页 to 2, so these texts are taken out
        // before the two printouts are compared.
        texts.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("第 ")) && t.endsWith(QStringLiteral(" 页")); });
        return texts;
    };
    for (int p = 0; p < alone.pageCount(); ++p) first << withoutNumbers(reporttest::pageTexts(both, p));
    last = reporttest::pageTexts(both, both.pageCount() - 1);
    EXPECT_EQ(first, [&] {
        QStringList t;
        for (int p = 0; p < alone.pageCount(); ++p) t << withoutNumbers(reporttest::pageTexts(alone, p));
        return t;
    }());
    // 700.00 is an amount of the voided row alone; on the report's own pages it would mean that
    // the row had leaked into them.
    EXPECT_FALSE(first.contains(QStringLiteral("700.00")));
    EXPECT_TRUE(first.contains(QStringLiteral("9.50")));
    EXPECT_TRUE(last.contains(QStringLiteral("作废单据（不计入合计）")));
    // The voided number and figures are struck through; the section's title and the reason are not.
    int seen = 0;
    for (const DrawItem& item : both.pages.back()) {
        if (item.kind != DrawItem::Kind::Text) continue;
        // The section's items index the font list of the whole printout, so the index is checked
        // before it is used.
        ASSERT_LT(item.font, both.fonts.size());
        const bool struck = both.fonts[item.font].strikeOut;
        if (item.text == QStringLiteral("SF2403150002") || item.text == QStringLiteral("700.00")) {
            EXPECT_TRUE(struck) << item.text.toStdString();
            ++seen;
        }
        if (item.text == QStringLiteral("作废单据（不计入合计）") || item.text == QStringLiteral("收错")) {
            EXPECT_FALSE(struck) << item.text.toStdString();
            ++seen;
        }
    }
    EXPECT_EQ(seen, 5);  // the number, two figures of 700.00, the title, the reason
    // Every page is numbered out of the whole printout, the section's pages included.
    for (int p = 0; p < both.pageCount(); ++p)
        EXPECT_TRUE(reporttest::pageTexts(both, p).contains(
            QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(both.pageCount())))
            << reporttest::pageTexts(both, p).join('|').toStdString();
    // So is the PDF written page by page.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("both.pdf"));
    ReportCounts counts;
    ASSERT_EQ(report.exportPdf(pdf, &counts), QString());
    EXPECT_EQ(counts.pages, both.pageCount());
    const QString text = reporttest::pdfText(pdf);
    // arg() replaces both %1, giving 第2页/共2页 for two pages. 第1页/共1页 would appear if the report and
    // its section were numbered separately.
    const QString lastNumber = QStringLiteral("第%1页/共%1页").arg(both.pageCount());  // the text as extracted
    EXPECT_TRUE(text.contains(lastNumber)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("第1页/共1页"))) << text.toStdString();
    EXPECT_TRUE(reportFont({9, false, true}).strikeOut());
}
