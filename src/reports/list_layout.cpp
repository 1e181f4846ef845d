#include "reports/list_layout.h"

#include "reports/layout_elements.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace report {
namespace {

constexpr int L = Qt::AlignLeft;
constexpr int R = Qt::AlignRight;
constexpr int C = Qt::AlignHCenter;

QString u8(const char* s) { return QString::fromUtf8(s); }

constexpr double kMmPerPt = 25.4 / 72.0;

// Run-time captions spread over one line: alone it takes the line's alignment; with others
// the first sits at the left, the last at the right and those between are centred.
void addCaptionLine(Band& band, const CaptionLine& line, double y, double width, double height, double pt) {
    const int n = int(line.keys.size());
    const double cell = width / n;
    for (int i = 0; i < n; ++i) {
        int align = C;
        if (n == 1) align = line.align;
        else if (i == 0) align = L;
        else if (i == n - 1) align = R;
        band.elements.push_back(caption(QRectF(i * cell, y, cell, height), u8(line.keys[size_t(i)]), pt, align));
    }
}

// How wide a text prints, estimated from the point size: a Chinese character one em, other
// characters a little over half of one, and a millimetre of air each side.
double printedWidth(const QString& text, double pt) {
    double ems = 0;
    for (const QChar ch : text) ems += ch.unicode() >= 0x2E80 ? 1.0 : 0.58;
    return ems * pt * kMmPerPt + 2.0;
}

// A column's typical value, by its name: what it must show whole.
QString typicalValue(const QString& name, double weight) {
    auto has = [&name](const char* part) { return name.contains(QString::fromUtf8(part)); };
    if (has("电话") || has("手机") || has("联系方式")) return QStringLiteral("0571-88888888");
    if (has("身份证")) return QStringLiteral("330106199001011234");
    if (has("单据编号") || has("凭证号") || has("单号") || has("档案编号") || has("档案号"))
        return QStringLiteral("SF2612210001");
    if (has("门牌")) return QStringLiteral("0101-0502");
    if (has("日期") || has("限期") || has("时间") || name.endsWith(QChar(0x65E5)))  // 日
        return weight >= 15 ? QStringLiteral("2026-12-31 23:59:59") : QStringLiteral("2026-12-31");
    if ((has("金额") || has("费用") || has("价格") || has("价") || has("合计")) && !has("名称") && !has("内容"))
        return QStringLiteral("99999.99");
    if (has("人") || has("员") || has("员工")) return QStringLiteral("超级用户");
    if (has("小区") || has("楼宇")) return QStringLiteral("青禾花园1栋");
    if (has("姓名")) return QStringLiteral("欧阳明");
    return {};
}

// Column widths: the definition's shares of the printable width, but never narrower than the
// column's title or its typical value; what the narrow ones need is taken from the others in
// proportion to the room they have to spare.
std::vector<double> columnWidths(const ListDef& d, double w) {
    double total = 0;
    for (const ColumnDef& c : d.columns) total += c.weight;
    std::vector<double> want, least;
    for (const ColumnDef& c : d.columns) {
        want.push_back(w * c.weight / total);
        const QString name = u8(c.caption);
        double need = printedWidth(name, d.bodyPt);
        if (!c.wrap) need = std::max(need, printedWidth(typicalValue(name, c.weight), d.bodyPt));
        least.push_back(need);
    }
    double lack = 0, spare = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] < least[i]) lack += least[i] - want[i];
        else spare += want[i] - least[i];
    }
    if (lack <= 0 || spare <= 0) return want;
    const double take = std::min(1.0, lack / spare);  // share of every column's spare room given up
    const double give = std::min(1.0, spare / lack);  // share of every column's lack made good
    std::vector<double> out;
    for (size_t i = 0; i < want.size(); ++i)
        out.push_back(want[i] < least[i] ? want[i] + (least[i] - want[i]) * give
                                         : want[i] - (want[i] - least[i]) * take);
    return out;
}

}  // namespace

ReportTemplate buildList(const ListDef& d) {
    ReportTemplate t;
    t.className = u8(d.className);
    t.windowCaption = u8(d.caption);
    t.datasetName = u8(d.dataset);
    t.paper = QSizeF(210, 297);
    t.margins = QMarginsF(d.sideMargin, 10, d.sideMargin, 10);
    t.pageNumbers = true;
    const double w = t.printableWidth();
    const double pt = d.bodyPt;
    const double lineH = 6;

    // Title band: the title, then its caption lines.
    const double titleH = std::ceil(d.titlePt * kMmPerPt * 1.8);
    {
        Element title = caption(QRectF(0, 0, w, titleH), kTitleKey, d.titlePt, C, true);
        title.text = u8(d.title);
        t.title.elements.push_back(title);
        double y = titleH;
        for (const CaptionLine& line : d.captionLines) {
            addCaptionLine(t.title, line, y, w, lineH, pt);
            y += lineH;
        }
        t.title.height = y + 1;
    }

    // Columns: header captions and detail fields over the same cells.
    const std::vector<double> widths = columnWidths(d, w);
    const double headerH = 7;
    const double rowH = d.boxed ? 6.5 : 6;
    t.columnHeader.height = headerH;
    t.detail.height = rowH;
    std::vector<QRectF> cells;
    double x = 0;
    for (size_t i = 0; i < d.columns.size(); ++i) {
        const ColumnDef& c = d.columns[i];
        const double cw = (i + 1 == d.columns.size()) ? w - x : widths[i];
        cells.emplace_back(x, 0, cw, 0);
        Element head = label(QRectF(x, 0, cw, headerH), u8(c.caption), pt, C, true);
        head.column = int(i);
        QStringList names{u8(c.field ? c.field : c.caption)};
        if (c.alt) names << u8(c.alt);
        // Dates are centred, so a right-aligned amount before them never runs into them.
        const QString typical = typicalValue(u8(c.caption), c.weight);
        const bool date = typical.startsWith(QStringLiteral("2026-"));
        Element cell = field(QRectF(x, 0, cw, rowH), names, pt, date ? C : 0);
        cell.column = int(i);
        cell.wrap = c.wrap;
        cell.strikeOut = d.struck && !c.note;
        if (d.boxed) {
            head = boxed(head);
            cell = boxed(cell);
        }
        t.columnHeader.elements.push_back(head);
        t.detail.elements.push_back(cell);
        x += cw;
    }
    if (!d.boxed) {
        t.columnHeader.elements.push_back(rule(0, 0, w));
        t.columnHeader.elements.push_back(rule(0, headerH, w));
    }

    // Summary band: a rule, the record count at the left, the totals; then the notes, grown to
    // their lines.
    const double sumH = 8;
    t.summary.height = sumH;
    if (d.notes) {
        Element notes = caption(QRectF(0, sumH, w, lineH), u8(d.notes), pt, L);
        notes.text.clear();
        notes.wrap = true;
        t.summary.elements.push_back(notes);
        t.summary.height = sumH + lineH;
    }
    t.summary.elements.push_back(rule(0, 0.5, w));
    t.summary.elements.push_back(caption(QRectF(0, 1, w / 3, sumH - 1), kRecordCountKey, pt, L));
    for (const SumDef& s : d.sums) {
        Element e;
        e.kind = ElementKind::Sum;
        e.text = u8(s.prefix);
        e.fields = QStringList{u8(s.field)};
        e.pointSize = pt;
        e.bold = true;
        e.align = R;
        QRectF rect(w / 3, 1, w * 2 / 3, sumH - 1);
        for (size_t i = 0; i < d.columns.size(); ++i) {
            const char* f = d.columns[i].field ? d.columns[i].field : d.columns[i].caption;
            if (u8(f) == e.fields.first()) {
                const QRectF& cell = cells[i];
                // A prefixed total ends under its column and reaches to the left of it.
                const double left = e.text.isEmpty() ? cell.left() : std::max(w / 3, cell.right() - 60);
                rect = QRectF(left, 1, cell.right() - left, sumH - 1);
            }
        }
        e.rect = rect;
        t.summary.elements.push_back(e);
    }
    return t;
}

}  // namespace report
