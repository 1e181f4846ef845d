#pragma once
// Money read from the engine's rows: a statement's column, the total of a dataset's column
// (added exactly in fen).
#include "common/money.h"

#include <QString>

class Dataset;
class Statement;

// The money in column `col` of the statement's current row. A decimal the engine keeps exactly
// (the server's numeric) is read from its text, never through a double; the file's number as it
// always was. An empty value is zero; an amount beyond Money's range throws AppError.
Money moneyAt(const Statement& st, int col);

// The sum of the field over the rows the dataset shows (its filter applied), each value taken
// to the fen; an empty value counts as zero. Zero when the dataset is closed or lacks the field.
Money moneyColumnTotal(const Dataset& ds, const QString& field);
