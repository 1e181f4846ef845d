/*
 * Runs a dialog between placing it and remembering its size; a handler replaces only exec(), so
 * both steps happen with it too.
 */
#include "ui/modal.h"

#include "ui/window_sizes.h"

namespace ui {
namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
}  // namespace

int execModal(QDialog& dialog) {
    placeWindow(dialog);
    const int result = handler() ? handler()(dialog) : dialog.exec();
    rememberWindowSize(dialog);
    return result;
}

void setModalHandler(ModalHandler h) { handler() = std::move(h); }

}  // namespace ui
