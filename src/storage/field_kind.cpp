/*
 * Maps a declared column type to a FieldKind by its prefix, ignoring case and outer blanks.
 */
#include "storage/field_kind.h"

FieldKind fieldKindFromDeclType(const QString& declType) {
    const QString t = declType.trimmed().toUpper();
    if (t.isEmpty()) return FieldKind::Unknown;
    // Longer prefixes come first: TEXT_DATETIME also starts with TEXT_DATE and TEXT. Prefix
    // matching also lets "INTEGER PRIMARY KEY AUTOINCREMENT" count as Integer.
    if (t.startsWith(QLatin1String("TEXT_DATETIME"))) return FieldKind::DateTime;
    if (t.startsWith(QLatin1String("TEXT_DATE"))) return FieldKind::Date;
    if (t.startsWith(QLatin1String("TEXT"))) return FieldKind::Text;
    if (t.startsWith(QLatin1String("INTEGER_BOOL"))) return FieldKind::Bool;
    if (t.startsWith(QLatin1String("INTEGER"))) return FieldKind::Integer;
    if (t.startsWith(QLatin1String("REAL_MONEY"))) return FieldKind::Money;
    if (t.startsWith(QLatin1String("REAL_PRICE"))) return FieldKind::Price;
    if (t.startsWith(QLatin1String("REAL"))) return FieldKind::Number;
    return FieldKind::Unknown;
}
