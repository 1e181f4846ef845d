/*
 * Runs one maintenance operation from a fixed-size dialog. The constructor lays out the
 * explanation and the button and keeps the operation; a click leads to start(), which calls it
 * synchronously and feeds its percentages to the progress window.
 */
#include "maintenance/run_form.h"

#include "maintenance/progress_window.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MaintenanceRunForm::MaintenanceRunForm(const Texts& texts, Operation operation, QWidget* parent)
    : QDialog(parent), texts_(texts), operation_(std::move(operation)), text_(new QPlainTextEdit(this)),
      start_(new QPushButton(texts.button, this)), progress_(new ProgressWindow(this)) {
    setWindowTitle(texts.caption);
    text_->setReadOnly(true);
    text_->setPlainText(texts.explanation);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    text_->setPalette(palette);
    // Push buttons in a QDialog are auto-default; without this, Enter could start the operation.
    start_->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(start_);
    row->addStretch();
    layout->addLayout(row);
    connect(start_, &QPushButton::clicked, this, &MaintenanceRunForm::start);
    setFixedSize(420, 220);
}

void MaintenanceRunForm::start() {
    progress_->showProgress(texts_.progressCaption, texts_.progressText);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome outcome = operation_([this](int percent) { progress_->setPercent(percent); });
    // The wait cursor and the progress window must be gone before the outcome's message box
    // appears.
    QApplication::restoreOverrideCursor();
    progress_->hide();
    ui::showOutcome(this, outcome);
    // After a failure the window stays open, so the operation can be started again.
    if (outcome.ok) accept();
}
