/*
 * Finds a template's run-time captions by scanning the title, column header, detail and summary
 * bands in that order, so the first element with a key wins and a repeated key is listed once.
 */
#include "reports/report_template.h"

namespace report {

const Element* ReportTemplate::caption(const QString& key) const {
    for (const Band* band : {&title, &columnHeader, &detail, &summary})
        for (const Element& e : band->elements)
            if (e.kind == ElementKind::Caption && e.key == key) return &e;
    return nullptr;
}

QStringList ReportTemplate::captionKeys() const {
    QStringList keys;
    for (const Band* band : {&title, &columnHeader, &detail, &summary})
        for (const Element& e : band->elements)
            if (e.kind == ElementKind::Caption && !keys.contains(e.key)) keys << e.key;
    return keys;
}

}  // namespace report
