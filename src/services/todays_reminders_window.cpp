/*
 * Shows today's reminders in a read-only grid beneath a picture that blinks while the window is
 * open. The caller runs prepare() first to rebuild the list, then shows the window; showing starts
 * the blinking, and closing stops it and closes the dataset.
 */
#include "services/todays_reminders_window.h"

#include "services/services_datasets.h"
#include "ui/form_support.h"
#include "services/reminders.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/striped_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TmrtxForm::TmrtxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TmrtxForm"));
    setWindowTitle(QStringLiteral("今日提醒"));

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image_tx"));
    picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picture_->setFixedSize(36, 36);
    auto* caption = new QLabel(QStringLiteral("今日提醒"), this);

    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid_mrtx"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataset(ADODS_mrtx(dm));
    grid_->setColumnLayout({}, {65, 78, 65, 100, 100});

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter could press 关闭 and dismiss
    // the reminders.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture_);
    top->addWidget(caption);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    setFixedSize(460, 360);

    // Only created here; showEvent() starts it, so nothing blinks while the window is merely
    // constructed.
    blink_ = new QTimer(this);
    blink_->setInterval(600);
    connect(blink_, &QTimer::timeout, this, [this] { picture_->setVisible(!picture_->isVisible()); });
}

void TmrtxForm::prepare() { reminder::rebuildTodaysReminders(dm_); }

void TmrtxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    picture_->setVisible(true);
    blink_->start();
}

// Accept, reject, Escape and the title bar's close button all end here, which makes it the one
// place for cleaning up. The timer may stop while the picture is hidden, hence the explicit
// setVisible.
void TmrtxForm::done(int result) {
    blink_->stop();
    picture_->setVisible(true);
    ADODS_mrtx(dm_)->close();
    QDialog::done(result);
}
