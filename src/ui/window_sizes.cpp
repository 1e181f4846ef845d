/*
 * Remembers window sizes by key and uses them to size and place a window. placeWindow reads a size
 * through rememberedWindowSize, and rememberWindowSize records one; both go through a cache in
 * front of a replaceable store, whose load and save functions may be unset. Windows of fixed size
 * take no part in the remembering.
 */
#include "ui/window_sizes.h"

#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

struct Memory {
    QHash<QString, QSize> sizes;
    WindowSizeStore store;
};

Memory& memory() {
    static Memory m;
    return m;
}

}  // namespace

bool isFixedSize(const QWidget& window) {
    if (const QLayout* layout = window.layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize)
        return true;
    return window.minimumSize() == window.maximumSize();
}

QString windowSizeKey(const QWidget& window) {
    return window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                         : window.objectName();
}

// An invalid size, meaning none is stored, is cached too, so the store is asked once per key until
// the cache is cleared.
QSize rememberedWindowSize(const QString& window) {
    Memory& m = memory();
    if (auto it = m.sizes.constFind(window); it != m.sizes.cend()) return *it;
    const QSize stored = m.store.load ? m.store.load(window) : QSize();
    m.sizes.insert(window, stored);
    return stored;
}

void rememberWindowSize(const QWidget& window) {
    if (isFixedSize(window) || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QSize size = window.size();
    if (!size.isValid() || size.isEmpty()) return;
    Memory& m = memory();
    const QString key = windowSizeKey(window);
    // An unchanged size is not written to the store again.
    if (m.sizes.value(key) == size) return;
    m.sizes.insert(key, size);
    if (m.store.save) m.store.save(key, size);
}

void placeWindow(QWidget& window) {
    // A window that opens maximised or full screen fills its screen as it is.
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    // Style and layout are brought up to date first, since the size hints read below depend on
    // them.
    window.ensurePolished();
    if (const QLayout* layout = window.layout()) const_cast<QLayout*>(layout)->activate();
    if (!isFixedSize(window)) {
        const QSize remembered = rememberedWindowSize(windowSizeKey(window));
        // A remembered 300 x 200 with a minimum hint of 400 x 150 becomes 400 x 200. Without a
        // remembered size, a size the window has set explicitly (WA_Resized) is kept.
        if (remembered.isValid())
            window.resize(remembered.expandedTo(window.minimumSizeHint()).boundedTo(window.maximumSize()));
        else if (!window.testAttribute(Qt::WA_Resized))
            window.adjustSize();
    } else if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (parent && parent->isVisible()) {
        area = parent->frameGeometry();
    } else {
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen) area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    // Never off the screen, whatever the parent's position.
    if (const QScreen* screen = QGuiApplication::screenAt(area.center()); screen) {
        const QRect avail = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. A window wider than the screen therefore starts at its left edge.
        frame.moveLeft(std::clamp(frame.left(), avail.left(), std::max(avail.left(), avail.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), avail.top(), std::max(avail.top(), avail.bottom() - frame.height())));
    }
    window.move(frame.topLeft());
}

// Only the cache is emptied; the next lookup asks the store again.
void forgetWindowSizes() { memory().sizes.clear(); }

void setWindowSizeStore(WindowSizeStore store) {
    memory().store = std::move(store);
    // Sizes cached from the previous store must not answer for the new one.
    memory().sizes.clear();
}

}  // namespace ui
