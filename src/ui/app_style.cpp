/*
 * Builds the application-wide look in layers: a Fusion style wrapped in a proxy, then the font,
 * the palette and a style sheet on top. The proxy changes a single size and leaves the rest of the
 * drawing to Fusion. The palette starts from the standard colours of the style just installed, so
 * the style has to be set first. Palette and sheet repeat some colours, such as the window
 * background #eef5ec, so a change to one of those belongs in both.
 */
#include "ui/app_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

namespace ui {

namespace {

// Leaf green on pale sage: the colours of the striped grids carried through the windows.
const char* const kStyleSheet = R"(
QMainWindow, QDialog { background: #eef5ec; }
QStatusBar { background: #dbe9d6; border-top: 1px solid #a9c7a0; }
QStatusBar::item { border: 1px solid #a9c7a0; border-radius: 0; margin: 1px 2px; }
QStatusBar QLabel { padding: 0 4px; }
QMenuBar { background: #e3eedf; border-bottom: 1px solid #b9d2b1; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: #bcd9b2; }
QMenu { background: #fbfdfa; border: 1px solid #8fb585; }
QMenu::item { padding: 5px 28px 5px 22px; }
QMenu::item:selected { background: #bcd9b2; color: #10300a; }
QMenu::item:disabled { color: #a0a8a0; }
QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dcebd6);
    border: 1px solid #8fb585; border-radius: 3px; padding: 3px 14px; min-height: 20px;
}
QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c9e4bf); }
QPushButton:pressed { background: #b7d8ab; }
QPushButton:default { border: 1px solid #4f8a42; }
QPushButton:disabled { color: #9aa39a; border-color: #c3d3bf; background: #eef2ec; }
QPushButton[toolbar="true"] { padding: 3px 10px; border-color: #7fa874; }
QPushButton[toolbar="true"]:hover { border-color: #4f8a42; }
QPushButton[flat="true"] { border: none; background: transparent; padding: 0; }
QPushButton[flat="true"]:hover { background: rgba(255, 255, 255, 60); }
QPushButton[flat="true"]:pressed { background: rgba(0, 60, 0, 30); }
QGroupBox { border: 1px solid #a9c7a0; border-radius: 4px; margin-top: 10px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #2f5d26; }
QTabWidget::pane { border: 1px solid #a9c7a0; background: #f7fbf6; top: -1px; }
QTabBar::tab {
    background: #e0ecdc; border: 1px solid #a9c7a0; border-bottom: none;
    padding: 4px 14px; margin-right: 2px; border-top-left-radius: 4px; border-top-right-radius: 4px;
}
QTabBar::tab:selected { background: #f7fbf6; color: #1f4d17; font-weight: bold; }
QTabBar::tab:!selected:hover { background: #d0e5c8; }
QHeaderView::section {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f9f2, stop:1 #d6e7d0);
    border: none; border-right: 1px solid #a9c7a0; border-bottom: 1px solid #a9c7a0; padding: 2px 4px;
}
QTableView { background: #ffffff; border: 1px solid #a9c7a0; gridline-color: #ff9632; }
QLineEdit, QComboBox, QDateEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox {
    background: #ffffff; border: 1px solid #9dbd94; border-radius: 2px; padding: 2px 3px;
    selection-background-color: #6aa85c;
}
QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: #3f7f33; }
QLineEdit:disabled, QComboBox:disabled, QDateEdit:disabled { background: #eef2ec; color: #7a837a; }
QToolBar { border: none; background: transparent; spacing: 2px; }
QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px 4px; color: #ffffff; }
QToolButton:hover { background: rgba(255, 255, 255, 50); border-color: rgba(255, 255, 255, 120); }
QToolButton:pressed { background: rgba(0, 40, 0, 60); }
QToolButton:disabled { color: rgba(255, 255, 255, 110); }
QToolTip { background: #ffffe8; color: #202020; border: 1px solid #b0b080; }
)";

}  // namespace

namespace {

// Fusion, with a toolbar overflow button wide enough to be seen and pressed.
class ProgramStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of base, so the caller must not delete it.
    explicit ProgramStyle(QStyle* base) : QProxyStyle(base) {}
    // The size answered here is the width of the button that opens a toolbar's hidden actions: 22
    // for any toolbar, since option and widget are not looked at. Every other metric goes on to
    // the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ToolBarExtensionExtent) return 22;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

void applyApplicationStyle(QApplication& app) {
    // create() returns null when Qt does not know the name; the program then keeps its current
    // style, without the wider overflow button, and the steps below still apply. Otherwise the
    // application owns the proxy and the proxy owns Fusion, so nothing is deleted here.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(new ProgramStyle(fusion));

    // If this family is not installed, Qt substitutes another one without reporting an error.
    QFont font(kApplicationFont);
    // A size in pixels, unlike one in points, does not follow the screen's font DPI.
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::PreferAntialias);
    app.setFont(font);

    QPalette pal = app.style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(0xee, 0xf5, 0xec));
    pal.setColor(QPalette::WindowText, QColor(0x1e, 0x2a, 0x1c));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(211, 232, 207));
    pal.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
    pal.setColor(QPalette::Button, QColor(0xe3, 0xee, 0xdf));
    pal.setColor(QPalette::ButtonText, QColor(0x1e, 0x2a, 0x1c));
    pal.setColor(QPalette::Highlight, QColor(0x5f, 0x9e, 0x52));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe8));
    pal.setColor(QPalette::ToolTipText, QColor(0x20, 0x20, 0x20));
    // The calls above name no colour group, so they wrote the disabled group too. These three must
    // follow them, or disabled text would get the normal dark colours again.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x98, 0x90));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x98, 0x90));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x98, 0x90));
    app.setPalette(pal);

    // Where a rule and the palette both colour something, the rule wins: a disabled push button's
    // text is #9aa39a from the sheet, not #909890 from the palette.
    app.setStyleSheet(QString::fromUtf8(kStyleSheet));
}

}  // namespace ui
