/*
 * Reads amounts from statements and datasets as Money, preferring the engine's exact decimal text
 * where there is one.
 */
#include "common/money_column.h"

#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"

Money moneyAt(const Statement& st, int col) {
    const QString exact = st.exactDecimal(col);
    if (exact.isEmpty()) return Money::fromDouble(st.value(col).toDouble());
    if (const std::optional<Money> m = Money::parse(exact)) return *m;
    throw AppError(QStringLiteral("金额超出范围！"));
}

Money moneyColumnTotal(const Dataset& ds, const QString& field) {
    Money total;
    if (!ds.isOpen()) return total;
    const int col = ds.fieldIndex(field);
    if (col < 0) return total;
    // Each value is rounded before adding: 0.125 twice totals 0.26, not 0.25.
    for (int r = 0; r < ds.recordCount(); ++r) total += Money::fromDouble(ds.value(r, col).toDouble());
    return total;
}
