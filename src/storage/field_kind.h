#pragma once
// What a column holds, read from the declared type the schema gives it. The schema uses
// these declared types so that grids and reports can format a value without knowing the table:
//   TEXT, TEXT_DATE ("yyyy-MM-dd"), TEXT_DATETIME ("yyyy-MM-dd HH:mm:ss"),
//   INTEGER, INTEGER_BOOL (0/1), REAL (plain number), REAL_MONEY (2 decimals), REAL_PRICE (3 decimals)
// A counter is "INTEGER PRIMARY KEY AUTOINCREMENT".
#include <QString>

enum class FieldKind { Text, Date, DateTime, Integer, Bool, Number, Money, Price, Unknown };

FieldKind fieldKindFromDeclType(const QString& declType);
