#pragma once
// The print preview window "打印预览": the rendered pages of one report, zoom, page turning,
// printer set-up, printing and export to PDF. A preview window exists for one report, from the
// preview request until it is closed.
#include "reports/preview_state.h"
#include "reports/report_engine.h"

#include <QDialog>
#include <QPrinter>

#include <memory>

class QLabel;
class QScrollArea;
class QSlider;
class QToolButton;
class QPushButton;

namespace report {
class PreviewPage;
}

class TPavoPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPavoPreview(report::RenderedReport rendered, QWidget* parent = nullptr);
    ~TPavoPreview() override;

    // Shows the report in a new preview window and returns when that window has been closed.
    static void showReport(report::RenderedReport rendered, QWidget* parent = nullptr);

    const report::RenderedReport& rendered() const { return report_; }
    PreviewState& state() { return state_; }
    QPrinter& printer() { return printer_; }

    // The toolbar's actions.
    void fitHeight();
    void fitWidth();
    void actualSize();
    void setTrackPosition(int position);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // The printer dialog (printer, page range, copies); true when the operator chose 打印 in it.
    bool printSetup();
    // Straight to the printer (the default one, or the one last chosen); without a printer the
    // operator is told how to add one.
    void print();
    // The printer dialog first, then print.
    void printWithDialog();
    void exportPdf();

private:
    void refresh();
    QSizeF viewportSize() const;

    report::RenderedReport report_;
    PreviewState state_;
    QPrinter printer_;
    QScrollArea* area_ = nullptr;
    report::PreviewPage* page_ = nullptr;
    QSlider* track_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};
