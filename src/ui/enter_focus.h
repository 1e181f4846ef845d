#pragma once
// Enter moves the focus to the next control in dialogs. A focused push button is pressed by
// Enter as usual, and multi-line text boxes keep Enter for a new line.
#include <QObject>

class QCoreApplication;
class QWidget;

namespace ui {

class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    // Installs the filter on every control of the dialog (call it after the controls exist;
    // calling it again covers controls added since).
    static EnterMovesFocus* install(QWidget* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterMovesFocus(QWidget* dialog);
    QWidget* dialog_;
};

// Enter (and keypad Enter) on a focused push or tool button presses it, in every window. The
// buttons of our dialogs are not auto-default (so Enter in a grid never presses 确定 behind the
// operator's back), and Qt presses a focused button on Enter only when it is auto-default.
// Installed once on the application; installing again changes nothing.
void installEnterPressesFocusedButton(QCoreApplication* app);

}  // namespace ui
