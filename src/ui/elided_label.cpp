/*
 * Cuts the text to the current width at each paint, leaving text() intact, and updates the tooltip
 * to match.
 */
#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace ui {

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 4, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    const QString tip = shown == text() ? QString() : text();
    // Setting a tooltip sends the widget an event, so it is skipped when nothing changed.
    if (toolTip() != tip) setToolTip(tip);
    QPainter painter(this);
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                          foregroundRole());
}

}  // namespace ui
