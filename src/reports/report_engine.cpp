#include "reports/report_engine.h"
#include "common/dates.h"
#include "common/money.h"
#include "common/private_files.h"
#include "reports/field_text.h"
#include "reports/plain_glyphs.h"
#include "reports/row_source.h"
#include "storage/errors.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace report {
namespace {

// The index of a font in the report's font table, added at the end when it is not there yet.
int fontSlot(RenderedReport& out, const FontSpec& font) {
    const auto it = std::find(out.fonts.begin(), out.fonts.end(), font);
    if (it != out.fonts.end()) return int(it - out.fonts.begin());
    out.fonts.push_back(font);
    return int(out.fonts.size() - 1);
}

constexpr double kEps = 1e-6;
constexpr double kPageNumberHeight = 4;  // mm, at the top of the bottom margin

// "第 N 页 / 共 M 页" of page index of count, just under the printable area.
DrawItem pageNumberItem(RenderedReport& out, const ReportTemplate& tpl, int index, int count) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.font = quint8(fontSlot(out, FontSpec{9, false}));
    item.flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    item.rect = QRectF(tpl.margins.left(), tpl.paper.height() - tpl.margins.bottom() + 0.5, tpl.printableWidth(),
                       std::min(kPageNumberHeight, tpl.margins.bottom() - 1));
    item.text = QStringLiteral("第 %1 页 / 共 %2 页").arg(index + 1).arg(count);
    return item;
}
constexpr double kRefDpi = 1200;  // text is measured at this resolution
constexpr double kTextInset = 0.4;   // mm between a text and its cell edge
constexpr double kFrameInset = 1.0;  // mm between a text and its box

double pxToMm(double px) { return px * 25.4 / kRefDpi; }
double mmToPx(double mm) { return mm * kRefDpi / 25.4; }

const QImage& referenceDevice() {
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kRefDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

int hAlign(const Element& e, FieldKind kind) {
    if (e.align != 0) return e.align;
    if ((e.kind == ElementKind::Field || e.kind == ElementKind::Sum) && isNumericKind(kind))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Adds the values of one column in exact integer units (fen for money).
class Accumulator {
public:
    explicit Accumulator(FieldKind kind) : kind_(kind) {}

    void add(const QVariant& value) {
        if (!value.isValid() || value.isNull()) return;
        double v = 0;
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty()) return;
            bool ok = false;
            v = text.toDouble(&ok);
            if (!ok) return;
        } else {
            bool ok = false;
            v = value.toDouble(&ok);
            if (!ok) return;
        }
        switch (kind_) {
        case FieldKind::Integer:
            total_ += qint64(std::llround(v));
            break;
        case FieldKind::Price:
            total_ += qint64(std::llround(roundPrice(v) * 1000.0));
            break;
        default:
            total_ = (Money::fromFen(total_) + Money::fromDouble(v)).fen();
            break;
        }
    }

    QString text() const {
        switch (kind_) {
        case FieldKind::Integer:
            return QString::number(total_);
        case FieldKind::Price:
            return formatPrice(double(total_) / 1000.0);
        default:
            return Money::fromFen(total_).toString();
        }
    }

private:
    FieldKind kind_;
    qint64 total_ = 0;
};

class Renderer {
public:
    Renderer(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows)
        : tpl_(tpl), captions_(captions), rows_(rows) {
        out_.caption = tpl.windowCaption;
        out_.paper = tpl.paper;
        bottom_ = tpl.paper.height() - tpl.margins.bottom();
        resolveFields(tpl.title);
        resolveFields(tpl.columnHeader);
        resolveFields(tpl.detail);
        resolveFields(tpl.summary);
    }

    RenderedReport run() {
        layOut();
        return std::move(out_);
    }

    // Pages go to the sink as they are finished. A first pass without drawing finds the
    // page count the page numbers print (and keeps each row's height for the second).
    ReportCounts stream(const PageSink& sink, PageNumbering numbering) {
        const int pages = countPages();
        dry_ = false;
        pagesStarted_ = 0;
        y_ = 0;
        sink_ = &sink;
        numbering_ = numbering.total > 0 ? numbering : PageNumbering{0, pages};
        layOut();
        finishPage();
        return {out_.rowCount, pages};
    }

    // The counting pass alone.
    int countPages() {
        dry_ = true;
        layOut();
        return pagesStarted_;
    }

private:
    void layOut() {
        newPage(true);
        const int n = (rows_ && tpl_.detail.present()) ? rows_->rowCount() : 0;
        const double maxRow = bottom_ - (tpl_.margins.top() + tpl_.columnHeader.height);
        for (int r = 0; r < n; ++r) {
            if (!dry_)
                for (auto& [el, acc] : sums_) acc.add(valueOf(r, column(el)));
            const double h = std::min(heightOf(r), std::max(maxRow, tpl_.detail.height));
            if (y_ + h > bottom_ + kEps) newPage(false);
            emitBand(tpl_.detail, r, h);
            if (!dry_) ++out_.rowCount;
        }
        if (tpl_.summary.present()) {
            const double h = grownHeight(tpl_.summary, -1);
            if (y_ + h > bottom_ + kEps) newPage(false);
            emitBand(tpl_.summary, -1, h);
        }
    }

    // A row's height, measured once when the report is laid out twice.
    double heightOf(int row) {
        if (!dry_ && size_t(row) < heights_.size()) return heights_[size_t(row)];
        const double h = rowHeight(row);
        if (dry_) heights_.push_back(h);
        return h;
    }

    // Hands the page just laid out to the sink, numbered, and lets it go.
    void finishPage() {
        if (!sink_ || out_.pages.empty()) return;
        Page page = std::move(out_.pages.back());
        out_.pages.clear();
        if (tpl_.pageNumbers)
            page.push_back(pageNumberItem(out_, tpl_, numbering_.before + pagesStarted_ - 1, numbering_.total));
        (*sink_)(out_, page);
    }

    // A field the rows do not have prints empty (a report can be pointed at a list that lacks
    // some of its columns); its sum is zero.
    void resolveFields(const Band& band) {
        for (const Element& e : band.elements) {
            if (e.kind != ElementKind::Field && e.kind != ElementKind::Sum) continue;
            if (!rows_)
                throw AppError(QStringLiteral("报表“%1”没有指定数据！").arg(tpl_.windowCaption));
            int col = -1;
            for (const QString& name : e.fields)
                if ((col = rows_->columnIndex(name)) >= 0) break;
            columns_[&e] = col;
            if (e.kind == ElementKind::Sum) sums_.emplace(&e, Accumulator(kindOf(col)));
        }
    }

    FieldKind kindOf(int col) const { return col >= 0 ? rows_->columnKind(col) : FieldKind::Money; }
    QVariant valueOf(int row, int col) const { return col >= 0 ? rows_->value(row, col) : QVariant(); }

    int column(const Element* e) const { return columns_.at(e); }

    int fontIndex(const Element& e) {
        const FontSpec fontSpec{e.pointSize, e.bold, e.strikeOut};
        const int index = fontSlot(out_, fontSpec);
        if (size_t(index) == metrics_.size()) {
            const QFont font = reportFont(fontSpec);
            metrics_.push_back(std::make_unique<QFontMetricsF>(font, &referenceDevice()));
            plain_.push_back(std::make_unique<PlainGlyphs>(QRawFont::fromFont(QFont(font, &referenceDevice()))));
        }
        return index;
    }

    static double inset(const Element& e) { return e.frame ? kFrameInset : kTextInset; }
    static QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r')); }

    QString cellText(const Element& e, int row) const {
        const int col = column(&e);
        return fieldText(valueOf(row, col), kindOf(col));
    }

    // Height of the detail band for one row: grown to hold wrapped texts.
    double rowHeight(int row) { return grownHeight(tpl_.detail, row); }

    // A band's height grown to hold its wrapped texts: a row's fields (also those too long for
    // their one-line column), or captions of several lines (row -1).
    double grownHeight(const Band& band, int row) {
        double h = band.height;
        for (const Element& e : band.elements) {
            const bool rowField = e.kind == ElementKind::Field && row >= 0;
            if (!e.wrap && !rowField) continue;
            QString text;
            if (rowField) {
                text = cellText(e, row);
            } else if (e.kind == ElementKind::Caption) {
                const auto it = captions_.find(e.key);
                text = it != captions_.end() ? it->second : e.text;
            }
            if (text.isEmpty()) continue;
            const QFontMetricsF& fm = *metrics_[fontIndex(e)];
            const double w = mmToPx(e.rect.width() - 2 * inset(e));
            // A value too long for its one-line column wraps too: a row never loses a phone's,
            // an ID's or a name's last characters.
            if (!e.wrap && advance(fontIndex(e), oneLine(text)) <= w) continue;
            const QRectF br = fm.boundingRect(QRectF(0, 0, w, 1e7), e.wrap ? Qt::TextWordWrap : Qt::TextWrapAnywhere,
                                              e.wrap ? text : oneLine(text));
            const double need = pxToMm(br.height()) + 2 * kTextInset;
            h = std::max(h, e.rect.top() + need + (band.height - e.rect.bottom()));
        }
        return h;
    }

    void newPage(bool first) {
        finishPage();
        ++pagesStarted_;
        if (!dry_) out_.pages.emplace_back();
        y_ = tpl_.margins.top();
        if (first && tpl_.title.present()) emitBand(tpl_.title, -1, tpl_.title.height);
        if (tpl_.columnHeader.present()) emitBand(tpl_.columnHeader, -1, tpl_.columnHeader.height);
    }

    // grow: how much taller than its template the band is drawn (a detail row holding a wrapped text).
    void addText(const Element& e, QRectF rect, QString text, FieldKind kind, bool stretched, double grow = 0) {
        if (text.isEmpty()) return;
        const int font = fontIndex(e);
        const double in = inset(e);
        rect.adjust(in, 0, -in, 0);
        int flags = hAlign(e, kind);
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.font = quint8(font);
        if (e.wrap) {
            flags |= Qt::TextWordWrap | (stretched ? Qt::AlignTop : Qt::AlignVCenter);
            if (stretched) rect.adjust(0, kTextInset, 0, 0);
            item.clip = true;
        } else {
            text = oneLine(text);
            const QFontMetricsF& fm = *metrics_[font];
            const double w = mmToPx(rect.width());
            if (advance(font, text) <= w) {
                flags |= Qt::AlignVCenter | Qt::TextSingleLine;
            } else if (e.kind == ElementKind::Field && grow > kEps) {
                // The detail row grew to hold it (rowHeight): wrapped wherever the line is full.
                flags |= Qt::TextWrapAnywhere | Qt::AlignTop;
                if (!stretched) rect.setBottom(rect.bottom() + grow);
                rect.adjust(0, kTextInset, 0, 0);
                item.clip = true;
            } else {
                flags |= Qt::AlignVCenter | Qt::TextSingleLine;
                text = fm.elidedText(text, Qt::ElideRight, w);
            }
        }
        item.flags = flags;
        item.rect = rect;
        item.text = std::move(text);
        out_.pages.back().push_back(std::move(item));
    }

    void emitBand(const Band& band, int row, double height) {
        if (dry_) {
            y_ += height;
            return;
        }
        const QPointF origin(tpl_.margins.left(), y_);
        const double grow = height - band.height;
        for (const Element& e : band.elements) {
            QRectF rect = e.rect.translated(origin);
            // Boxed cells and wrapped texts of a grown row reach its bottom.
            const bool stretched = grow > kEps && (e.frame || e.wrap || e.kind == ElementKind::Box);
            if (stretched) rect.setBottom(rect.bottom() + grow);
            switch (e.kind) {
            case ElementKind::Label:
                addText(e, rect, e.text, FieldKind::Text, stretched);
                break;
            case ElementKind::Caption: {
                const auto it = captions_.find(e.key);
                addText(e, rect, it != captions_.end() ? it->second : e.text, FieldKind::Text, stretched);
                break;
            }
            case ElementKind::Field: {
                const int col = column(&e);
                addText(e, rect, row >= 0 ? cellText(e, row) : QString(), kindOf(col), stretched, grow);
                break;
            }
            case ElementKind::Sum: {
                const int col = column(&e);
                addText(e, rect, e.text + sums_.at(&e).text(), kindOf(col), stretched);
                break;
            }
            case ElementKind::Box:
                break;
            case ElementKind::Line: {
                DrawItem line;
                line.kind = DrawItem::Kind::Line;
                line.rect = QRectF(rect.left(), rect.top(), rect.width(), 0);
                out_.pages.back().push_back(std::move(line));
                break;
            }
            }
            if (e.frame || e.kind == ElementKind::Box) {
                DrawItem box;
                box.kind = DrawItem::Kind::Frame;
                box.rect = rect;
                out_.pages.back().push_back(std::move(box));
            }
        }
        y_ += height;
    }

    const ReportTemplate& tpl_;
    const Captions& captions_;
    const RowSource* rows_;
    RenderedReport out_;
    std::vector<std::unique_ptr<QFontMetricsF>> metrics_;
    std::vector<std::unique_ptr<PlainGlyphs>> plain_;  // by font, beside metrics_
    // Widths of the texts measured so far, by font: a list repeats most of its texts.
    std::map<int, std::unordered_map<QString, double>> advances_;

    double advance(int font, const QString& text) {
        if (double w = 0; plain_[size_t(font)]->width(text, &w)) return w;
        auto& known = advances_[font];
        const auto it = known.find(text);
        if (it != known.end()) return it->second;
        if (known.size() >= 4096) known.clear();  // bounded, like the shaped texts
        return known.emplace(text, metrics_[size_t(font)]->horizontalAdvance(text)).first->second;
    }
    std::map<const Element*, int> columns_;
    std::map<const Element*, Accumulator> sums_;
    double y_ = 0;
    double bottom_ = 0;
    // Laying out page by page.
    const PageSink* sink_ = nullptr;
    bool dry_ = false;            // the counting pass: pages and heights, nothing drawn
    int pagesStarted_ = 0;
    PageNumbering numbering_;
    std::vector<double> heights_;  // each row's height from the counting pass
};

QPageSize pageSizeOf(const RenderedReport& r) {
    return QPageSize(r.paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

namespace {

// Numbers the pages just under the printable area, once they are all laid out: the bands keep
// the page geometry they were given, and the number stays well clear of the paper's edge.
void numberPages(RenderedReport& out, const ReportTemplate& tpl, PageNumbering numbering) {
    const int n = out.pageCount();
    if (numbering.total <= 0) numbering = {0, n};
    for (int i = 0; i < n; ++i)
        out.pages[size_t(i)].push_back(pageNumberItem(out, tpl, numbering.before + i, numbering.total));
}

}  // namespace

RenderedReport renderReport(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows,
                            PageNumbering numbering) {
    RenderedReport out = Renderer(tpl, captions, rows).run();
    if (tpl.pageNumbers) numberPages(out, tpl, numbering);
    return out;
}

int countPages(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows) {
    return Renderer(tpl, captions, rows).countPages();
}

ReportCounts streamReport(const ReportTemplate& tpl, const Captions& captions, const RowSource* rows,
                          const PageSink& sink, PageNumbering numbering) {
    return Renderer(tpl, captions, rows).stream(sink, numbering);
}

QFont reportFont(const FontSpec& fontSpec) {
    QFont font(kFontFamily);
    font.setPointSizeF(fontSpec.pointSize);
    font.setBold(fontSpec.bold);
    font.setStrikeOut(fontSpec.strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

// The shaped glyphs of single-line texts, by font and text: a list report repeats the same
// estate, building, date and amount texts on every page, and shaping them once leaves only the
// placing of glyphs to each page. Valid for one painter and one scale.
class ShapedTexts {
public:
    struct Shaped {
        QList<QGlyphRun> runs;  // positions from the line's top-left corner
        double width = 0;
    };

    const Shaped& get(const QFont& font, const FontSpec& fontSpec, const QString& text, const QPaintDevice* device) {
        auto& perFont = ofFont(fontSpec).texts;
        auto it = perFont.find(text);
        if (it != perFont.end()) return it->second;
        // Texts that never come back (house numbers, amounts) must not make it grow with the pages.
        if (perFont.size() >= kMaxTexts) perFont.clear();
        // Shaped for the device being painted: its resolution gives the glyphs their size.
        QTextLayout layout(text, font, device);
        layout.setCacheEnabled(true);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setPosition(QPointF(0, 0));
        layout.endLayout();
        Shaped shaped;
        shaped.runs = layout.glyphRuns();
        shaped.width = line.isValid() ? line.naturalTextWidth() : 0;
        return perFont.emplace(text, std::move(shaped)).first->second;
    }

    // The plain texts' glyphs of the font on the device (see plain_glyphs.h): no shaping, no cache.
    PlainGlyphs& plain(const QFont& font, const FontSpec& fontSpec, const QPaintDevice* device) {
        Font& f = ofFont(fontSpec);
        if (!f.plain) f.plain = std::make_unique<PlainGlyphs>(QRawFont::fromFont(QFont(font, device)));
        return *f.plain;
    }

private:
    using Texts = std::unordered_map<QString, Shaped>;
    struct Font {
        FontSpec fontSpec;
        Texts texts;
        std::unique_ptr<PlainGlyphs> plain;
    };
    // By the font itself, not its place in a font table: the sections of one print number
    // their fonts each in their own way.
    Font& ofFont(const FontSpec& fontSpec) {
        for (Font& f : byFont_)
            if (f.fontSpec == fontSpec) return f;
        byFont_.push_back(Font{fontSpec, {}, nullptr});
        return byFont_.back();
    }

    static constexpr size_t kMaxTexts = 4096;  // per font
    std::vector<Font> byFont_;
};

// The glyphs of a page's single-line texts, gathered by font and drawn in one call per font
// once the page is laid out: drawing costs the PDF writer mostly by the call, not by the glyph.
// Runs with a line through or under them are drawn on their own (the line spans the run).
class GlyphBatches {
public:
    void add(QPainter& painter, QPointF at, const QGlyphRun& run) {
        if (run.strikeOut() || run.underline() || run.overline() || run.isRightToLeft()) {
            painter.drawGlyphRun(at, run);
            return;
        }
        Batch& b = batchOf(run.rawFont());
        b.glyphs += run.glyphIndexes();
        for (const QPointF& p : run.positions()) b.positions.push_back(p + at);
    }

    // A plain text (one PlainGlyphs could measure), its line's top-left corner at `at`.
    void addPlain(PlainGlyphs& plain, QPointF at, const QString& text) {
        Batch& b = batchOf(plain.font());
        plain.append(text, at, b.glyphs, b.positions);
    }

    void draw(QPainter& painter) {
        for (Batch& b : batches_) {
            if (b.glyphs.isEmpty()) continue;
            QGlyphRun run;
            run.setRawFont(b.font);
            run.setGlyphIndexes(b.glyphs);
            run.setPositions(b.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
            b.glyphs.clear();
            b.positions.clear();
        }
    }

private:
    struct Batch {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    Batch& batchOf(const QRawFont& font) {
        for (Batch& b : batches_)
            if (b.font == font) return b;
        batches_.push_back(Batch{font, {}, {}});
        return batches_.back();
    }
    std::vector<Batch> batches_;
};

void paintPageShaped(QPainter& painter, const RenderedReport& report, const Page& page, double pxPerMm,
                     QPointF origin, ShapedTexts& shapedTexts) {
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    std::vector<QFont> fonts;
    std::vector<double> lineHeights;
    fonts.reserve(report.fonts.size());
    for (const FontSpec& fontSpec : report.fonts) {
        QFont f = reportFont(fontSpec);
        // point size on this device that gives the font's size in millimetres at pxPerMm
        f.setPointSizeF(fontSpec.pointSize * pxPerMm * 25.4 / dpi);
        const QFontMetricsF fm(f, painter.device());
        lineHeights.push_back(fm.ascent() + fm.descent());
        fonts.push_back(f);
    }
    auto toPx = [&](const QRectF& mm) {
        return QRectF(origin.x() + mm.x() * pxPerMm, origin.y() + mm.y() * pxPerMm,
                      mm.width() * pxPerMm, mm.height() * pxPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(0.2 * pxPerMm, 1.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    int currentFont = -1;
    GlyphBatches glyphs;
    for (const DrawItem& item : page) {
        const QRectF r = toPx(item.rect);
        switch (item.kind) {
        case DrawItem::Kind::Text:
            if (item.font != currentFont) {
                painter.setFont(fonts.at(item.font));
                currentFont = item.font;
            }
            if (item.clip) {
                painter.save();
                painter.setClipRect(r.adjusted(0, 0, 0, 1));
                painter.drawText(r, item.flags, item.text);
                painter.restore();
            } else if (item.flags & Qt::TextSingleLine) {
                // Placed as drawText would: aligned across the box, centred down it.
                const QFont& font = fonts.at(item.font);
                const FontSpec& fontSpec = report.fonts.at(item.font);
                PlainGlyphs& plain = shapedTexts.plain(font, fontSpec, painter.device());
                double width = 0;
                const bool isPlain = plain.width(item.text, &width);
                const ShapedTexts::Shaped* shaped =
                    isPlain ? nullptr : &shapedTexts.get(font, fontSpec, item.text, painter.device());
                if (shaped) width = shaped->width;
                double x = r.left();
                if (item.flags & Qt::AlignRight) x = r.right() - width;
                else if (item.flags & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
                const double y = r.top() + (r.height() - lineHeights.at(item.font)) / 2;
                if (isPlain)
                    glyphs.addPlain(plain, QPointF(x, y), item.text);
                else
                    for (const QGlyphRun& run : shaped->runs) glyphs.add(painter, QPointF(x, y), run);
            } else {
                painter.drawText(r, item.flags, item.text);
            }
            break;
        case DrawItem::Kind::Frame:
            painter.drawRect(r);
            break;
        case DrawItem::Kind::Line:
            painter.drawLine(QLineF(r.left(), r.top(), r.right(), r.top()));
            break;
        }
    }
    glyphs.draw(painter);
    painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const RenderedReport& report, int pageIndex, double pxPerMm,
               QPointF origin) {
    if (pageIndex < 0 || pageIndex >= report.pageCount()) return;
    ShapedTexts shapedTexts;
    paintPageShaped(painter, report, report.pages[size_t(pageIndex)], pxPerMm, origin, shapedTexts);
}

struct PdfStream::Writer {
    QString path;
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    ShapedTexts shapedTexts;
    int pages = 0;
    QString error;

    explicit Writer(const QString& p) : path(p), file(p) {}

    bool begin(const RenderedReport& first) {
        if (!file.open(QIODevice::WriteOnly) || !makeOwnerOnly(file)) {
            error = QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString());
            return false;
        }
        writer = std::make_unique<QPdfWriter>(&file);
        writer->setResolution(int(kRefDpi));
        writer->setPageLayout(QPageLayout(pageSizeOf(first), QPageLayout::Portrait, QMarginsF()));
        writer->setTitle(first.caption);
        writer->setCreator(QStringLiteral("青禾物业管理系统"));
        if (!painter.begin(writer.get())) {
            error = QStringLiteral("无法生成PDF文件“%1”！").arg(path);
            return false;
        }
        return true;
    }
};

PdfStream::PdfStream(const QString& path) : w_(std::make_unique<Writer>(path)) {}

PdfStream::~PdfStream() {
    if (w_->painter.isActive()) w_->painter.end();
    w_->writer.reset();
    w_->file.cancelWriting();
}

void PdfStream::addPage(const RenderedReport& layout, const Page& page) {
    Writer& w = *w_;
    if (!w.error.isEmpty()) return;
    if (w.pages == 0 && !w.begin(layout)) return;
    if (w.pages > 0) w.writer->newPage();
    paintPageShaped(w.painter, layout, page, w.writer->resolution() / 25.4, {}, w.shapedTexts);
    ++w.pages;
}

QString PdfStream::finish() {
    Writer& w = *w_;
    if (w.error.isEmpty() && w.pages == 0) w.error = QStringLiteral("无法生成PDF文件“%1”！").arg(w.path);
    if (!w.error.isEmpty()) return w.error;
    w.painter.end();
    w.writer.reset();
    if (!w.file.commit()) return QStringLiteral("无法写入文件“%1”：%2").arg(w.path, w.file.errorString());
    return {};
}

QString writePdf(const RenderedReport& report, const QString& path) {
    PdfStream pdf(path);
    for (const Page& page : report.pages) pdf.addPage(report, page);
    if (report.pages.empty()) pdf.addPage(report, Page());  // a blank page, as the printer would give
    return pdf.finish();
}

bool printerReady(const QPrinter& printer) {
    // Without any printer Qt turns the printer into a PDF writer with no file: that is no printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) return true;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString noPrinterMessage() {
    return QStringLiteral("本机还没有安装打印机，无法打印！\n\n"
                          "请在系统设置的“打印机”中添加打印机（连接打印机后单击“添加”，按型号选择驱动），"
                          "再回到这里单击“打印”。\n现在也可以单击“导出PDF”，把报表保存为PDF文件。");
}

QString pdfFileName(const QString& caption, const QDate& day) { return datedFileName(caption, day, QStringLiteral("pdf")); }

void preparePrinter(const RenderedReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(report), QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(report.caption);
    printer.setFromTo(0, 0);
}

QString printReport(const RenderedReport& report, QPrinter& printer) {
    const int count = report.pageCount();
    int from = 1;
    int to = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(report), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&printer)) return QStringLiteral("无法开始打印，请检查打印机和页面设置！");
    const double pxPerMm = printer.resolution() / 25.4;
    ShapedTexts shapedTexts;
    bool firstPage = true;
    for (int c = 0; c < copies; ++c) {
        for (int p = from; p <= to; ++p) {
            if (!firstPage && !printer.newPage()) {
                painter.end();
                return QStringLiteral("打印失败！");
            }
            firstPage = false;
            paintPageShaped(painter, report, report.pages[size_t(p - 1)], pxPerMm, {}, shapedTexts);
        }
    }
    if (!painter.end()) return QStringLiteral("打印失败！");
    return {};
}

}  // namespace report
