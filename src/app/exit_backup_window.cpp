/*
 * Keeps a frameless, application-modal progress window up to date while its caller is busy on the
 * GUI thread: showing it or changing the percentage paints directly, then handles waiting events
 * with user input held back.
 */
#include "app/exit_backup_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

ExitBackupWindow::ExitBackupWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("自动备份"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(QStringLiteral("正在备份数据库，请稍候……"), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    setFixedSize(360, 90);
}

void ExitBackupWindow::showNow() {
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ExitBackupWindow::setPercent(int percent) {
    // The bar holds the only copy of the progress, so a repeated percentage costs no repaint; it
    // ignores values outside 0 to 100.
    if (percent == bar_->value()) return;
    bar_->setValue(percent);
    if (isVisible()) {
        repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

int ExitBackupWindow::percent() const { return bar_->value(); }
