#pragma once
// Where a dialog opens and how large: every modal window opens centred on the window it belongs
// to (on the screen when it has none); one the operator may resize opens at the size it had when
// last closed, remembered per window. Windows whose size is fixed keep it; one that opens
// maximised stays so and its size is not remembered.
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

// The dialog's size cannot be changed (a fixed-size layout or equal minimum and maximum).
bool isFixedSize(const QWidget& window);
// The name under which a window's size is remembered: its object name, else its class.
QString windowSizeKey(const QWidget& window);

// Gives the window its remembered size (when resizable) and centres it on its parent window or
// its screen. Called by execModal() before the dialog is shown.
void placeWindow(QWidget& window);
// Keeps the window inside the available area of its screen (its parent's, else the primary
// one): a resizable window larger than the area is shrunk to it; one that cannot be made small
// enough is set to open maximised, and false is returned. Called by placeWindow().
bool fitOnScreen(QWidget& window, const QWidget* parent);
// Remembers the size of a resizable window. Called by execModal() when the dialog closes.
void rememberWindowSize(const QWidget& window);

// An invalid size when nothing is remembered.
QSize rememberedWindowSize(const QString& window);
void forgetWindowSizes();  // tests

// Where sizes live beyond the run (empty functions: for the run only).
struct WindowSizeStore {
    std::function<QSize(const QString& window)> load;
    std::function<void(const QString& window, QSize size)> save;
};
void setWindowSizeStore(WindowSizeStore store);

}  // namespace ui
