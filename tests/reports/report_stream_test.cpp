// Pages laid out one at a time for paper and PDF: the same pages as the kept layout, and the
// plain texts placed from the font's own glyph table exactly where the shaper puts them.
#include "report_test_util.h"

#include "register/register_reports.h"
#include "reports/plain_glyphs.h"
#include "reports/report_form.h"

#include <QGlyphRun>
#include <QImage>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

using namespace report;

namespace {

// n rows of a template: every field a text, the row number in the first, long texts in every
// seventh row's wrapping fields.
std::unique_ptr<TableRows> rowsOf(const ReportTemplate& t, int n) {
    auto rows = reporttest::rowsFor(t);
    for (int i = 0; i < n; ++i) {
        std::vector<QVariant> row(size_t(rows->columnCount()));
        for (int c = 0; c < rows->columnCount(); ++c) row[size_t(c)] = QStringLiteral("%1-%2").arg(i).arg(c);
        for (const Element& e : t.detail.elements)
            if (e.wrap && i % 7 == 0 && !e.fields.isEmpty())
                row[size_t(rows->columnIndex(e.fields.first()))] =
                    QStringLiteral("请于月底前到物业服务中心办理续租手续。").repeated(5);
        rows->addRow(std::move(row));
    }
    return rows;
}

struct StreamCase {
    const char* form;
    int rows;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.form << " " << c.rows << " rows"; }

class StreamedPagesTest : public ::testing::TestWithParam<StreamCase> {};

}  // namespace

TEST_P(StreamedPagesTest, AreTheKeptPagesOneByOne) {
    const ReportTemplate& t = reportTemplate(QString::fromUtf8(GetParam().form));
    const auto rows = rowsOf(t, GetParam().rows);
    const Captions captions{{kRecordCountKey, QStringLiteral("记录数：%1").arg(GetParam().rows)}};
    const RenderedReport kept = renderReport(t, captions, rows.get());

    int pageIndex = 0;
    const ReportCounts counts = streamReport(t, captions, rows.get(), [&](const RenderedReport& layout, const Page& page) {
        EXPECT_TRUE(layout.pages.empty());  // nothing is kept behind the sink
        ASSERT_LT(pageIndex, kept.pageCount());
        const Page& want = kept.pages[size_t(pageIndex)];
        ASSERT_EQ(page.size(), want.size()) << "page " << pageIndex + 1;
        for (size_t i = 0; i < page.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(pageIndex + 1) + " item " + std::to_string(i));
            EXPECT_EQ(page[i].kind, want[i].kind);
            EXPECT_EQ(page[i].text, want[i].text);
            EXPECT_EQ(page[i].rect, want[i].rect);
            EXPECT_EQ(page[i].flags, want[i].flags);
            EXPECT_EQ(page[i].clip, want[i].clip);
            if (page[i].kind == DrawItem::Kind::Text) {
                ASSERT_LT(page[i].font, layout.fonts.size());
                EXPECT_EQ(layout.fonts[page[i].font], kept.fonts.at(want[i].font));
            }
        }
        ++pageIndex;
    });
    EXPECT_EQ(pageIndex, kept.pageCount());
    EXPECT_EQ(counts.pages, kept.pageCount());
    EXPECT_EQ(counts.rows, kept.rowCount);
}

INSTANTIATE_TEST_SUITE_P(Templates, StreamedPagesTest,
                         ::testing::Values(StreamCase{"TfcxxreportForm", 0}, StreamCase{"TfcxxreportForm", 41},
                                           StreamCase{"TfcxxreportForm", 87}, StreamCase{"TfcxxreportForm", 1000},
                                           StreamCase{"TsjtxreportForm", 150},  // rows grown by wrapped texts
                                           StreamCase{"TskdreportForm", 30}));   // a bill on its own paper

// The section's pages are numbered on from the report's: 3 + 1 pages are "第4页/共4页" at the end.
TEST(StreamedPdf, ASectionFollowsNumberedOutOfTheWholePrintout) {
    const ReportTemplate& t = reportTemplate(QStringLiteral("TfcxxreportForm"));
    const auto first = rowsOf(t, 100), second = rowsOf(t, 10);
    TfcxxreportForm report, section;
    report.setRows(first.get());
    section.setRows(second.get());
    report.setFollowedBy(&section);
    const RenderedReport kept = report.render();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("both.pdf"));
    ReportCounts counts;
    ASSERT_EQ(report.exportPdf(pdf, &counts), QString());
    EXPECT_EQ(counts.pages, kept.pageCount());
    EXPECT_EQ(counts.rows, kept.rowCount);
    EXPECT_EQ(reporttest::pdfPages(pdf), kept.pageCount());
    // The text as the PDF reader takes it out, without the spaces it leaves out anyway.
    const QString text = reporttest::pdfText(pdf).remove(QLatin1Char(' '));
    ASSERT_EQ(kept.pageCount(), 4);
    for (const char* s : {"99-0", "9-0", "第1页/共4页", "第3页/共4页", "第4页/共4页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("共3页")));
    EXPECT_FALSE(text.contains(QStringLiteral("共1页")));
}

namespace {

// The report font shaped on a 1200 dpi image, as the reports measure and print it.
const QImage& device() {
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
        return img;
    }();
    return image;
}

struct Shaped {
    QList<QGlyphRun> runs;
    double width = 0;
};

Shaped shape(const QString& text, const QFont& font) {
    QTextLayout layout(text, font, &device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return {layout.glyphRuns(), line.naturalTextWidth()};
}

// Plain glyphs of text at `at` against the shaper's; empty when they agree.
std::string disagreement(PlainGlyphs& plain, const QString& text, const QFont& font) {
    const QPointF at(100, 50);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    double width = 0;
    if (!plain.width(text, &width) || !plain.append(text, at, glyphs, positions)) return "refused";
    const Shaped want = shape(text, font);
    if (want.runs.size() != 1) return "the shaper used " + std::to_string(want.runs.size()) + " runs";
    if (want.runs[0].rawFont() != plain.font()) return "another font";
    if (want.runs[0].glyphIndexes() != glyphs) return "other glyphs";
    const QList<QPointF> wantAt = want.runs[0].positions();
    for (int i = 0; i < wantAt.size(); ++i)
        if (std::abs(wantAt[i].x() + at.x() - positions[i].x()) > 1e-6 ||
            std::abs(wantAt[i].y() + at.y() - positions[i].y()) > 1e-6)
            return "glyph " + std::to_string(i) + " elsewhere";
    if (std::abs(want.width - width) > 1e-6) return "another width";
    return {};
}

}  // namespace

TEST(PlainGlyphs, EveryPairOfPlainCharactersSitsWhereTheShaperPutsIt) {
    // The characters a plain text may hold, in pairs (kerning is by pair), regular and bold.
    QString plainChars;
    for (char16_t c = 0x20; c < 0x80; ++c)
        if (isPlainCharacter(c)) plainChars += QChar(c);
    plainChars += QStringLiteral("，。：；（）、．－／＋％·—【】《》￥青禾花园栋室单元层号楼东南西北朝向业主姓名物业费");
    for (bool bold : {false, true}) {
        const QFont font = reportFont({10, bold});
        PlainGlyphs plain(QRawFont::fromFont(QFont(font, &device())));
        int wrong = 0;
        for (QChar a : plainChars)
            for (QChar b : plainChars) {
                if (a == QLatin1Char(' ') || b == QLatin1Char(' ')) continue;
                const QString text = QString(a) + b + QLatin1Char('1');
                const std::string why = disagreement(plain, text, font);
                if (!why.empty() && ++wrong <= 10) ADD_FAILURE() << text.toStdString() << ": " << why;
            }
        EXPECT_EQ(wrong, 0) << (bold ? "bold" : "regular");
    }
}

TEST(PlainGlyphs, TypicalTextsAgreeAndTheRestIsLeftToTheShaper) {
    const QFont font = reportFont({9, false});
    PlainGlyphs plain(QRawFont::fromFont(QFont(font, &device())));
    for (const char* text : {"0101-0502", "2026-12-21 10:00:00", "1,234.56", "青禾花园1栋", "物业费 2026-12",
                             "（东南）", "330106199001011234", "记录数：100000"})
        EXPECT_EQ(disagreement(plain, QString::fromUtf8(text), font), "") << text;
    // Latin letters and quotes kern in the report font; a space at an end is measured apart.
    for (const char* text : {"A栋", "LY-01", "\"1\"", "[1]", " 1", "1 ", "", "\u0301", "😀"}) {
        double width = 0;
        EXPECT_FALSE(plain.width(QString::fromUtf8(text), &width)) << text;
    }
}
