/*
 * Compares two cell values for sorting, by the kind of their column. Empty values are settled
 * first, then numbers, then dates, and whatever is left goes to one shared Chinese collator.
 */
#include "ui/sort_order.h"

#include <QCollator>
#include <QLocale>

namespace ui {

namespace {

bool isEmpty(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool isNumberType(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int ||
           t == QMetaType::ULongLong || t == QMetaType::UInt;
}

// Bool counts as a number here, so false (0) sorts before true (1).
bool numericKind(FieldKind kind) {
    return kind == FieldKind::Money || kind == FieldKind::Price || kind == FieldKind::Number ||
           kind == FieldKind::Integer || kind == FieldKind::Bool;
}

int compareNumbers(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

// The collator is built on the first call and kept, because a sort compares many times.
const QCollator& chineseCollator() {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
        c.setNumericMode(true);  // "2号楼" before "10号楼"
        return c;
    }();
    return collator;
}

}  // namespace

int compareForSort(const QVariant& a, const QVariant& b, FieldKind kind) {
    const bool ea = isEmpty(a), eb = isEmpty(b);
    if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
    // Money "9.5" and "10" compare as 9.5 < 10 and give -1, where text order would put "10" first.
    // If neither value converts to a number, both fall through to the collator.
    if (numericKind(kind) || (kind == FieldKind::Unknown && isNumberType(a) && isNumberType(b))) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return compareNumbers(x, y);
        if (okA != okB) return okA ? -1 : 1;  // a stray text after the numbers
    }
    // Dates are stored as "yyyy-MM-dd[ HH:mm:ss]", whose text order is their time order.
    if (kind == FieldKind::Date || kind == FieldKind::DateTime)
        return QString::compare(a.toString(), b.toString());
    return chineseCollator().compare(a.toString(), b.toString());
}

}  // namespace ui
