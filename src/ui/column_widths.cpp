/*
 * Looks a width up in one process-wide cache and asks the store only on a miss, keeping the
 * answer, so a column is loaded once until the cache is cleared. A changed width goes to the cache
 * and the store together.
 */
#include "ui/column_widths.h"

#include <QHash>

namespace ui {

namespace {

struct Memory {
    QHash<QString, int> widths;  // grid + '\n' + case-folded field -> width
    ColumnWidthStore store;
};

Memory& memory() {
    static Memory m;
    return m;
}

QString keyOf(const QString& grid, const QString& field) { return grid + QLatin1Char('\n') + field.toCaseFolded(); }

}  // namespace

int rememberedColumnWidth(const QString& grid, const QString& field) {
    Memory& m = memory();
    const QString key = keyOf(grid, field);
    if (auto it = m.widths.constFind(key); it != m.widths.constEnd()) return *it;
    const int stored = m.store.load ? m.store.load(grid, field) : -1;
    // The -1 for "none" is cached too, so a column without a width does not ask the store again.
    m.widths.insert(key, stored);
    return stored;
}

void rememberColumnWidth(const QString& grid, const QString& field, int width) {
    Memory& m = memory();
    const QString key = keyOf(grid, field);
    if (m.widths.value(key, -1) == width) return;
    m.widths.insert(key, width);
    if (m.store.save) m.store.save(grid, field, width);
}

void forgetColumnWidths() { memory().widths.clear(); }

void setColumnWidthStore(ColumnWidthStore store) {
    memory().store = std::move(store);
    // Cached answers, -1 included, came from the previous store; the next lookup has to ask the
    // new one.
    memory().widths.clear();
}

}  // namespace ui
