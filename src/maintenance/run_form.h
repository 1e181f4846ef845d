#pragma once
// The window shape the compaction and clearing share: a read-only explanatory text and one
// button that runs the operation behind the progress window, then shows its outcome and
// closes the window when the operation went through.
#include "common/database_copy.h"
#include "common/outcome.h"

#include <QDialog>

#include <functional>

class ProgressWindow;
class QPlainTextEdit;
class QPushButton;

class MaintenanceRunForm : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;          // window caption
        QString explanation;      // the read-only text
        QString button;           // the button's caption
        QString progressCaption;  // progress window caption and text
        QString progressText;
    };

    // The operation may report its progress through the function it is given.
    using Operation = std::function<Outcome(const CopyProgress&)>;
    MaintenanceRunForm(const Texts& texts, Operation operation, QWidget* parent = nullptr);

    QPlainTextEdit* explanation() const { return text_; }
    QPushButton* startButton() const { return start_; }
    ProgressWindow* progress() const { return progress_; }

    void start();

private:
    Texts texts_;
    Operation operation_;
    QPlainTextEdit* text_;
    QPushButton* start_;
    ProgressWindow* progress_;
};
