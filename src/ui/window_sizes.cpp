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

// The screen the window opens on: its parent's, else the primary one.
const QScreen* screenFor(const QWidget* parent) {
    if (parent && parent->screen()) return parent->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

bool fitOnScreen(QWidget& window, const QWidget* parent) {
    const QScreen* screen = screenFor(parent);
    if (!screen) return true;
    // Room for the window itself: the available area less the frame the window manager adds
    // (known once the window has been shown).
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize room = screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0));
    const QSize size = window.size();
    if (size.width() <= room.width() && size.height() <= room.height()) return true;
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (!isFixedSize(window) && least.width() <= room.width() && least.height() <= room.height()) {
        window.resize(size.boundedTo(room));  // a remembered size from a larger screen
        return true;
    }
    // Too big for this screen even at its least: it fills the screen, which it may then
    // scroll or squeeze, rather than reach past its edges.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return false;
}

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
    window.ensurePolished();
    if (const QLayout* layout = window.layout()) const_cast<QLayout*>(layout)->activate();
    if (!isFixedSize(window)) {
        const QSize remembered = rememberedWindowSize(windowSizeKey(window));
        if (remembered.isValid())
            window.resize(remembered.expandedTo(window.minimumSizeHint()).boundedTo(window.maximumSize()));
        else if (!window.testAttribute(Qt::WA_Resized))
            window.adjustSize();
    } else if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!fitOnScreen(window, parent)) return;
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
