#pragma once
// The borderless window that stands on the screen while a long file operation runs: one panel
// filling it, its text centred. The operation sets the caption and the text.
#include <QWidget>

class QLabel;

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    // Sets caption and text, centres the window, shows it and lets it paint before returning.
    void showProgress(const QString& caption, const QString& text);
    // Adds "已完成 N%" under the text and repaints; only a change of the number repaints.
    void setPercent(int percent);
    QString text() const;

private:
    QLabel* panel_;
    QString text_;
    int percent_ = -1;
};
