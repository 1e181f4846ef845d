/*
 * Connects the reminder window's controls to ReminderList, which holds the list rules, and to one
 * add/edit dialog kept for the window's lifetime. The caller runs prepare before showing the
 * window, which resets the controls and opens the list; done closes the list again. In between,
 * the buttons and the kind box act on the same dataset the grid shows, so filtering, editing,
 * deleting and printing all work on that one list. Work that touches the data mostly runs inside
 * runGuarded.
 */
#include "services/reminders_window.h"

#include "common/dates.h"
#include "services/services_datasets.h"
#include "services/services_reports.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "services/reminder_dialog.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/toolbar_button.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace reminder;

void fillReminderReport(TsjtxreportForm& report, const Dataset& rows, const QString& kind) {
    // The report receives a pointer, so rows has to stay alive while the report uses it.
    report.setDataset(&rows);
    report.setCaptionValue(QStringLiteral("提醒类型："), kind);
    report.setCaptionValue(QStringLiteral("打印日期："), todayText());
    report.setRecordCount(rows.recordCount());
}

TtxfwForm::TtxfwForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TtxfwForm"));
    setWindowTitle(QStringLiteral("提醒服务"));
    resize(860, 520);

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("Combo_gllx"));
    // "所有提醒" comes first in these choices, and prepare relies on that by selecting index 0.
    kind_->addItems(filterChoices());
    object_ = new QLineEdit(this);
    object_->setObjectName(QStringLiteral("Edit_txdx"));
    object_->setFixedWidth(120);

    auto* bar = new QHBoxLayout;
    // The caption is also the key: button() finds the buttons by it for the connections below, so
    // both spellings must stay equal.
    auto addButton = [&](const QString& caption) {
        auto* b = ui::makeToolbarButton(caption, this);
        buttons_ << b;
        bar->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("添加"));
    addButton(QStringLiteral("修改"));
    addButton(QStringLiteral("删除"));
    bar->addWidget(new QLabel(QStringLiteral("过滤状态："), this));
    bar->addWidget(kind_);
    bar->addWidget(new QLabel(QStringLiteral("提醒对象："), this));
    bar->addWidget(object_);
    addButton(QStringLiteral("查询"));
    addButton(QStringLiteral("导出"));
    addButton(QStringLiteral("打印"));
    addButton(QStringLiteral("退出"));
    bar->addStretch();

    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid_sjtx"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataset(ADODS_sjtx(dm));
    grid_->setColumnLayout({QStringLiteral("编号")}, {100, 100, 100, 150, 350});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid_, 1);

    // The dialog is reused, so setupAdd or setupEdit has to run before each showing to replace the
    // previous values.
    zjtx_ = new TzjtxForm(dm, this);

    connect(button(QStringLiteral("添加")), &QPushButton::clicked, this, &TtxfwForm::addReminder);
    connect(button(QStringLiteral("修改")), &QPushButton::clicked, this, &TtxfwForm::editReminder);
    connect(button(QStringLiteral("删除")), &QPushButton::clicked, this, &TtxfwForm::deleteReminder);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TtxfwForm::search);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TtxfwForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TtxfwForm::printList);
    connect(button(QStringLiteral("退出")), &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the items were added, since filling an empty combo box changes its index and
    // would start a filter here.
    connect(kind_, &QComboBox::currentIndexChanged, this, &TtxfwForm::kindChanged);
    connect(object_, &QLineEdit::returnPressed, this, &TtxfwForm::search);
    connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, &TtxfwForm::editReminder);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* TtxfwForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void TtxfwForm::prepare() {
    {
        // Without the blocker, going back to index 0 would run kindChanged and filter the list
        // before openWindow has opened it afresh.
        const QSignalBlocker block(kind_);
        kind_->setCurrentIndex(0);
    }
    object_->clear();
    logic_.openWindow();
}

void TtxfwForm::done(int result) {
    // Both accept and reject of QDialog end in done, so closing the list here covers the exit
    // button and the window's own close alike.
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TtxfwForm::addReminder() {
    zjtx_->setupAdd(Opener::Window);
    ui::execModal(*zjtx_);
}

void TtxfwForm::editReminder() {
    // With no row to edit setupEdit returns false, and a click on "修改" shows nothing.
    if (!zjtx_->setupEdit(Opener::Window, logic_.list())) return;
    ui::execModal(*zjtx_);
}

void TtxfwForm::deleteReminder() {
    const Outcome ask = logic_.prepareDelete();
    // An empty list ends here without a question, and a refused question leaves the row alone.
    if (!ask.ok || !ui::askOkCancel(this, ask.message)) return;
    runGuarded(this, [this] { logic_.deleteCurrent(); });
}

void TtxfwForm::kindChanged() {
    runGuarded(this, [this] { logic_.filterByKind(kind_->currentText()); });
}

void TtxfwForm::search() {
    // Combines the kind with the typed text, whereas kindChanged passes the kind alone.
    runGuarded(this, [this] { logic_.search(kind_->currentText(), object_->text()); });
}

void TtxfwForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("事件提醒")); }

void TtxfwForm::printList() {
    runGuarded(this, [this] {
        TsjtxreportForm report;
        fillReminderReport(report, *logic_.list(), kind_->currentText());
        report.preview(this);
    });
}
