/*
 * Looks the column up once, then adds row by row in whole fen; a total that overflows throws.
 */
#include "common/money_column.h"

#include "storage/dataset.h"

Money moneyColumnTotal(const Dataset& ds, const QString& field) {
    Money total;
    if (!ds.isOpen()) return total;
    const int col = ds.fieldIndex(field);
    if (col < 0) return total;
    for (int r = 0; r < ds.recordCount(); ++r) total += Money::fromDouble(ds.value(r, col).toDouble());
    return total;
}
