#include "ui/modal.h"

namespace ui {
namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
}  // namespace

int execModal(QDialog& dialog) {
    if (handler()) return handler()(dialog);
    return dialog.exec();
}

void setModalHandler(ModalHandler h) { handler() = std::move(h); }

}  // namespace ui
