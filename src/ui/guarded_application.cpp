/*
 * Delivers events through Qt and turns an AppError into one error box; the static flag covers the
 * nested event loop that box runs.
 */
#include "ui/guarded_application.h"

#include "storage/errors.h"
#include "ui/message_box.h"

namespace ui {

bool notifyGuarded(QApplication& app, QObject* receiver, QEvent* event) {
    static bool telling = false;
    try {
        // The qualified call bypasses GuardedApplication's override, which would otherwise call
        // back into this function without end.
        return app.QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        if (telling) return false;
        telling = true;
        showError(QApplication::activeWindow(), e.message());
        telling = false;
    }
    return false;
}

}  // namespace ui
