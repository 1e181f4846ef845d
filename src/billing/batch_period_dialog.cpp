/*
 * Asks for the three dates of a new batch. setup() comes before each showing: it clears the
 * confirmed flag, words the captions for the batch kind and fills in the proposed dates. OK sets
 * the flag and accepts; the caller then tests confirmed() and reads period(), which takes the
 * dates from the boxes as they stand at that moment.
 */
#include "billing/batch_period_dialog.h"

#include "ui/dialog_buttons.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TscwyftzForm::TscwyftzForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TscwyftzForm"));
    setWindowTitle(QStringLiteral("生成物业费台帐"));
    building_ = new QLabel(this);
    item_ = new QLabel(this);
    months_ = new QLabel(this);
    // These two captions are kept as members because setup() rewords them for each batch kind; the
    // other captions never change.
    startCaption_ = new QLabel(QStringLiteral("起收日期："), this);
    endCaption_ = new QLabel(QStringLiteral("到期日期："), this);
    start_ = new ui::DateEdit(this);
    end_ = new ui::DateEdit(this);
    deadline_ = new ui::DateEdit(this);

    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("楼宇名称："), this), 0, 0);
    info->addWidget(building_, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("费项名称："), this), 1, 0);
    info->addWidget(item_, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("费项周期："), this), 2, 0);
    info->addWidget(months_, 2, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("border-top: 1px dotted gray;"));
    auto* dates = new QGridLayout;
    dates->addWidget(startCaption_, 0, 0);
    dates->addWidget(start_, 0, 1);
    dates->addWidget(endCaption_, 1, 0);
    dates->addWidget(end_, 1, 1);
    dates->addWidget(new QLabel(QStringLiteral("交费限期："), this), 2, 0);
    dates->addWidget(deadline_, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(rule);
    layout->addLayout(dates);
    // The flag is set before accept(), so code that runs on the accepted signal already sees it.
    // Cancelling leaves it false.
    ok_ = addOkCancelRow(this, layout, [this] {
              confirmed_ = true;
              accept();
          }).ok;
    // Ties the dialog to its layout's size hint, so it adapts to the texts setup() puts in and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

void TscwyftzForm::setup(BatchKind kind, const QString& building, const QString& item, int months,
                         const FeePeriod& period) {
    // Without this, a dialog confirmed once and cancelled the next time would still report itself
    // as confirmed.
    confirmed_ = false;
    // Metered and shared batches both take the reading-date captions, as only a fixed fee is
    // charged from a start date to an end date.
    const bool fixed = kind == BatchKind::Fixed;
    startCaption_->setText(fixed ? QStringLiteral("起收日期：") : QStringLiteral("上次日期："));
    endCaption_->setText(fixed ? QStringLiteral("到期日期：") : QStringLiteral("本次日期："));
    building_->setText(building);
    item_->setText(item);
    months_->setText(QString::number(months) + QStringLiteral("个月"));
    start_->setDateText(period.start);
    end_->setDateText(period.end);
    deadline_->setDateText(period.deadline);
    start_->setFocus();
}

// The values are filled in by position and are all of the same type, so swapping two of them would
// compile unnoticed.
FeePeriod TscwyftzForm::period() const { return {start_->dateText(), end_->dateText(), deadline_->dateText()}; }
