/*
 * Shows a small modal panel with a text and a percentage during work that blocks the event loop.
 * showProgress() starts a new run and stores the text; setPercent() then rebuilds the panel from
 * that text, so it has to come second.
 */
#include "maintenance/progress_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), panel_(new QLabel(this)) {
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(320, 90);
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));  // money green
    palette.setColor(QPalette::WindowText, Qt::black);
    panel_->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
}

void ProgressWindow::showProgress(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    text_ = text;
    // -1 differs from any real percentage, so the first setPercent() of a run is drawn even when
    // it is 0.
    percent_ = -1;
    panel_->setText(text);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // On a 1920 by 1040 area the centre (959, 519) minus the window's own (159, 44) puts the
    // corner at (800, 475).
    if (screen) move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
    // Lets pending window events through while the caller keeps the thread busy. User input is
    // held back, so no click can start another action in the middle of the operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::setPercent(int percent) {
    if (percent == percent_) return;
    percent_ = percent;
    panel_->setText(text_ + QStringLiteral("\n已完成 %1%").arg(percent));
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ProgressWindow::text() const { return panel_->text(); }
