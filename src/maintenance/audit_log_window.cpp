/*
 * Puts a window around AuditLogQuery: it collects the period, operator, operation and house text,
 * and shows the matching rows with their totals. prepare() must succeed before the window opens,
 * since it fills the two lists and runs the first query. query() repeats the search with the
 * current choices, and both end in showRows(). The rows stay open for the grid, the export and the
 * print until done() closes them.
 */
#include "maintenance/audit_log_window.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "maintenance/maintenance_reports.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/query_bar.h"
#include "ui/input_methods.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TczrzForm::TczrzForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TczrzForm"));
    setWindowTitle(QStringLiteral("操作日志"));
    const ui::QueryBar bar = ui::makeQueryBar(this, QStringLiteral("操作人员："), QStringLiteral("操作类型："));
    from_ = bar.from;
    to_ = bar.to;
    operators_ = bar.people;
    operations_ = bar.choice;
    house_ = bar.house;
    QHBoxLayout* top = bar.layout;
    auto* buttons = new QHBoxLayout;
    auto* notice = new QLabel(AuditLogQuery::notice(), this);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setWordWrap(true);
    buttons->addWidget(notice, 1);
    // The slot is a generic parameter so that one helper takes both this class's methods and
    // QDialog::reject.
    auto button = [this, buttons](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("查询"), &TczrzForm::query);
    button(QStringLiteral("导出"), &TczrzForm::exportList);
    button(QStringLiteral("打印"), &TczrzForm::printReport);
    button(QStringLiteral("退出"), &QDialog::reject);

    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), logic_.list());
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("totalsLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);
    layout->addWidget(totals_);
    setFixedSize(900, 566);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TczrzForm::showRows() {
    grid_->setDataset(logic_.list());
    grid_->setColumnLayout({QStringLiteral("编号")}, {130, 70, 90, 90, 70, 100, 80, 80, 160});
    // The change is the second sum less the first: 100.00 before and 250.00 after show 150.00.
    const AuditTotals t = logic_.totals();
    totals_->setText(QStringLiteral("记录数：%1    变更前合计：%2    变更后合计：%3    变动合计：%4")
                         .arg(t.count)
                         .arg(t.before.toString(), t.after.toString(), t.change().toString()));
}

bool TczrzForm::prepare() {
    return runGuarded(this, [this] {
        {
            // Clearing and filling a combo box emits index changes. Both boxes stay silent until
            // the closing brace, so nothing connected to them reacts to a half-filled list.
            const QSignalBlocker a(operators_), b(operations_);
            operators_->clear();
            operators_->addItems(logic_.operatorChoices());
            operators_->setCurrentIndex(0);
            operations_->clear();
            operations_->addItems(logic_.operationChoices());
            operations_->setCurrentIndex(0);
        }
        house_->clear();
        from_->setDate(firstOfMonth(today()));
        to_->setDate(today());
        // Passes the same choices the boxes have just been set to: entry 0 of both lists and no
        // house text.
        logic_.query(from_->date(), to_->date(), AuditLogQuery::allOperators(), AuditLogQuery::allOperations(), {});
        showRows();
    });
}

void TczrzForm::query() {
    runGuarded(this, [this] {
        // The first entry of each list is the “all” text, which the logic turns into no
        // restriction.
        logic_.query(from_->date(), to_->date(), operators_->currentText(), operations_->currentText(), house_->text());
        showRows();
    });
}

void TczrzForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("操作日志")); }

void TczrzForm::printReport() {
    runGuarded(this, [this] {
        TczrzreportForm report;
        // No query runs here: the report reads the dataset that the grid is showing.
        logic_.fillReport(report, from_->dateText(), to_->dateText(), currentOperator());
        report.preview(this);
    });
}

// QDialog sends accept() and reject() through done(), so the exit button and the Escape key close
// the dataset too. The base call stands outside the guard, so the window still closes when
// runGuarded() has reported a failure.
void TczrzForm::done(int result) {
    runGuarded(this, [this] { logic_.close(); });
    QDialog::done(result);
}
