/*
 * Lets the operator review a metered batch's abnormal readings before the save goes on. The dialog
 * shows the list that FeeBatch holds in a grid and leaves only the 确认 column open to edits.
 * setup() must run before the dialog is used, since the constructor leaves the grid without a
 * dataset and the note empty. confirm() asks FeeBatch for the verdict and closes the dialog only
 * when that is ok; going back rejects it.
 */
#include "billing/abnormal_readings_window.h"

#include "billing/billing_reports.h"
#include "billing/fee_batch.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "ui/dataset_model.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TycdsForm::TycdsForm(FeeBatch& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setObjectName(QStringLiteral("TycdsForm"));
    setWindowTitle(QStringLiteral("异常读数"));
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: red;"));
    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The captions double as the keys by which button() finds each button. The connect calls below
    // must repeat them exactly, or button() returns nullptr and the click stays unconnected.
    for (const char* caption : {"打印", "导出", "确定", "返回修改"}) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        // Qt makes push buttons in a dialog auto-default, so Enter could press one of them while
        // the operator works in the grid.
        b->setAutoDefault(false);
        row->addWidget(b);
        buttons_ << b;
    }
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, [this] { print(); });
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, [this] { exportList(); });
    connect(button(QStringLiteral("确定")), &QPushButton::clicked, this, [this] { confirm(); });
    connect(button(QStringLiteral("返回修改")), &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(grid_, 1);
    layout->addLayout(row);
    setFixedSize(760, 420);
}

// Compares the visible text and returns the first match, or nullptr for an unknown caption.
QPushButton* TycdsForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void TycdsForm::setup() {
    Dataset* ds = logic_.abnormalList();
    grid_->setDataset(ds);
    ui::DatasetModel* model = grid_->datasetModel();
    model->setEditable(true);
    // The model is opened for editing as a whole, then every field but 确认 is locked, so a reading
    // cannot be changed from this list.
    for (const QString& field : ds->fieldNames()) model->setReadOnlyColumn(field, field != QStringLiteral("确认"));
    note_->setText(QStringLiteral("本批有 %1 个读数可能有误。请逐条核对：无误的在“确认”栏打勾后按“确定”继续保存；"
                                  "有误的按“返回修改”更正。本次读数小于上次读数的不能确认，须更正读数。")
                       .arg(ds->recordCount()));
    grid_->setFocus();
}

// The dialog stays open both when runGuarded() returns false and when the batch refuses, so the
// operator can go on ticking or turn back.
void TycdsForm::confirm() {
    Outcome checked;
    if (!runGuarded(this, [&] { checked = logic_.confirmAbnormalReadings(); })) return;
    if (!checked.ok) {
        ui::showOutcome(this, checked);
        return;
    }
    accept();
}

// The two captions must match the header captions registered for TycdsreportForm in
// billing_reports.cpp, as they say which value is filled in.
void TycdsForm::print() {
    runGuarded(this, [this] {
        const Dataset* ds = logic_.abnormalList();
        TycdsreportForm form;
        form.setDataset(ds);
        form.setCaptionValue(QStringLiteral("打印日期："), todayText());
        form.setCaptionValue(QStringLiteral("操作员："), currentOperator());
        form.setRecordCount(ds->recordCount());
        form.preview(this);
    });
}

void TycdsForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("异常读数")); }
