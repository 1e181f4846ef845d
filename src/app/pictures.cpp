/*
 * Builds pixmaps and icons at run time with QPainter from fixed pixel coordinates and fractions of
 * a square. Small helpers supply fonts, transparent pixmaps and render hints; drawLeaf and
 * drawHouse make up the logo, and drawSymbol supplies the line symbols for the navigation groups,
 * the toolbar and the due-fee alert. Painting runs from back to front, so the order of the draw
 * calls decides what covers what. Pen, brush and font stay set on the painter from one step to the
 * next, so a step that needs others has to set them itself.
 */
#include "app/pictures.h"

#include "ui/app_style.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <QHash>

#include <algorithm>
#include <array>

namespace pictures {
namespace {

const QColor kDeepGreen(0x23, 0x5e, 0x2a);
const QColor kGreen(0x3f, 0x8f, 0x3c);
const QColor kLightGreen(0x9c, 0xd0, 0x8a);
const QColor kPaleGreen(0xe8, 0xf4, 0xe3);

// Sizes are in pixels, not points, so text keeps its proportion to the fixed pixel layouts
// whatever the screen's DPI.
QFont font(int pixelSize, bool bold = false) {
    QFont f(ui::kApplicationFont);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A new QPixmap holds undefined pixels; the transparent fill gives it an alpha channel and a clean
// start. Pictures whose background covers the whole area, such as the splash, do without it.
QPixmap transparentPixmap(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

void setUp(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A leaf with its vein, inside the square r.
void drawLeaf(QPainter& p, const QRectF& r, const QColor& fill, const QColor& vein) {
    QPainterPath leaf;
    const QPointF tip(r.right(), r.top());
    // The stem lies 12% in from the lower left corner, the tip exactly in the upper right one; the
    // two curves between them close the outline.
    const QPointF stem(r.left() + r.width() * 0.12, r.bottom() - r.height() * 0.12);
    leaf.moveTo(stem);
    leaf.cubicTo(QPointF(r.left(), r.top() + r.height() * 0.25), QPointF(r.left() + r.width() * 0.45, r.top()), tip);
    leaf.cubicTo(QPointF(r.right(), r.top() + r.height() * 0.55), QPointF(r.left() + r.width() * 0.75, r.bottom()), stem);
    QLinearGradient g(r.topRight(), r.bottomLeft());
    g.setColorAt(0, fill.lighter(130));
    g.setColorAt(1, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(leaf);
    // The vein gets thicker with the leaf but never thinner than one pixel: a leaf 56 wide gives
    // 2, one 14 wide gives 1.
    p.setPen(QPen(vein, std::max(1.0, r.width() / 28.0), Qt::SolidLine, Qt::RoundCap));
    // Without this the gradient brush would also fill the area between the open vein curve and its
    // chord.
    p.setBrush(Qt::NoBrush);
    QPainterPath v;
    // The vein starts in the corner itself, outside the leaf's body, and so shows as a short
    // stalk.
    v.moveTo(QPointF(r.left(), r.bottom()));
    v.quadTo(QPointF(r.left() + r.width() * 0.45, r.top() + r.height() * 0.5), tip);
    p.drawPath(v);
}

// A house outline with a roof, inside r.
void drawHouse(QPainter& p, const QRectF& r, const QColor& color, qreal width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath h;
    h.moveTo(r.left(), r.top() + r.height() * 0.45);
    h.lineTo(r.center().x(), r.top());
    h.lineTo(r.right(), r.top() + r.height() * 0.45);
    p.drawPath(h);
    // The walls begin at 42% of the height, a little above the eaves at 45%, so roof and walls
    // overlap without a gap. Walls (0.42 + 0.58) and door (0.68 + 0.32) both end on the bottom
    // edge of r.
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.42, r.width() * 0.7, r.height() * 0.58));
    p.drawRect(QRectF(r.center().x() - r.width() * 0.1, r.top() + r.height() * 0.68, r.width() * 0.2, r.height() * 0.32));
}

struct Glyph {
    const char* command;
    int kind;
};

}  // namespace

// Everything scales with size. The leaf comes after the house because the two overlap between 45%
// and 60% of the width, where the leaf has to lie in front.
QPixmap leafLogo(int size) {
    QPixmap pm = transparentPixmap(size, size);
    QPainter p(&pm);
    setUp(p);
    QRadialGradient bg(QPointF(size * 0.4, size * 0.35), size * 0.7);
    bg.setColorAt(0, QColor(0xff, 0xff, 0xff));
    bg.setColorAt(1, kPaleGreen);
    p.setPen(QPen(kGreen, std::max(1.0, size / 24.0)));
    p.setBrush(bg);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    drawHouse(p, QRectF(size * 0.18, size * 0.34, size * 0.42, size * 0.42), kDeepGreen, std::max(1.0, size / 18.0));
    drawLeaf(p, QRectF(size * 0.45, size * 0.16, size * 0.38, size * 0.38), kGreen, kPaleGreen);
    return pm;
}

QIcon applicationIcon() {
    QIcon icon;
    // Each size is drawn afresh instead of being scaled down, so the minimum pen widths take
    // effect: at 16 pixels the house line would be 16 / 18 = 0.89 wide and is raised to 1.
    for (int s : {16, 24, 32, 48, 64, 128}) icon.addPixmap(leafLogo(s));
    return icon;
}

QPixmap splash() {
    const int w = 520, h = 320;
    QPixmap pm(w, h);
    QPainter p(&pm);
    setUp(p);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x2f, 0x7a, 0x33));
    g.setColorAt(0.55, QColor(0x5c, 0xa8, 0x4e));
    g.setColorAt(1, QColor(0xb9, 0xdf, 0x9f));
    p.fillRect(pm.rect(), g);

    // Soft hills and a row of buildings along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // The hills are ellipses reaching past the picture, which clips them: this one spans x -120 to
    // 340 and y 230 to 450, so just its upper part shows.
    p.drawEllipse(QRectF(-120, h - 90, 460, 220));
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QRectF(220, h - 110, 460, 240));
    // Each block is left edge, width, height. The blocks stand on the 24 pixel strip at the
    // bottom; where neighbours overlap, the translucent white adds up and looks brighter.
    const std::array<std::array<int, 3>, 7> blocks{{{300, 58, 88}, {340, 36, 122}, {378, 44, 70},
                                                   {424, 30, 140}, {456, 40, 96}, {40, 34, 64}, {76, 40, 84}}};
    for (const auto& b : blocks) {
        const QRectF r(b[0], h - 24 - b[2], b[1], b[2]);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRect(r);
        p.setBrush(QColor(255, 255, 255, 120));
        // Windows are 5 x 7 pixels on an 11 x 14 grid, kept off the walls by the limits. The first
        // block (x 300-358, y 208-296) gets columns at 306, 317, 328 and 339 and rows from 216 to
        // 286.
        for (int y = int(r.top()) + 8; y < r.bottom() - 8; y += 14)
            for (int x = int(r.left()) + 6; x < r.right() - 8; x += 11) p.drawRect(QRectF(x, y, 5, 7));
    }
    // Drawn over the foot of the hills; the dark strip is the ground for the two pale lines of
    // text written into it below.
    p.setBrush(QColor(0x1d, 0x4d, 0x20, 140));
    p.drawRect(QRectF(0, h - 24, w, 24));

    p.drawPixmap(40, 54, leafLogo(96));

    // Text is drawn with the pen, which has been switched off since the hills; without a new one
    // no title would appear.
    p.setPen(Qt::white);
    p.setFont(font(38, true));
    p.drawText(QRectF(150, 58, 360, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("青禾物业管理系统"));
    p.setFont(font(15));
    p.setPen(QColor(0xf0, 0xff, 0xe8));
    p.drawText(QRectF(152, 110, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("住宅小区 · 写字楼 · 市场摊位  物业收费与服务管理"));
    p.setFont(font(13, true));
    p.drawText(QRectF(152, 138, 360, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("版本 7.5"));

    p.setFont(font(12));
    p.setPen(QColor(255, 255, 255, 230));
    // This text and the next share one rectangle, one aligned left and the other right, so a
    // longer wording of either could run into the other.
    p.drawText(QRectF(16, h - 24, w - 32, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候……"));
    p.drawText(QRectF(16, h - 24, w - 32, 24), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("青禾软件"));

    // A 2 pixel pen centred one pixel inside the edge covers exactly the outer two pixels. It
    // comes last so that no other shape paints over the frame.
    p.setPen(QPen(QColor(0x1d, 0x4d, 0x20), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return pm;
}

// A page outside 0-4 yields a null string rather than a read past the array. The order matches
// kPageColours and symbol kinds 0-4.
QString navigationCaption(int page) {
    static const QString captions[] = {QStringLiteral("业主服务"), QStringLiteral("收费管理"),
                                       QStringLiteral("报表查询"), QStringLiteral("社区服务"),
                                       QStringLiteral("系统设置")};
    return page >= 0 && page < 5 ? captions[page] : QString();
}

namespace {

// Small white symbols for the navigation groups and the toolbar.
void drawSymbol(QPainter& p, int kind, const QRectF& r, const QColor& c) {
    // The line is a twelfth of the width, at least 1.5: the toolbar's 26 pixel square gives about
    // 2.2, the navigation's 19 pixel square about 1.6.
    const qreal w = std::max(1.5, r.width() / 12.0);
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The width s scales both directions, so r has to be square or the symbol will not fit it.
    // Kinds 0-4 are the navigation pages in order, the higher ones serve the toolbar, and kind 6
    // also the due-fee alert.
    const qreal x = r.left(), y = r.top(), s = r.width();
    switch (kind) {
    case 0:  // house
        drawHouse(p, r.adjusted(s * 0.05, s * 0.05, -s * 0.05, -s * 0.05), c, w);
        break;
    case 1: {  // coin with ¥
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p.drawLine(QPointF(x + s * 0.33, y + s * 0.28), QPointF(x + s * 0.5, y + s * 0.5));
        p.drawLine(QPointF(x + s * 0.67, y + s * 0.28), QPointF(x + s * 0.5, y + s * 0.5));
        p.drawLine(QPointF(x + s * 0.5, y + s * 0.5), QPointF(x + s * 0.5, y + s * 0.75));
        p.drawLine(QPointF(x + s * 0.35, y + s * 0.52), QPointF(x + s * 0.65, y + s * 0.52));
        p.drawLine(QPointF(x + s * 0.35, y + s * 0.64), QPointF(x + s * 0.65, y + s * 0.64));
        break;
    }
    case 2:  // report sheet with bars
        p.drawRoundedRect(r.adjusted(s * 0.15, s * 0.08, -s * 0.15, -s * 0.08), s * 0.06, s * 0.06);
        p.drawLine(QPointF(x + s * 0.35, y + s * 0.72), QPointF(x + s * 0.35, y + s * 0.5));
        p.drawLine(QPointF(x + s * 0.5, y + s * 0.72), QPointF(x + s * 0.5, y + s * 0.32));
        p.drawLine(QPointF(x + s * 0.65, y + s * 0.72), QPointF(x + s * 0.65, y + s * 0.42));
        break;
    case 3: {  // two people
        p.drawEllipse(QRectF(x + s * 0.18, y + s * 0.14, s * 0.26, s * 0.26));
        p.drawEllipse(QRectF(x + s * 0.56, y + s * 0.14, s * 0.26, s * 0.26));
        QPainterPath b;
        b.moveTo(x + s * 0.08, y + s * 0.86);
        b.quadTo(x + s * 0.31, y + s * 0.38, x + s * 0.54, y + s * 0.86);
        // A second moveTo starts a separate curve, so the two pairs of shoulders are not joined.
        // Each curve peaks at 0.62 of the height, halfway to its control point, clear of the heads
        // that end at 0.40.
        b.moveTo(x + s * 0.46, y + s * 0.86);
        b.quadTo(x + s * 0.69, y + s * 0.38, x + s * 0.92, y + s * 0.86);
        p.drawPath(b);
        break;
    }
    case 4: {  // gear
        const QPointF ctr = r.center();
        for (int i = 0; i < 8; ++i) {
            // Saving and restoring around each tooth keeps the rotations from adding up and
            // returns to the coordinates in which ctr is valid for the circles below.
            p.save();
            p.translate(ctr);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, -s * 0.3), QPointF(0, -s * 0.42));
            p.restore();
        }
        p.drawEllipse(ctr, s * 0.28, s * 0.28);
        p.drawEllipse(ctr, s * 0.1, s * 0.1);
        break;
    }
    case 5:  // envelope
        p.drawRect(r.adjusted(s * 0.08, s * 0.22, -s * 0.08, -s * 0.22));
        p.drawLine(QPointF(x + s * 0.08, y + s * 0.22), QPointF(x + s * 0.5, y + s * 0.52));
        p.drawLine(QPointF(x + s * 0.92, y + s * 0.22), QPointF(x + s * 0.5, y + s * 0.52));
        break;
    case 6: {  // bell
        QPainterPath b;
        b.moveTo(x + s * 0.18, y + s * 0.72);
        b.quadTo(x + s * 0.28, y + s * 0.62, x + s * 0.28, y + s * 0.42);
        b.quadTo(x + s * 0.3, y + s * 0.16, x + s * 0.5, y + s * 0.16);
        b.quadTo(x + s * 0.7, y + s * 0.16, x + s * 0.72, y + s * 0.42);
        b.quadTo(x + s * 0.72, y + s * 0.62, x + s * 0.82, y + s * 0.72);
        b.closeSubpath();
        p.drawPath(b);
        // Arc angles count in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at 180 and sweeping 180 gives the lower half, the clapper under the rim.
        p.drawArc(QRectF(x + s * 0.4, y + s * 0.68, s * 0.2, s * 0.16), 180 * 16, 180 * 16);
        break;
    }
    case 7:  // phone with message lines
        p.drawRoundedRect(r.adjusted(s * 0.28, s * 0.06, -s * 0.28, -s * 0.06), s * 0.08, s * 0.08);
        p.drawLine(QPointF(x + s * 0.4, y + s * 0.3), QPointF(x + s * 0.6, y + s * 0.3));
        p.drawLine(QPointF(x + s * 0.4, y + s * 0.45), QPointF(x + s * 0.6, y + s * 0.45));
        // With the round cap the point becomes a dot as wide as the line.
        p.drawPoint(QPointF(x + s * 0.5, y + s * 0.8));
        break;
    case 8: {  // question mark in a circle
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        QFont f(ui::kApplicationFont);
        f.setPixelSize(int(s * 0.6));
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 9:  // key
        p.drawEllipse(QRectF(x + s * 0.1, y + s * 0.3, s * 0.34, s * 0.34));
        // The shaft continues the ring: it starts at the ring's right edge (0.10 + 0.34) and at
        // its middle height (0.30 + 0.17).
        p.drawLine(QPointF(x + s * 0.44, y + s * 0.47), QPointF(x + s * 0.9, y + s * 0.47));
        p.drawLine(QPointF(x + s * 0.78, y + s * 0.47), QPointF(x + s * 0.78, y + s * 0.64));
        p.drawLine(QPointF(x + s * 0.66, y + s * 0.47), QPointF(x + s * 0.66, y + s * 0.6));
        break;
    case 10: {  // person
        p.drawEllipse(QRectF(x + s * 0.34, y + s * 0.1, s * 0.32, s * 0.32));
        QPainterPath b;
        b.moveTo(x + s * 0.16, y + s * 0.9);
        b.quadTo(x + s * 0.5, y + s * 0.28, x + s * 0.84, y + s * 0.9);
        p.drawPath(b);
        break;
    }
    case 11: {  // two arrows going round
        // Two arcs of 150 degrees leave gaps of 30 degrees between them. The second arc and its
        // arrowhead are the first ones turned by half a circle.
        p.drawArc(r.adjusted(s * 0.14, s * 0.14, -s * 0.14, -s * 0.14), 30 * 16, 150 * 16);
        p.drawArc(r.adjusted(s * 0.14, s * 0.14, -s * 0.14, -s * 0.14), 210 * 16, 150 * 16);
        p.drawLine(QPointF(x + s * 0.8, y + s * 0.2), QPointF(x + s * 0.8, y + s * 0.38));
        p.drawLine(QPointF(x + s * 0.8, y + s * 0.38), QPointF(x + s * 0.62, y + s * 0.38));
        p.drawLine(QPointF(x + s * 0.2, y + s * 0.8), QPointF(x + s * 0.2, y + s * 0.62));
        p.drawLine(QPointF(x + s * 0.2, y + s * 0.62), QPointF(x + s * 0.38, y + s * 0.62));
        break;
    }
    case 12:  // power
        // The arc runs from 120 degrees through 300 to 60, leaving a gap of 60 degrees at the top
        // for the upright stroke.
        p.drawArc(r.adjusted(s * 0.14, s * 0.18, -s * 0.14, -s * 0.1), 120 * 16, 300 * 16);
        p.drawLine(QPointF(x + s * 0.5, y + s * 0.08), QPointF(x + s * 0.5, y + s * 0.46));
        break;
    default:
        // Reached by the -1 of toolSymbol, so a command without a symbol of its own still gets a
        // plain circle.
        p.drawEllipse(r.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2));
        break;
    }
}

// The command name has to match exactly; a renamed command falls back to -1 and so to the plain
// circle.
int toolSymbol(const QString& command) {
    static const QHash<QString, int> kinds = {
        {QStringLiteral("缴费通知"), 5}, {QStringLiteral("收费管理"), 1}, {QStringLiteral("今日提醒"), 6},
        {QStringLiteral("短信群发"), 7}, {QStringLiteral("软件帮助"), 8}, {QStringLiteral("更改密码"), 9},
        {QStringLiteral("用户信息"), 10}, {QStringLiteral("换班登录"), 11}, {QStringLiteral("退出系统"), 12},
    };
    return kinds.value(command, -1);
}

// Indexed by page and shared by the navigation discs and the page buttons, which ties a page's
// buttons to its group by colour.
const QColor kPageColours[5] = {QColor(0x3f, 0x8f, 0x3c), QColor(0xd9, 0x7a, 0x1f), QColor(0x2f, 0x7f, 0xb5),
                                QColor(0x8a, 0x5a, 0xb8), QColor(0x5a, 0x74, 0x84)};

}  // namespace

QPixmap navigationBar(int pressedPage) {
    QPixmap pm(kNavigationWidth, kNavigationHeight);
    QPainter p(&pm);
    setUp(p);
    QLinearGradient bg(0, 0, kNavigationWidth, 0);
    bg.setColorAt(0, QColor(0xdc, 0xec, 0xd5));
    bg.setColorAt(1, QColor(0xc4, 0xdf, 0xba));
    p.fillRect(pm.rect(), bg);
    p.setPen(QColor(0x8f, 0xb5, 0x85));
    p.drawLine(kNavigationWidth - 1, 0, kNavigationWidth - 1, kNavigationHeight);

    // The heading above the first group.
    p.setPen(kDeepGreen);
    p.setFont(font(15, true));
    p.drawText(QRectF(0, 8, kNavigationWidth, 34), Qt::AlignCenter, QStringLiteral("功 能 导 航"));
    p.setPen(QPen(QColor(0x8f, 0xb5, 0x85), 1));
    p.drawLine(QPointF(20, 44), QPointF(kNavigationWidth - 20, 44));

    // Groups: x 10-176, y 51-94, 131-174, 211-254, 291-334, 371-414.
    for (int page = 0; page < 5; ++page) {
        // The half pixel centres the 1 pixel outline on whole pixels. Page 0 covers x 10-176 and y
        // 51-94, page 4 y 371-414: the bands in which a press counts, so a change here needs the
        // same change in the hit test.
        const QRectF r(10.5, 51.5 + page * 80, 166, 43);
        // With -1 no page matches and all five buttons are drawn raised.
        const bool pressed = page == pressedPage;
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (pressed) {
            g.setColorAt(0, kDeepGreen);
            g.setColorAt(1, kGreen);
        } else {
            g.setColorAt(0, QColor(0xff, 0xff, 0xff));
            g.setColorAt(1, QColor(0xd8, 0xeb, 0xd0));
        }
        p.setPen(QPen(pressed ? kDeepGreen.darker(130) : QColor(0x8f, 0xb5, 0x85), 1));
        p.setBrush(g);
        p.drawRoundedRect(pressed ? r.translated(1, 1) : r, 7, 7);
        if (!pressed) {  // a soft shadow under raised buttons
            p.setPen(QPen(QColor(0, 0, 0, 35), 1));
            p.drawLine(QPointF(r.left() + 6, r.bottom() + 1.5), QPointF(r.right() - 6, r.bottom() + 1.5));
        }
        // A pressed button sinks by one pixel right and down; disc, caption and pointer follow it.
        // The margin of 6 centres the 31 pixel disc in the height of 43.
        const QRectF disc(r.left() + 10 + (pressed ? 1 : 0), r.top() + 6 + (pressed ? 1 : 0), 31, 31);
        p.setPen(Qt::NoPen);
        p.setBrush(pressed ? QColor(255, 255, 255, 60) : kPageColours[page]);
        p.drawEllipse(disc);
        drawSymbol(p, page, disc.adjusted(6, 6, -6, -6), Qt::white);
        p.setPen(pressed ? Qt::white : QColor(0x1e, 0x3a, 0x1a));
        p.setFont(font(16, true));
        p.drawText(QRectF(disc.right() + 10, r.top() + (pressed ? 1 : 0), 100, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, navigationCaption(page));
        if (pressed) {  // a pointer towards the page
            QPainterPath arrow;
            arrow.moveTo(r.right() - 14, r.center().y() - 6);
            arrow.lineTo(r.right() - 6, r.center().y() + 1);
            arrow.lineTo(r.right() - 14, r.center().y() + 8);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrow);
        }
    }
    return pm;
}

QPixmap pageButton(const QString& caption, int page) {
    QPixmap pm = transparentPixmap(kPageButtonWidth, kPageButtonHeight);
    QPainter p(&pm);
    setUp(p);
    // An out-of-range page takes the nearest colour, -1 that of page 0 and 9 that of page 4,
    // instead of reading outside the array.
    const QColor accent = kPageColours[std::clamp(page, 0, 4)];
    // The face ends at y 47.5, which leaves room below for the shadow outline, shifted by 1.5 to
    // 49, to fit into the 50 pixels.
    const QRectF r(1.5, 1.5, kPageButtonWidth - 3, kPageButtonHeight - 4);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xe6, 0xf2, 0xe0));
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.translated(0, 1.5), 8, 8);
    p.setPen(QPen(accent.lighter(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    const QRectF disc(r.left() + 8, r.top() + 7, 32, 32);
    QRadialGradient dg(disc.center() - QPointF(5, 5), 22);
    dg.setColorAt(0, accent.lighter(135));
    dg.setColorAt(1, accent);
    p.setPen(Qt::NoPen);
    p.setBrush(dg);
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.setFont(font(17, true));
    // The first character of the caption serves as the button's symbol; an empty caption leaves
    // the disc bare.
    p.drawText(disc, Qt::AlignCenter, caption.left(1));
    p.setPen(QColor(0x1e, 0x2a, 0x1c));
    // The text has 107 pixels. Six full-width characters at 15 pixels need about 90; longer
    // captions drop to 13, where eight need about 104.
    p.setFont(font(caption.size() > 6 ? 13 : 15, true));
    p.drawText(QRectF(disc.right() + 8, r.top(), r.right() - disc.right() - 12, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
    return pm;
}

QPixmap bannerBackground(int width, int height) {
    // A size of zero or less would give a null pixmap, on which no painter can start; at least one
    // pixel is kept.
    QPixmap pm(std::max(1, width), std::max(1, height));
    QPainter p(&pm);
    setUp(p);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(0x3d, 0x8c, 0x3a));
    g.setColorAt(1, QColor(0x25, 0x61, 0x2a));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QRectF(width * 0.35, -height * 1.2, width * 0.5, height * 2.4));
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QRectF(-width * 0.1, height * 0.2, width * 0.45, height * 2));
    // Centred vertically: height 60 puts the logo at y 2. Below 56 the offset turns negative and
    // the logo is cut at top and bottom.
    p.drawPixmap(14, (height - 56) / 2, leafLogo(56));
    p.setPen(Qt::white);
    p.setFont(font(28, true));
    // The title sits on the line at 68% of the height and the smaller line hangs from it, so the
    // two stay together at different banner heights.
    p.drawText(QRectF(82, 0, 330, height * 0.68), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("青禾物业管理系统"));
    p.setFont(font(12));
    p.setPen(QColor(0xe0, 0xf5, 0xd8));
    p.drawText(QRectF(84, height * 0.68, 330, height * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Qinghe Property Management  7.5"));
    return pm;
}

QIcon toolIcon(const QString& command) {
    QIcon icon;
    // The disabled picture is drawn here too, as fainter white; otherwise Qt would derive one from
    // the normal picture by its own style.
    for (bool disabled : {false, true}) {
        QPixmap pm = transparentPixmap(32, 32);
        QPainter p(&pm);
        setUp(p);
        drawSymbol(p, toolSymbol(command), QRectF(3, 3, 26, 26),
                   disabled ? QColor(255, 255, 255, 90) : QColor(255, 255, 255));
        // The pixmap is handed on while the painter is still in scope, so painting has to be ended
        // first.
        p.end();
        icon.addPixmap(pm, disabled ? QIcon::Disabled : QIcon::Normal);
    }
    return icon;
}

QIcon moreIcon() {
    QPixmap pm = transparentPixmap(16, 32);
    QPainter p(&pm);
    setUp(p);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two chevrons, x 3-7 and 8-12, both centred on y 16, the middle of the picture.
    for (double x : {3.0, 8.0}) p.drawPolyline(QPolygonF({QPointF(x, 11), QPointF(x + 4, 16), QPointF(x, 21)}));
    p.end();
    return QIcon(pm);
}

QPixmap dueFeeAlert() {
    QPixmap pm = transparentPixmap(40, 40);
    QPainter p(&pm);
    setUp(p);
    QRadialGradient g(QPointF(15, 13), 26);
    g.setColorAt(0, QColor(0xff, 0xb0, 0x50));
    g.setColorAt(1, QColor(0xe0, 0x3a, 0x1e));
    p.setPen(QPen(QColor(0xa0, 0x20, 0x10), 1.5));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    drawSymbol(p, 6, QRectF(8, 7, 24, 24), Qt::white);
    return pm;
}

}  // namespace pictures
