#pragma once
// Enter moves the focus to the next control in dialogs. A focused push button is pressed by
// Enter as usual, and multi-line text boxes keep Enter for a new line.
#include <QObject>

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

}  // namespace ui
