#pragma once
// The program's application object. An error of the program's own (a refused write, a busy or
// lost database) that an event handler did not catch is shown to the operator in a message box
// instead of ending the program on its way through the event loop; the operation it broke off
// has written nothing (its transaction was rolled back as the error left it).
#include <QApplication>

namespace ui {

// Delivers one event as QApplication does, showing such an error instead of letting it through;
// false when the handler failed. While that message is open, a further error (a timer meeting
// the same lost connection) is not shown on top of it.
bool notifyGuarded(QApplication& app, QObject* receiver, QEvent* event);

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override { return notifyGuarded(*this, receiver, event); }
};

}  // namespace ui
