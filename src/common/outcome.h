#pragma once
// What a window's logic tells the window to do after an operation: a message to show (with its
// icon) and the control that should take the focus. Logic classes return these so tests can
// drive them without widgets.
#include <QString>

enum class MessageIcon { None, Error, Warning, Question, Information };

struct Outcome {
    bool ok = true;            // the operation went through
    MessageIcon icon = MessageIcon::None;
    QString message;           // empty: nothing to show
    QString focus;             // object name of the control to focus, empty: leave focus

    static Outcome success(QString message = {}, MessageIcon icon = MessageIcon::Information) {
        return {true, message.isEmpty() ? MessageIcon::None : icon, std::move(message), {}};
    }
    static Outcome error(QString message, QString focus = {}) {
        return {false, MessageIcon::Error, std::move(message), std::move(focus)};
    }
    static Outcome warning(QString message, QString focus = {}) {
        return {false, MessageIcon::Warning, std::move(message), std::move(focus)};
    }
    static Outcome stop() { return {false, MessageIcon::None, {}, {}}; }  // ends without a message
};
