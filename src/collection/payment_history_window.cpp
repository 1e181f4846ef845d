/*
 * Shows one house's paid fee rows for a range of days and lets the user narrow, export and print
 * them. The caller starts with prepareForHouse(), which fixes the house in logic_; later queries
 * pass only dates and item. Pressing the query button sends the dates and the item, while choosing
 * another item sends the item alone. The grid stays bound to one dataset of the data module, which
 * logic_ opens and done() closes.
 */
#include "collection/payment_history_window.h"

#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TlsjfxxForm::TlsjfxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TlsjfxxForm"));
    setWindowTitle(QStringLiteral("历史交费信息"));

    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("ComboBox1"));
    items_->setMinimumWidth(100);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    top->addWidget(to_);
    top->addWidget(new QLabel(QStringLiteral("费项名称："), this));
    top->addWidget(items_);
    // The three buttons are kept in a list and found again by caption through button(). The
    // captions here and in the connect calls below must stay identical, or a button loses its
    // action.
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("导出"), QStringLiteral("打印")}) {
        auto* b = new QPushButton(caption, this);
        buttons_ << b;
        top->addWidget(b);
    }
    top->addStretch();

    auto* group = new QGroupBox(QStringLiteral("交费明细"), this);
    grid_ = new ui::StripedGrid(group);
    grid_->setObjectName(QStringLiteral("DBGrid_lsjfxx"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataset(ADOQ_lsjfxx(dm));
    grid_->setVisibleColumnWidths({120, 75, 75, 75, 108, 75, 75, 75, 75});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    resize(892, 500);

    // This is connected for the life of the window, so code that refills the list has to block its
    // signals, as prepareForHouse() does.
    connect(items_, &QComboBox::currentIndexChanged, this, &TlsjfxxForm::itemChanged);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TlsjfxxForm::query);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TlsjfxxForm::exportRows);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TlsjfxxForm::print);
}

// Compares the whole caption and gives nullptr when none matches, so a caller with a caption of
// its own must check the result.
QPushButton* TlsjfxxForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

bool TlsjfxxForm::prepareForHouse(const QString& houseNumber, const QString& ownerName) {
    return runGuarded(this, [&] {
        {
            // Clearing and filling a combo box changes its current index. Unblocked, that would
            // run itemChanged() and call setItem() before open() has set up the house and range.
            const QSignalBlocker block(items_);
            items_->clear();
            items_->addItems(fee_statements::itemChoices(logic_.dm(), true));
            items_->setCurrentIndex(0);
        }
        // The date is read once, so both ends of the range come from the same day even around
        // midnight. On 15 March the range is 1 to 15 March; on the first of a month it is that
        // single day.
        const QDate day = today();
        from_->setDate(firstOfMonth(day));
        to_->setDate(day);
        logic_.open(houseNumber, ownerName, from_->dateText(), to_->dateText());
    });
}

void TlsjfxxForm::done(int result) {
    // An error while closing is shown, and the dialog still finishes with its result.
    runGuarded(this, [this] { logic_.close(); });
    QDialog::done(result);
}

void TlsjfxxForm::query() {
    runGuarded(this, [this] { logic_.query(from_->dateText(), to_->dateText(), items_->currentText()); });
}

// Passes no dates, so an edited range takes effect only with the next query().
void TlsjfxxForm::itemChanged() {
    runGuarded(this, [this] { logic_.setItem(items_->currentText()); });
}

void TlsjfxxForm::exportRows() { exportGridRows(this, *grid_, QStringLiteral("历史交费信息")); }

void TlsjfxxForm::print() {
    runGuarded(this, [this] {
        TlsjfxxreportForm report;
        // A false result from fillReport() means no preview is opened.
        if (logic_.fillReport(report, from_->dateText(), to_->dateText())) report.preview(this);
    });
}
