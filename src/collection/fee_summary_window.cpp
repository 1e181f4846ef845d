/*
 * Lets the user pick a period, fee item, grouping and paid state, and shows the resulting fee
 * summary in a grid. The constructor only builds the widgets; prepare() fills the choices and
 * attaches an empty result, so it must run before the dialog is shown. The queries belong to
 * FeeSummary, which returns the dataset that the grid then displays. Export and print take
 * grouping and status from the last computed result, not from the boxes.
 */
#include "collection/fee_summary_window.h"

#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TfyhztjForm::TfyhztjForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TfyhztjForm"));
    setWindowTitle(QStringLiteral("费用汇总表"));

    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("ComboBox1"));
    items_->setMinimumWidth(100);
    methods_ = new QComboBox(this);
    methods_->setObjectName(QStringLiteral("ComboBox2"));
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("ComboBox3"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    top->addWidget(to_);
    top->addWidget(new QLabel(QStringLiteral("费项名称："), this));
    top->addWidget(items_);
    top->addWidget(new QLabel(QStringLiteral("汇总方法："), this));
    top->addWidget(methods_);
    top->addWidget(new QLabel(QStringLiteral("收取状态："), this));
    top->addWidget(status_);
    for (const QString& caption : {QStringLiteral("统计"), QStringLiteral("导出"), QStringLiteral("打印")}) {
        auto* b = new QPushButton(caption, this);
        buttons_ << b;
        top->addWidget(b);
    }
    top->addStretch();

    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    resize(960, 560);

    // The buttons are found by caption, so these texts must match the ones in the loop above;
    // button() returns null for any other.
    connect(button(QStringLiteral("统计")), &QPushButton::clicked, this, &TfyhztjForm::compute);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TfyhztjForm::exportRows);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TfyhztjForm::print);
}

QPushButton* TfyhztjForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void TfyhztjForm::showDataset(Dataset* ds, FeeSummary::Method method) {
    // Computing the same grouping again reuses its dataset, so the grid is reattached only when
    // the dataset differs. The widths below go by column position, nine for the rows and seven for
    // the totals, and are set every time.
    if (grid_->dataset() != ds) grid_->setDataset(ds);
    if (method == FeeSummary::Method::Rows)
        grid_->setColumnLayout({}, {90, 90, 80, 80, 100, 70, 70, 70, 80});
    else
        grid_->setColumnLayout({}, {110, 110, 132, 90, 70, 70, 110});
}

bool TfyhztjForm::prepare() {
    return runGuarded(this, [this] {
        {
            // Keeps the boxes from signalling while they are emptied and refilled; the blockers
            // end with this inner scope. Clearing first prevents doubled entries when prepare()
            // runs again.
            const QSignalBlocker a(items_), b(methods_), c(status_);
            items_->clear();
            items_->addItems(fee_statements::itemChoices(logic_.dm(), false));
            methods_->clear();
            methods_->addItems(FeeSummary::methodChoices());
            status_->clear();
            status_->addItems(FeeSummary::statusChoices());
            for (QComboBox* box : {items_, methods_, status_}) box->setCurrentIndex(0);
        }
        // The day is read once so that both ends agree: on 2024-03-15 the period becomes
        // 2024-03-01 to 2024-03-15.
        const QDate day = today();
        from_->setDate(firstOfMonth(day));
        to_->setDate(day);
        logic_.openEmpty();
        showDataset(logic_.shown(), FeeSummary::Method::Rows);
    });
}

void TfyhztjForm::done(int result) {
    runGuarded(this, [this] {
        // The grid lets go of its dataset before closeAll() closes it. QDialog::done() stands
        // outside the guarded block, so the dialog still closes when this cleanup fails.
        grid_->setDataset(nullptr);
        logic_.closeAll();
    });
    QDialog::done(result);
}

void TfyhztjForm::compute() {
    runGuarded(this, [this] {
        // A box without a selection has index -1, which qMax turns into 0, the plain rows. For the
        // status, anything but index 1 counts as paid.
        const auto method = FeeSummary::Method(qMax(0, methods_->currentIndex()));
        const auto status = status_->currentIndex() == 1 ? FeeSummary::Status::Unpaid : FeeSummary::Status::Paid;
        Dataset* ds = logic_.compute(from_->dateText(), to_->dateText(), method, status, items_->currentText());
        showDataset(ds, method);
    });
}

void TfyhztjForm::exportRows() {
    // Named after the status of the computed result, for example "未收费用汇总", even if the box has
    // been changed since.
    exportGridRows(this, *grid_, logic_.statusText(logic_.shownStatus()) + QStringLiteral("费用汇总"));
}

void TfyhztjForm::print() {
    runGuarded(this, [this] {
        if (!logic_.shown()) return;
        // The class is chosen by the shown grouping, the same one fillReport() uses to decide
        // whether to rebind columns, so form and data fit together.
        auto report = report::makeReportForm(FeeSummary::reportClassFor(logic_.shownMethod()));
        if (report && logic_.fillReport(*report, from_->dateText(), to_->dateText())) report->preview(this);
    });
}
