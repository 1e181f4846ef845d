/*
 * Shows paid fee rows in a dialog: the boxes of a shared query bar supply the dates, operator,
 * item and house, logic_ runs the query, and the grid displays the dataset logic_ owns the access
 * to. prepare() must succeed before the window is shown, since it fills the lists and opens the
 * first result. After that a query runs only when its button is clicked. Work on the data goes
 * through runGuarded, so an error ends up as a message and a false result. done() closes the data
 * on the way out.
 */
#include "collection/paid_rows_query_window.h"

#include "collection/collection_reports.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/query_bar.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TyskmxcxForm::TyskmxcxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TyskmxcxForm"));
    setWindowTitle(QStringLiteral("已收款明细查询"));
    const ui::QueryBar bar = ui::makeQueryBar(this, QStringLiteral("记录人："), QStringLiteral("费项名称："));
    from_ = bar.from;
    to_ = bar.to;
    operators_ = bar.people;
    items_ = bar.choice;
    house_ = bar.house;
    QHBoxLayout* top = bar.layout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [this, buttons](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TyskmxcxForm::query);
    // QDialog::reject() ends in done(), so this button, Escape and the window's close box all
    // release the data the same way.
    connect(button(QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TyskmxcxForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TyskmxcxForm::printReport);
    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid is bound to the dataset once, here. Later queries work on the data behind it, which
    // is why query() has nothing to hand over to the grid.
    grid_->setDataset(logic_.list());
    // The columns the printed report lists, with the payment time and who recorded the row.
    grid_->setColumnLayout({QStringLiteral("编号"), QStringLiteral("表编号"), QStringLiteral("上次读数"),
                            QStringLiteral("本次读数"), QStringLiteral("上次日期"), QStringLiteral("本次日期"),
                            QStringLiteral("交费限期"), QStringLiteral("档案名称"), QStringLiteral("是否已缴")},
                           {80, 80, 70, 70, 90, 50, 40, 60, 60, 70, 70, 130, 96});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);
    setFixedSize(900, 540);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Refills both lists at each opening, so operators or items added since the last time appear. An
// exception at any step skips the rest and makes the result false.
bool TyskmxcxForm::prepare() {
    return runGuarded(this, [this] {
        {
            const QSignalBlocker a(operators_), b(items_);
            operators_->clear();
            operators_->addItems(logic_.operatorChoices());
            operators_->setCurrentIndex(0);
            items_->clear();
            items_->addItems(logic_.itemChoices());
            items_->setCurrentIndex(0);
        }
        house_->clear();
        from_->setDate(today());
        to_->setDate(today());
        logic_.query(today(), today(), PaidRowQuery::allOperators(), PaidRowQuery::allItems(), {});
    });
}

// Reads the boxes at the moment of the click. Changing a date or a list entry alone leaves the
// rows as they are.
void TyskmxcxForm::query() {
    runGuarded(this, [this] {
        logic_.query(from_->date(), to_->date(), operators_->currentText(), items_->currentText(), house_->text());
    });
}

void TyskmxcxForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("已收款明细查询")); }

void TyskmxcxForm::printReport() {
    runGuarded(this, [this] {
        // The report lives only for this call and is destroyed once the preview returns. Operator,
        // item and house are not passed on to it, only the dates and the time of printing.
        TyskmxcxreportForm report;
        logic_.fillReport(report, from_->dateText(), to_->dateText(),
                          nowText().left(16));
        report.preview(this);
    });
}

void TyskmxcxForm::done(int result) {
    // The close is guarded on its own, so a failure there cannot skip QDialog::done() and leave
    // the window open.
    runGuarded(this, [this] { logic_.close(); });
    QDialog::done(result);
}
