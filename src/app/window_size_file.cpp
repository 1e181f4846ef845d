/*
 * Keeps each window's size as a "WIDTHxHEIGHT" text under the window's name in one INI section,
 * through a load and a save function that each hold a copy of the section store.
 */
#include "app/window_size_file.h"

#include "app/ini_section_store.h"

#include <QStringList>

ui::WindowSizeStore windowSizeFileStore(const QString& iniPath) {
    const IniSectionStore file = iniSectionStore(iniPath, QStringLiteral("窗口大小"));
    ui::WindowSizeStore store;
    store.load = [file](const QString& window) {
        const QStringList parts = file.load(window).split(QLatin1Char('x'));
        if (parts.size() != 2) return QSize();
        bool okW = false, okH = false;
        const QSize size(parts[0].trimmed().toInt(&okW), parts[1].trimmed().toInt(&okH));
        // Only two positive whole numbers count: "1100x640" gives 1100 by 640, while "0x640" or
        // "1100x" gives an invalid QSize.
        return okW && okH && size.width() > 0 && size.height() > 0 ? size : QSize();
    };
    store.save = [file](const QString& window, QSize size) {
        file.save(window, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    };
    return store;
}
