/*
 * Turns mouse positions into page numbers and repaints the bar to match. Presses and moves both
 * ask navigationPageAt, so the hand cursor shows exactly where a press works. A press changes the
 * picture before it emits pageSelected; showPressed itself emits nothing, so a handler of that
 * signal may call it without a loop.
 */
#include "app/navigation_bar.h"

#include "app/pictures.h"

#include <QMouseEvent>
#include <QLinearGradient>
#include <QPainter>

#include <array>

int navigationPageAt(int x, int y) {
    if (x < 10 || x > 176) return -1;
    // Both ends count: y = 94 is page 0, 95 to 130 is a gap and gives -1.
    static constexpr std::array<std::array<int, 2>, 5> bands{{{51, 94}, {131, 174}, {211, 254}, {291, 334}, {371, 414}}};
    for (int page = 0; page < 5; ++page)
        if (y >= bands[page][0] && y <= bands[page][1]) return page;
    return -1;
}

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setFixedWidth(pictures::kNavigationWidth);
    setMinimumHeight(pictures::kNavigationHeight);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NavigationBar::showPressed(int page) {
    if (page < 0 || page > 4) return;
    pressed_ = page;
    update();
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The index stays within 0-4 because showPressed ignores other pages.
    static QPixmap drawn[5];  // the five pressed pictures, drawn once
    if (drawn[pressed_].isNull()) drawn[pressed_] = pictures::navigationBar(pressed_);
    // Below the picture the bar continues with the picture's own shading.
    QLinearGradient bg(0, 0, width(), 0);
    bg.setColorAt(0, QColor(0xdc, 0xec, 0xd5));
    bg.setColorAt(1, QColor(0xc4, 0xdf, 0xba));
    p.fillRect(rect(), bg);
    p.drawPixmap(0, 0, drawn[pressed_]);
    p.setPen(QColor(0x8f, 0xb5, 0x85));
    p.drawLine(width() - 1, 0, width() - 1, height());
}

void NavigationBar::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int page = navigationPageAt(at.x(), at.y());
    if (page < 0) return;
    showPressed(page);
    emit pageSelected(page);
}

void NavigationBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    setCursor(navigationPageAt(at.x(), at.y()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
