#pragma once
// Renders a report template over its rows into pages of draw items (millimetre geometry), and
// paints those pages on any device: the preview's widget, a printer or a PDF file. Text is
// measured once, in the report font, so the pages look the same everywhere.
//
// Paging: the title band opens the first page, the column header band opens every page, each
// detail row goes where it fits whole (a row never splits), the summary band follows the last
// row, on a new page (with its column header) when it does not fit. An empty source still gives
// one page with title, headers and the summary.
#include "reports/report_template.h"

#include <QDate>
#include <QFont>
#include <QPointF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace report {

class RowSource;

struct FontSpec {
    double pointSize = 10;
    bool bold = false;
    bool strikeOut = false;
    bool operator==(const FontSpec&) const = default;
};

struct DrawItem {
    enum class Kind : quint8 { Text, Frame, Line };
    Kind kind = Kind::Text;
    quint8 font = 0;     // index into RenderedReport::fonts
    bool clip = false;   // text taller than its box is cut at the box
    int flags = 0;       // Qt::AlignmentFlag | Qt::TextFlag for text
    QRectF rect;         // mm on the page, from the paper's top-left corner
    QString text;
};
using Page = std::vector<DrawItem>;

struct RenderedReport {
    QString caption;  // the report form's window caption
    QSizeF paper;     // mm
    std::vector<FontSpec> fonts;
    std::vector<Page> pages;
    int rowCount = 0;  // detail rows printed

    int pageCount() const { return int(pages.size()); }
};

using Captions = std::map<QString, QString>;

// Where a report's pages sit in a printout of several sections (a report followed by others):
// the pages printed before it and the printout's page count. total 0: the report is numbered on
// its own, "第 1 页 / 共 N 页" to N.
struct PageNumbering {
    int before = 0;
    int total = 0;
};

// rows may be null only for a template without data-bound texts (AppError otherwise). A field
// the rows lack prints empty and sums to zero.
RenderedReport renderReport(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows,
                            PageNumbering numbering = {});
// The pages renderReport would give, found without drawing anything.
int countPages(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows);

// What a report laid out page by page came to: detail rows printed and pages handed on.
struct ReportCounts {
    int rows = 0;
    int pages = 0;
};

// Receives each page as soon as it is laid out, with the report's caption, paper and the fonts
// its pages have used so far (layout.pages stays empty); the page is gone once it returns.
using PageSink = std::function<void(const RenderedReport& layout, const Page& page)>;

// Lays the report out exactly as renderReport does, page numbers included, but hands the pages
// to sink one at a time and keeps none: what a long list needs to go to paper or PDF in memory
// that does not grow with its pages.
ReportCounts streamReport(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows,
                          const PageSink& sink, PageNumbering numbering = {});

// The report font at its nominal point size.
QFont reportFont(const FontSpec& fontSpec);

// Paints one page (0-based) with pxPerMm device pixels per millimetre, the paper's top-left
// corner at origin.
void paintPage(QPainter& painter, const RenderedReport& report, int pageIndex, double pxPerMm,
               QPointF origin = {});

// Writes every page as a PDF with the report font embedded. Returns an empty text on success,
// else the message to show. The file is replaced only when the whole PDF was written.
QString writePdf(const RenderedReport& report, const QString& path);

// A PDF written page by page: each page is painted into the file when it is added and not kept.
// The first page gives the paper and the document title. finish() returns an empty text when the
// whole file was written, else the message to show; without finish() the file is left as it was.
class PdfStream {
public:
    explicit PdfStream(const QString& path);
    ~PdfStream();
    PdfStream(const PdfStream&) = delete;
    PdfStream& operator=(const PdfStream&) = delete;

    void addPage(const RenderedReport& layout, const Page& page);
    QString finish();

private:
    struct Writer;
    std::unique_ptr<Writer> w_;
};

// Whether the printer can take a job: a PDF file named, or a printer installed on this machine.
bool printerReady(const QPrinter& printer);
// What the operator is told when no printer is installed: how to add one, and the PDF way out.
QString noPrinterMessage();
// The name the PDF export proposes: the report's caption and the day, "收费日报表-2027-01-03.pdf".
QString pdfFileName(const QString& caption, const QDate& day);

// Prints on the printer with its chosen page range (1..page count, clamped) and copies.
// Returns an empty text on success, else the message to show.
QString printReport(const RenderedReport& report, QPrinter& printer);
// Gives the printer the report's paper and full-page geometry.
void preparePrinter(const RenderedReport& report, QPrinter& printer);

}  // namespace report
