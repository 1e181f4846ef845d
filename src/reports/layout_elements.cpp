/*
 * Each builder fills a default Element and returns it by value, so a caller can go on adjusting
 * its own copy, as buildList does with column, wrap and strikeOut.
 */
#include "reports/layout_elements.h"

namespace report {

Element label(QRectF rect, QString text, double pt, int align, bool bold) {
    Element e;
    e.kind = ElementKind::Label;
    e.rect = rect;
    e.text = std::move(text);
    e.pointSize = pt;
    e.align = align;
    e.bold = bold;
    return e;
}

Element caption(QRectF rect, QString key, double pt, int align, bool bold) {
    // The key is copied into the text first and moved only afterwards; the other way round the
    // default text would be lost.
    Element e = label(rect, key, pt, align, bold);
    e.kind = ElementKind::Caption;
    e.key = std::move(key);
    return e;
}

Element field(QRectF rect, QStringList fields, double pt, int align) {
    Element e;
    e.kind = ElementKind::Field;
    e.rect = rect;
    e.fields = std::move(fields);
    e.pointSize = pt;
    e.align = align;
    return e;
}

Element rule(double x, double y, double width) {
    Element e;
    e.kind = ElementKind::Line;
    e.rect = QRectF(x, y, width, 0);
    return e;
}

Element boxed(Element e) {
    e.frame = true;
    return e;
}

}  // namespace report
