#pragma once
// How a list grid orders its rows when a column title is clicked: numbers, money and dates by
// value, text in the order a Chinese reader expects (pinyin, through the zh_CN collation).
// Empty values come first.
#include "storage/field_kind.h"

#include <QVariant>

namespace ui {

// Negative, zero or positive as a sorts before, with or after b in a column of the given kind.
int compareForSort(const QVariant& a, const QVariant& b, FieldKind kind);

}  // namespace ui
