#include "app/ini_section_store.h"

#include "common/ini_file.h"
#include "storage/errors.h"

#include <QHash>
#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace {

struct SectionFile {
    QString path;
    QString section;
    IniFile snapshot;                 // as read when the store was made
    QHash<QString, QString> pending;  // key -> value not yet written
    QTimer timer;

    ~SectionFile() {
        if (!pending.isEmpty()) write();
    }
    void write() {
        try {
            IniFile ini(path);
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) ini.setValue(section, it.key(), it.value());
            ini.save();
        } catch (const AppError& e) {
            // A width or size that cannot be kept is not worth interrupting the operator for.
            qWarning("%s not saved: %s", qPrintable(section), qPrintable(e.message()));
        }
        pending.clear();
    }
};

}  // namespace

IniSectionStore iniSectionStore(const QString& iniPath, const QString& section) {
    auto file = std::make_shared<SectionFile>();
    file->path = iniPath;
    file->section = section;
    try {
        file->snapshot.load(iniPath);
    } catch (const AppError&) {
        // an unreadable file counts as a missing one, as for the other settings
    }
    file->timer.setSingleShot(true);
    file->timer.setInterval(700);
    QObject::connect(&file->timer, &QTimer::timeout, [f = file.get()] { f->write(); });
    IniSectionStore store;
    store.load = [file](const QString& key) {
        if (auto it = file->pending.constFind(key); it != file->pending.cend()) return *it;
        return file->snapshot.value(file->section, key);
    };
    store.save = [file](const QString& key, const QString& value) {
        file->pending.insert(key, value);
        file->timer.start();
    };
    return store;
}
