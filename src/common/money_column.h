#pragma once
// Totals of a dataset's money column, added exactly in fen.
#include "common/money.h"

#include <QString>

class Dataset;

// The sum of the field over the rows the dataset shows (its filter applied), each value taken
// to the fen; an empty value counts as zero. Zero when the dataset is closed or lacks the field.
Money moneyColumnTotal(const Dataset& ds, const QString& field);
