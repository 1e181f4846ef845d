/*
 * Shows the other charges of a period above the voided ones and lets the operator filter, delete,
 * export and print them. The window holds only widgets; the datasets, period and filters live in
 * logic_. prepare must succeed before the window is shown, since it fills the item list and runs
 * the first query. After each query or deletion the voided grid is given its dataset again, and
 * done closes both datasets when the window goes.
 */
#include "collection/other_charge_query_window.h"

#include "collection/collection_reports.h"
#include "collection/void_reason_dialog.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/dialog_buttons.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TqtsfcxForm::TqtsfcxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TqtsfcxForm"));
    setWindowTitle(QStringLiteral("其它收费查询"));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("ComboBox1"));
    items_->setMinimumWidth(110);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit1"));
    name_->setFixedWidth(90);
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    auto* top = new QHBoxLayout;
    for (const auto& [caption, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("费项名称："), items_},
             {QStringLiteral("业主姓名："), name_},
             {QStringLiteral("起始日期："), from_},
             {QStringLiteral("终止日期："), to_}}) {
        top->addWidget(new QLabel(caption, this));
        top->addWidget(w);
    }
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addRowButton(this, buttons, QStringLiteral("查询")), &QPushButton::clicked, this, &TqtsfcxForm::query);
    connect(addRowButton(this, buttons, QStringLiteral("删除")), &QPushButton::clicked, this, &TqtsfcxForm::deleteCharge);
    connect(addRowButton(this, buttons, QStringLiteral("导出")), &QPushButton::clicked, this, &TqtsfcxForm::exportList);
    connect(addRowButton(this, buttons, QStringLiteral("打印")), &QPushButton::clicked, this, &TqtsfcxForm::printList);
    connect(addRowButton(this, buttons, QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), logic_.list());
    grid_->setColumnLayout({QStringLiteral("编号"), QStringLiteral("费用起收日"), QStringLiteral("缴费限期")},
                           {70, 70, 80, 122, 96, 70, 70, 180});
    auto* voidedGroup = new QGroupBox(QStringLiteral("作废单据（不计入合计）"), this);
    voided_ = ui::makeReadOnlyGrid(voidedGroup, QStringLiteral("DBGrid2"), logic_.voided());
    QFont struck = voided_->font();
    struck.setStrikeOut(true);
    voided_->setFont(struck);
    // The header would otherwise take over the struck-out font of its grid, so it gets the
    // dialog's plain font back.
    voided_->horizontalHeader()->setFont(font());
    (new QVBoxLayout(voidedGroup))->addWidget(voided_);
    reasonDialog_ = new TfjzyyForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 3);
    layout->addWidget(voidedGroup, 1);
    setFixedSize(860, 560);
    // Choosing an item filters the loaded rows at once, without a new query. The name box and the
    // dates count only when "查询" is pressed.
    connect(items_, &QComboBox::currentIndexChanged, this, [this] {
        runGuarded(this, [this] { logic_.filterItem(items_->currentText()); });
    });
    ui::usePreferredInputMethodInTextBoxes(this);
}

bool TqtsfcxForm::prepare() {
    return runGuarded(this, [this] {
        {
            // clear, addItems and setCurrentIndex each can change the index, and each change would
            // run filterItem on rows of an earlier visit. The inner braces end the block before
            // the query, so later choices by the operator are heard again.
            const QSignalBlocker block(items_);
            items_->clear();
            items_->addItems(logic_.itemChoices());
            items_->setCurrentIndex(0);
        }
        name_->clear();
        from_->setDate(today());
        to_->setDate(today());
        logic_.query(today(), today(), OtherChargeQuery::allItems(), {});
        // logic_ has just closed and reopened this dataset, so the grid is attached to it anew.
        voided_->setDataset(logic_.voided());
    });
}

void TqtsfcxForm::query() {
    runGuarded(this, [this] {
        logic_.query(from_->date(), to_->date(), items_->currentText(), name_->text());
        voided_->setDataset(logic_.voided());
    });
}

void TqtsfcxForm::deleteCharge() {
    // A closed or empty list ends here without a message.
    const Outcome question = logic_.deleteQuestion();
    if (!question.ok) return;
    if (!ui::askOkCancel(this, question.message)) return;
    // The number is read from the list's current row, the same row deleteCurrent takes later; the
    // modal dialogs in between keep the operator from choosing another.
    reasonDialog_->prepareDelete(logic_.list()->field(QStringLiteral("凭证号")).toString());
    // Cancelling the reason dialog leaves everything as it was, as the deletion has not begun.
    if (ui::execModal(*reasonDialog_) != QDialog::Accepted) return;
    runGuarded(this, [this] {
        logic_.deleteCurrent(reasonDialog_->reason());
        voided_->setDataset(logic_.voided());
    });
}

void TqtsfcxForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("其它收费查询")); }

void TqtsfcxForm::printList() {
    runGuarded(this, [this] {
        TqtsfcxreportForm report;
        logic_.fillReport(report, from_->dateText(), to_->dateText(), currentOperator());
        report.preview(this);
    });
}

// accept and reject both end in done, so "退出" and the Escape key pass through here as well. The
// guard handles a failure while closing the datasets, and the window still closes.
void TqtsfcxForm::done(int result) {
    runGuarded(this, [this] { logic_.close(); });
    QDialog::done(result);
}
