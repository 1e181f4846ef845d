/*
 * Builds a frameless window around one label, sizes it to the text and positions it from the
 * parent's geometry, if any.
 */
#include "billing/wait_note.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

WaitNote::WaitNote(QWidget* parent, const QString& text)
    : window_(std::make_unique<QWidget>(parent, Qt::Tool | Qt::FramelessWindowHint)) {
    window_->setObjectName(QStringLiteral("WaitNote"));
    auto* layout = new QVBoxLayout(window_.get());
    auto* label = new QLabel(text, window_.get());
    label->setMargin(16);
    layout->addWidget(label);
    window_->setWindowModality(Qt::NonModal);
    window_->adjustSize();
    if (parent) window_->move(parent->geometry().center() - window_->rect().center());
    window_->show();
    // Paints the note before the caller blocks the event loop; user input stays queued meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitNote::~WaitNote() { window_->close(); }
