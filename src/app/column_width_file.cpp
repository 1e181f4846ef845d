#include "app/column_width_file.h"

#include "common/ini_file.h"
#include "storage/errors.h"

#include <QHash>
#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace {

const QString kSection = QStringLiteral("列宽");

QString keyOf(const QString& grid, const QString& field) { return grid + QLatin1Char('/') + field; }

struct WidthFile {
    QString path;
    IniFile snapshot;              // as read at start-up
    QHash<QString, int> pending;   // key -> width not yet written
    QTimer timer;

    ~WidthFile() {
        if (!pending.isEmpty()) write();
    }
    void write() {
        try {
            IniFile ini(path);
            for (auto it = pending.cbegin(); it != pending.cend(); ++it)
                ini.setValue(kSection, it.key(), QString::number(it.value()));
            ini.save();
        } catch (const AppError& e) {
            // A width that cannot be kept is not worth interrupting the operator for.
            qWarning("column widths not saved: %s", qPrintable(e.message()));
        }
        pending.clear();
    }
};

}  // namespace

ui::ColumnWidthStore columnWidthFileStore(const QString& iniPath) {
    auto file = std::make_shared<WidthFile>();
    file->path = iniPath;
    try {
        file->snapshot.load(iniPath);
    } catch (const AppError&) {
        // an unreadable file counts as a missing one, as for the other settings
    }
    file->timer.setSingleShot(true);
    file->timer.setInterval(700);
    QObject::connect(&file->timer, &QTimer::timeout, [f = file.get()] { f->write(); });
    ui::ColumnWidthStore store;
    store.load = [file](const QString& grid, const QString& field) {
        bool ok = false;
        const int w = file->snapshot.value(kSection, keyOf(grid, field)).toInt(&ok);
        return ok && w > 0 ? w : -1;
    };
    store.save = [file](const QString& grid, const QString& field, int width) {
        file->pending.insert(keyOf(grid, field), width);
        file->timer.start();
    };
    return store;
}
