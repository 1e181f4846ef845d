/*
 * Lists the owners whose fees are overdue or fall due within a typed number of days, and prints or
 * exports that list. prepare() and search() open the data module's ADOQ_dqyz dataset through the
 * reminder functions, and the grid and the report both read it. Closing the dialog closes that
 * dataset, so prepare() has to run again before the next showing.
 */
#include "services/due_fees_window.h"

#include "estate/estate_datasets.h"
#include "services/services_reports.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "services/reminders.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/striped_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QList<int> kWidths{80, 80, 90, 80, 90, 90, 80, 80};
}

TdqyzForm::TdqyzForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TdqyzForm"));
    setWindowTitle(QStringLiteral("提醒需要交费的业主"));
    resize(760, 480);

    days_ = new QLineEdit(this);
    days_->setObjectName(QStringLiteral("Edit_ts"));
    days_->setFixedWidth(50);
    days_->setMaxLength(5);
    // Together with the length limit this allows 0 to 99999. The pattern also accepts an empty
    // box, which search() turns into 0.
    days_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), days_));
    zeroWhenLeftEmpty(days_);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("交费限期已过或近"), this));
    bar->addWidget(days_);
    bar->addWidget(new QLabel(QStringLiteral("天需要交费的业主"), this));
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("打印"), QStringLiteral("导出"),
                                   QStringLiteral("退出")}) {
        auto* b = new QPushButton(caption, this);
        // Otherwise Enter in the days box would also click one of these buttons, besides starting
        // the search through returnPressed.
        b->setAutoDefault(false);
        buttons_ << b;
        bar->addWidget(b);
    }
    bar->addStretch();

    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid_dqyz"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataset(ADOQ_dqyz(dm));
    grid_->setColumnLayout({}, kWidths);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TdqyzForm::search);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TdqyzForm::printList);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TdqyzForm::exportList);
    connect(button(QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
    connect(days_, &QLineEdit::returnPressed, this, &TdqyzForm::search);
}

// Finds a button by its exact caption, so the texts in the constructor's list and in its connect
// calls must stay the same.
QPushButton* TdqyzForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void TdqyzForm::prepare() {
    // The text and the number passed below must agree, because printList() takes the days from the
    // box.
    days_->setText(QStringLiteral("10"));
    reminder::openDueOwners(dm_, 10);
}

void TdqyzForm::search() {
    if (days_->text().trimmed().isEmpty()) days_->setText(QStringLiteral("0"));
    const int days = reminder::dueDaysFromText(days_->text());
    runGuarded(this, [&] { reminder::openDueOwners(dm_, days); });
    grid_->setColumnLayout({}, kWidths);
}

void TdqyzForm::printList() {
    runGuarded(this, [this] {
        TdqyzreportForm report;
        const Dataset& rows = *ADOQ_dqyz(dm_);
        report.setDataset(&rows);
        // With 10 in the box the value is "10天需要交费的业主", which follows the template's own text.
        report.setCaptionValue(QStringLiteral("交费限期已过或近"),
                               QString::number(reminder::dueDaysFromText(days_->text())) +
                                   QStringLiteral("天需要交费的业主"));
        report.setRecordCount(rows.recordCount());
        // Returns only once the preview is closed, so the local report and the rows it borrows
        // last long enough.
        report.preview(this);
    });
}

void TdqyzForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("需要交费的业主")); }

// Accepting, rejecting and closing the window all end here, so the dataset is closed whichever way
// the dialog goes.
void TdqyzForm::done(int result) {
    ADOQ_dqyz(dm_)->close();
    QDialog::done(result);
}
