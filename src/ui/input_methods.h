#pragma once
// The system's input methods (keyboard engines for Chinese text entry) and the program's
// preferred one.
//
// The preference ("Input" in the INI file) is read once at start-up and recorded here; every
// free-text box that should switch to it calls usePreferredInputMethod(box). When such a box
// takes the focus, the backend switches the keyboard to the preferred method. Boxes for
// numbers, dates and passwords are not marked. An empty preference, or one that the system
// does not have, switches nothing.
//
// Backends: IBus and Fcitx5 are found at run time through their command-line tools; without
// either the no-op backend lists nothing and switches nothing.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

class QWidget;

namespace ui {

class InputMethods {
public:
    virtual ~InputMethods() = default;
    virtual QString backendName() const = 0;
    // The installed input methods, in the order the system gives them.
    virtual QStringList installed() = 0;
    // Switches the keyboard to the named method.
    virtual void activate(const QString& name) = 0;
};

std::unique_ptr<InputMethods> makeNoInputMethods();
// IBus or Fcitx5 when the desktop runs one of them, else the no-op backend.
std::unique_ptr<InputMethods> detectInputMethods();

// The backend in use (the no-op one until setInputMethods() is called).
InputMethods& inputMethods();
void setInputMethods(std::unique_ptr<InputMethods> backend);

// The preference of this run.
void setPreferredInputMethod(const QString& name);
QString preferredInputMethod();
// Marks a free-text box: on focus it switches to the preferred input method.
void usePreferredInputMethod(QWidget* box);
bool usesPreferredInputMethod(const QWidget* box);
// Marks every free-text box of a window: line edits that take any text (normal echo, no input
// limit or mask, not read-only, not a money box, not the editor of a date, spin or combo box)
// and editable plain or rich text boxes, except the boxes listed (numbers or dates typed as
// plain text). Boxes of the dialogs the window owns are left to them.
void usePreferredInputMethodInTextBoxes(QWidget* window, std::initializer_list<const QWidget*> except = {});
// The boxes of the window (not of the dialogs it owns) that carry the preference.
int preferredInputMethodBoxCount(const QWidget* window);

}  // namespace ui
