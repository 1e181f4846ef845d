/*
 * Shows a rendered report in a modal window, with zoom and page turning, and sends it to a printer
 * or a PDF file. The window owns one report and one PreviewState, and the page widget reads both
 * by reference. A zoom or page action changes the state, and refresh() then carries it to the
 * slider, the page label and the page widget. Printing and export work from the report and not
 * from the state, so the zoom and page on screen do not affect them.
 */
#include "reports/pavo_preview.h"

#include "common/dates.h"
#include "ui/chinese_file_list.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace report {

// The page on its green ground, at the preview's zoom.
class PreviewPage : public QWidget {
public:
    PreviewPage(const RenderedReport& report, const PreviewState& state, QWidget* parent)
        : QWidget(parent), report_(report), state_(state) {
        setAutoFillBackground(false);
    }

    // Rounds the page down to whole pixels and adds the border on both sides: a page 793.7 px wide
    // gives 793 plus two borders. The explicit update() is needed because turning a page usually
    // leaves the size as it was, and resize() alone would then repaint nothing.
    void updateSize() {
        const QSizeF page = state_.pageSizePx();
        const int b = int(PreviewState::kBorderPx);
        resize(int(std::floor(page.width())) + 2 * b, int(std::floor(page.height())) + 2 * b);
        update();
    }

protected:
    // The order of the fills matters: ground, then the shadow shifted by 3 px, then the white
    // paper, which covers all of the shadow but a strip at the right and bottom. The state counts
    // pages from 1 and paintPage is given that number less one, so page 1 goes in as 0.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), previewGround());
        const QSizeF size = state_.pageSizePx();
        const double b = PreviewState::kBorderPx;
        const QRectF paper(b, b, size.width(), size.height());
        p.fillRect(paper.translated(3, 3), QColor(0, 60, 0));
        p.fillRect(paper, Qt::white);
        paintPage(p, report_, state_.page() - 1, state_.pxPerMm(), paper.topLeft());
    }

public:
    // Static and public so that the scroll area around the page can be given the same colour.
    static QColor previewGround() { return QColor(0, 128, 0); }

private:
    // References to the window's own members. As a child widget the page is deleted by the QWidget
    // base destructor, after those members are gone, so a destructor added here must not read
    // them.
    const RenderedReport& report_;
    const PreviewState& state_;
};

namespace {

enum class Glyph { FitHeight, FitWidth, Actual, First, Prior, Next, Last, Setup, Print };

// Draws a toolbar picture on a transparent 24 by 24 pixmap, the icon size the toolbar is set to.
QIcon glyph(Glyph g) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.4));
    // The outline runs from 6.5 to 17.5 across and from 3.5 to 20.5 down, so its centre is (12,
    // 12), the point the arrows of the fit pictures are drawn around.
    auto pageOutline = [&] {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 11, 17));
        p.setBrush(Qt::NoBrush);
    };
    // x is the left edge of the triangle whichever way it points: with x = 9 it covers 9 to 15,
    // the middle of the icon, and its tip is at 9 or at 15.
    auto triangle = [&](double x, bool left) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 6, 6);
            path.lineTo(x, 12);
            path.lineTo(x + 6, 18);
        } else {
            path.moveTo(x, 6);
            path.lineTo(x + 6, 12);
            path.lineTo(x, 18);
        }
        path.closeSubpath();
        p.fillPath(path, QColor(0, 90, 160));
    };
    switch (g) {
    case Glyph::FitHeight:
        pageOutline();
        p.drawLine(QPointF(12, 6), QPointF(12, 18));
        p.drawLine(QPointF(10, 8), QPointF(12, 6));
        p.drawLine(QPointF(14, 8), QPointF(12, 6));
        p.drawLine(QPointF(10, 16), QPointF(12, 18));
        p.drawLine(QPointF(14, 16), QPointF(12, 18));
        break;
    case Glyph::FitWidth:
        pageOutline();
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(10, 10), QPointF(8, 12));
        p.drawLine(QPointF(10, 14), QPointF(8, 12));
        p.drawLine(QPointF(14, 10), QPointF(16, 12));
        p.drawLine(QPointF(14, 14), QPointF(16, 12));
        break;
    case Glyph::Actual: {
        pageOutline();
        QFont f = p.font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(6.5, 3.5, 11, 17), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case Glyph::First:
        p.fillRect(QRectF(5, 6, 2, 12), QColor(0, 90, 160));
        triangle(9, true);
        break;
    case Glyph::Prior:
        triangle(9, true);
        break;
    case Glyph::Next:
        triangle(9, false);
        break;
    case Glyph::Last:
        triangle(9, false);
        p.fillRect(QRectF(17, 6, 2, 12), QColor(0, 90, 160));
        break;
    // Both show a printer. The body comes first so that the lower sheet, starting at y 15.5,
    // covers part of its bottom edge at 17.5; Setup then adds a blue dot on top.
    case Glyph::Setup:
    case Glyph::Print:
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(3.5, 9.5, 17, 8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 3.5, 9, 6));
        p.drawRect(QRectF(7.5, 15.5, 9, 5));
        if (g == Glyph::Setup) {
            p.setBrush(QColor(0, 90, 160));
            p.drawEllipse(QPointF(17.5, 17.5), 3.5, 3.5);
        }
        break;
    }
    return QIcon(pm);
}

}  // namespace
}  // namespace report

using report::Glyph;

// The state reads the page count and paper from report_, since the parameter has been moved from
// by then. This relies on report_ being declared before state_ in the class, because members are
// initialised in declaration order.
TPavoPreview::TPavoPreview(report::RenderedReport rendered, QWidget* parent)
    : QDialog(parent),
      report_(std::move(rendered)),
      state_(report_.pageCount(), report_.paper, logicalDpiY()),
      printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("TPavoPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The size the window takes when the operator restores it, as it opens maximized.
    resize(700, 540);
    // Done once for the window's life; the printer dialog and print() then work on this same
    // printer_.
    report::preparePrinter(report_, printer_);

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    // Print and the page buttons have keys as well (Ctrl+P, Ctrl+Home/PgUp/PgDn/End).
    auto addButton = [&](const char* name, const QString& hint, Glyph g, void (TPavoPreview::*slot)(),
                         const QKeySequence& key = {}) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // The shortcut belongs to the window and not to the button, and runs the same slot as a
        // click. Buttons added without a key get none.
        if (!key.isEmpty()) connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
        b->setIcon(report::glyph(g));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    addButton("ToolButton1", QStringLiteral("按页面高度显示"), Glyph::FitHeight, &TPavoPreview::fitHeight);
    addButton("ToolButton2", QStringLiteral("按页面宽度显示"), Glyph::FitWidth, &TPavoPreview::fitWidth);
    addButton("ToolButton3", QStringLiteral("按实际大小显示"), Glyph::Actual, &TPavoPreview::actualSize);
    track_ = new QSlider(Qt::Horizontal, bar);
    track_->setObjectName(QStringLiteral("TrackBar1"));
    track_->setToolTip(QStringLiteral("任意比例调节"));
    track_->setRange(0, PreviewState::kTrackMax);
    track_->setSingleStep(1);
    track_->setPageStep(5);
    track_->setFixedWidth(160);
    // Set before the signal is connected: setTrackPosition ends in refresh(), which uses
    // pageLabel_ and page_, and both are still null here.
    track_->setValue(state_.trackPosition());
    connect(track_, &QSlider::valueChanged, this, &TPavoPreview::setTrackPosition);
    bar->addWidget(track_);
    bar->addSeparator();
    addButton("ToolButton5", QStringLiteral("第一页"), Glyph::First, &TPavoPreview::firstPage,
              QKeySequence(Qt::CTRL | Qt::Key_Home));
    addButton("ToolButton6", QStringLiteral("前一页"), Glyph::Prior, &TPavoPreview::priorPage,
              QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    addButton("ToolButton7", QStringLiteral("后一页"), Glyph::Next, &TPavoPreview::nextPage,
              QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    addButton("ToolButton8", QStringLiteral("最后一页"), Glyph::Last, &TPavoPreview::lastPage,
              QKeySequence(Qt::CTRL | Qt::Key_End));
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setMinimumWidth(110);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    bar->addSeparator();
    // 打印 and Ctrl+P go straight to the printer; choosing one first is Ctrl+Shift+P away.
    addButton("ToolButton10", QStringLiteral("选择打印机、页码范围和份数后打印（Ctrl+Shift+P）"), Glyph::Setup,
              &TPavoPreview::printWithDialog, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addButton("ToolButton11", QStringLiteral("打印到默认打印机（Ctrl+P）"), Glyph::Print, &TPavoPreview::print,
              QKeySequence::Print);
    bar->addSeparator();
    auto* pdf = new QPushButton(QStringLiteral("导出PDF"), bar);
    pdf->setObjectName(QStringLiteral("pdfButton"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could start an
    // export.
    pdf->setAutoDefault(false);
    connect(pdf, &QPushButton::clicked, this, &TPavoPreview::exportPdf);
    bar->addWidget(pdf);
    auto* close = new QPushButton(QStringLiteral("关闭"), bar);
    close->setObjectName(QStringLiteral("BitBtn1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(close);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("previewArea"));
    // Colours the area beyond the page widget like the widget's own ground, so no edge shows
    // between them.
    QPalette pal = area_->palette();
    pal.setColor(QPalette::Window, report::PreviewPage::previewGround());
    area_->setPalette(pal);
    area_->setBackgroundRole(QPalette::Window);
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The page widget must keep the size updateSize() gives it; a resizable one would be stretched
    // to the viewport and lose its zoom.
    area_->setWidgetResizable(false);
    page_ = new report::PreviewPage(report_, state_, area_);
    area_->setWidget(page_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(area_, 1);

    setWindowState(Qt::WindowMaximized);
    // Has to come after the slider, label and page widget exist; it gives the page its first size
    // and the label its first text.
    refresh();
}

TPavoPreview::~TPavoPreview() = default;

void TPavoPreview::showReport(report::RenderedReport rendered, QWidget* parent) {
    // The window lives until execModal returns and is then deleted together with its report.
    auto preview = std::make_unique<TPavoPreview>(std::move(rendered), parent);
    ui::execModal(*preview);
}

// The viewport leaves out any scroll bar showing at that moment, so a fit is made to the space
// really visible.
QSizeF TPavoPreview::viewportSize() const { return area_->viewport()->size(); }

void TPavoPreview::refresh() {
    {
        // Without the block, setValue would call setTrackPosition, which could replace an exact
        // fit by the zoom of a whole slider step and would enter refresh() again.
        const QSignalBlocker block(track_);
        track_->setValue(state_.trackPosition());
    }
    pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(state_.page()).arg(state_.pageCount()));
    page_->updateSize();
}

// The fit is worked out once, on the click; resizing the window later leaves the zoom alone.
void TPavoPreview::fitHeight() {
    state_.fitHeight(viewportSize());
    refresh();
}

void TPavoPreview::fitWidth() {
    state_.fitWidth(viewportSize());
    refresh();
}

void TPavoPreview::actualSize() {
    state_.actualSize();
    refresh();
}

void TPavoPreview::setTrackPosition(int position) {
    state_.setTrackPosition(position);
    refresh();
}

// The four page actions redraw only when the state returns true, unlike the zoom actions, which
// refresh every time.
void TPavoPreview::firstPage() {
    if (state_.firstPage()) refresh();
}

void TPavoPreview::priorPage() {
    if (state_.priorPage()) refresh();
}

void TPavoPreview::nextPage() {
    if (state_.nextPage()) refresh();
}

void TPavoPreview::lastPage() {
    if (state_.lastPage()) refresh();
}

bool TPavoPreview::printSetup() {
    // The dialog works on printer_ itself, so the printer, range and copies accepted in it are
    // there for the print() that follows.
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle(QStringLiteral("打印机和页面设置"));
    dialog.setMinMax(1, report_.pageCount());
    // Replaces the dialog's whole option set instead of adding to it, so printing a selection or
    // the current page is not offered.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    return ui::execModal(dialog) == QDialog::Accepted;
}

void TPavoPreview::print() {
    if (!report::printerReady(printer_)) {
        ui::showError(this, report::noPrinterMessage());
        return;
    }
    // An empty string means success, which passes without a message; exportPdf does report its
    // success.
    const QString error = report::printReport(report_, printer_);
    if (!error.isEmpty()) ui::showError(this, error);
}

void TPavoPreview::printWithDialog() {
    // Tested before the dialog opens, so that an operator without a printer gets the explanation
    // at once. print() tests again, as another printer may have been chosen in between. Cancelling
    // the dialog prints nothing.
    if (!report::printerReady(printer_)) {
        ui::showError(this, report::noPrinterMessage());
        return;
    }
    if (printSetup()) print();
}

void TPavoPreview::exportPdf() {
    QFileDialog dialog(this, QStringLiteral("导出PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF文件 (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    ui::showFilesInChinese(dialog);
    // Proposes a name made from the report's caption and today's date, which the operator can
    // change.
    dialog.selectFile(report::pdfFileName(report_.caption, today()));
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().trimmed().isEmpty()) return;
    QString path = files.first();
    // The dialog's default suffix is added only to a name that has none. Here "a.txt" becomes
    // "a.txt.pdf", while "a.PDF" stays as typed because case is ignored.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    const QString error = report::writePdf(report_, path);
    if (error.isEmpty())
        ui::showInformation(this, QStringLiteral("PDF文件已保存：%1").arg(path));
    else
        ui::showError(this, error);
}
