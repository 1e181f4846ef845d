/*
 * Shows a picture, drawn once at construction, as a frameless window before the event loop runs.
 */
#include "app/splash.h"

#include "app/pictures.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

TsplashForm::TsplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(pictures::splash()) {
    setObjectName(QStringLiteral("splashForm"));
    setFixedSize(picture_.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TsplashForm::showNow() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    repaint();
    // Lets the window system's pending events through now; keys and clicks stay queued, so no
    // input is handled in the middle of start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TsplashForm::paintEvent(QPaintEvent*) { QPainter(this).drawPixmap(0, 0, picture_); }
