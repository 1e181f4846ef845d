#pragma once
// The default printed text of a field value: the grid text (money "0.00", unit prices "0.000",
// plain numbers in their shortest form), dates "yyyy-MM-dd" and yes/no as 是/否.
#include "storage/field_kind.h"

#include <QString>
#include <QVariant>

namespace report {

QString fieldText(const QVariant& value, FieldKind kind);
// Numbers print right-aligned.
bool isNumericKind(FieldKind kind);

}  // namespace report
