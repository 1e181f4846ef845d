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
    QString text() const;

private:
    QLabel* panel_;
};
