#pragma once
// The small window shown while the day's backup is made at exit: what is happening and how far
// it has gone. It repaints on every step without taking the operator's input.
#include <QWidget>

class QLabel;
class QProgressBar;

class ExitBackupWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExitBackupWindow(QWidget* parent = nullptr);
    // Shows the window centred on the screen and paints it at once.
    void showNow();
    // The share done, 0 to 100.
    void setPercent(int percent);
    int percent() const;

private:
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};
