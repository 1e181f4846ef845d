#pragma once
// The small modeless "please wait" window shown while a long operation blocks the screen.
// It is shown and painted at once by the constructor and closes when destroyed.
#include <QString>
#include <memory>

class QWidget;

class WaitNote {
public:
    WaitNote(QWidget* parent, const QString& text);
    ~WaitNote();
    WaitNote(const WaitNote&) = delete;
    WaitNote& operator=(const WaitNote&) = delete;

private:
    std::unique_ptr<QWidget> window_;
};
