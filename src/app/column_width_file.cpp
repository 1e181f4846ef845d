/*
 * Turns one INI section into a column width store whose two closures each hold a copy of the
 * section store, so they outlive this call.
 */
#include "app/column_width_file.h"

#include "app/ini_section_store.h"

namespace {

QString keyOf(const QString& grid, const QString& field) { return grid + QLatin1Char('/') + field; }

}  // namespace

ui::ColumnWidthStore columnWidthFileStore(const QString& iniPath) {
    const IniSectionStore file = iniSectionStore(iniPath, QStringLiteral("列宽"));
    ui::ColumnWidthStore store;
    store.load = [file](const QString& grid, const QString& field) {
        bool ok = false;
        const int w = file.load(keyOf(grid, field)).toInt(&ok);
        // "96" gives 96; "0", "-5" or "abc" give -1.
        return ok && w > 0 ? w : -1;
    };
    store.save = [file](const QString& grid, const QString& field, int width) {
        file.save(keyOf(grid, field), QString::number(width));
    };
    return store;
}
