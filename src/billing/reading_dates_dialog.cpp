/*
 * Edits the three dates of a working row as texts: setup() copies them into the boxes, and
 * confirm() hands them to FeeBatch to write into one row or all. setup() must have returned true
 * before the dialog is shown.
 */
#include "billing/reading_dates_dialog.h"

#include "billing/fee_batch.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TeditcbrqForm::TeditcbrqForm(FeeBatch& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TeditcbrqForm"));
    setWindowTitle(QStringLiteral("修改本次抄表日期"));
    auto* group = new QGroupBox(QStringLiteral("设置日期"), this);
    start_ = new ui::DateEdit(group);
    end_ = new ui::DateEdit(group);
    deadline_ = new ui::DateEdit(group);
    all_ = new QCheckBox(QStringLiteral("作用于所有业主"), group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("上次日期："), group), 0, 0);
    grid->addWidget(start_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("本次日期："), group), 1, 0);
    grid->addWidget(end_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("交费限期："), group), 2, 0);
    grid->addWidget(deadline_, 2, 1);
    grid->addWidget(all_, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    ok_ = addOkCancelRow(this, layout, [this] { confirm(); }).ok;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::EnterMovesFocus::install(this);
}

bool TeditcbrqForm::setup() {
    const std::optional<FeePeriod> dates = logic_.currentRowDates();
    // Leaves before any box is touched, so they still hold what they held before.
    if (!dates) return false;
    start_->setDateText(dates->start);
    end_->setDateText(dates->end);
    deadline_->setDateText(dates->deadline);
    // Ticked afresh each time, so an earlier choice of a single row does not carry over.
    all_->setChecked(true);
    return true;
}

void TeditcbrqForm::confirm() {
    // Filled by position: start, end, deadline.
    const FeePeriod dates{start_->dateText(), end_->dateText(), deadline_->dateText()};
    // If the write fails, the dialog stays open with the typed dates.
    if (runGuarded(this, [&] { logic_.applyDates(dates, all_->isChecked()); })) accept();
}
