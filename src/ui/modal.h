#pragma once
// Every modal exec() of the program goes through execModal(), so that tests can answer a dialog
// without blocking: a test installs a handler that is called instead of exec() and returns the
// dialog's result (it may fill the dialog's controls or press its buttons first).
// Before it runs, the dialog is placed (ui/window_sizes.h: centred, at its remembered size when
// resizable); when it closes, its size is remembered.
#include <QDialog>
#include <functional>

namespace ui {

using ModalHandler = std::function<int(QDialog&)>;

int execModal(QDialog& dialog);
// Installs a handler for the following execModal() calls; an empty handler restores exec().
void setModalHandler(ModalHandler handler);

}  // namespace ui
