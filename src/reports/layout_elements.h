#pragma once
// The elements a layout is drawn with: fixed labels, run-time captions, data-bound fields and
// rules, each placed by its rectangle in millimetres from its band's top-left corner, and any of
// them boxed. The list-layout kit (reports/list_layout.h) builds its lists of them; a folder
// whose printout is a form of boxes of its own (the receipt bills) draws it with them directly.
#include "reports/report_template.h"

#include <Qt>

namespace report {

// Fixed text.
Element label(QRectF rect, QString text, double pt, int align = Qt::AlignLeft, bool bold = false);
// A run-time caption whose key is also its default text (a prefix such as "收款时间：").
Element caption(QRectF rect, QString key, double pt, int align = Qt::AlignLeft, bool bold = false);
// A field of the printed rows, then the names tried in turn when the rows lack it; align 0: by
// the column's kind.
Element field(QRectF rect, QStringList fields, double pt, int align = 0);
// A horizontal rule `width` long from (x, y).
Element rule(double x, double y, double width);
// The element with a box around its rectangle.
Element boxed(Element e);

}  // namespace report
