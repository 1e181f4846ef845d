/*
 * Shows the unpaid fee rows beside a tree and a line of condition boxes, and passes each user
 * action to PaymentNotices, which filters the dataset the grid is bound to. prepare() has to
 * succeed before the window is shown: it resets the boxes, fills the tree and opens the list, and
 * done() closes the list again. The month is checked when its box is left and once more by a
 * search that uses it.
 */
#include "billing/payment_notice_window.h"

#include "billing/billing_datasets.h"
#include "billing/billing_reports.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/list_export.h"
#include "ui/query_window.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>
#include <QTreeWidget>

TjftzForm::TjftzForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TjftzForm"));
    setWindowTitle(QStringLiteral("缴费通知单"));
    resize(1000, 600);

    QGroupBox* group = makeEstateTreeGroup(this, &tree_);

    byMonth_ = new QCheckBox(QStringLiteral("指定月份"), this);
    byMonth_->setObjectName(QStringLiteral("CheckBox1"));
    month_ = new QLineEdit(this);
    month_->setObjectName(QStringLiteral("MaskEdit1"));
    // In a Qt mask, "0" allows a digit without requiring one, so a half-typed month still counts
    // as acceptable input and editingFinished fires. monthLeft() therefore has to refuse texts
    // such as "2024-".
    month_->setInputMask(QStringLiteral("0000-00"));
    month_->setFixedWidth(70);
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("ComboBox1"));
    items_->setMinimumWidth(110);
    house_ = new QLineEdit(this);
    house_->setObjectName(QStringLiteral("Edit_mph"));
    house_->setFixedWidth(90);
    owner_ = new QLineEdit(this);
    owner_->setObjectName(QStringLiteral("Edit_yzxm"));
    owner_->setFixedWidth(90);

    auto* top = new QHBoxLayout;
    top->addWidget(byMonth_);
    top->addWidget(month_);
    top->addWidget(new QLabel(QStringLiteral("费项名称："), this));
    top->addWidget(items_);
    top->addWidget(new QLabel(QStringLiteral("门牌编号："), this));
    top->addWidget(house_);
    top->addWidget(new QLabel(QStringLiteral("业主姓名："), this));
    top->addWidget(owner_);
    addButtons(this, top, {QStringLiteral("查询"), QStringLiteral("导出"), QStringLiteral("打印")}, &buttons_);
    top->addStretch();

    // The grid is bound to the same dataset that PaymentNotices filters, so a search or tree click
    // needs no copying of rows into it.
    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), ADODS_jftz(dm));
    // Hidden from view only: the tree's filter still compares these two fields.
    grid_->setHiddenColumns({QStringLiteral("小区名称"), QStringLiteral("楼宇名称")});

    layOutTreeAndList(this, group, top, grid_);

    connect(tree_, &QTreeWidget::itemClicked, this, &TjftzForm::treeClicked);
    connect(month_, &QLineEdit::editingFinished, this, &TjftzForm::monthLeft);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TjftzForm::search);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TjftzForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TjftzForm::printList);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Buttons are found by caption, so a caption changed in the constructor must be changed in its
// connect() calls too.
QPushButton* TjftzForm::button(const QString& caption) const { return findButton(buttons_, caption); }

void TjftzForm::fillTree() {
    // "所有小区" and the estates side by side at the top level, each estate with its buildings.
    fillEstateBuildingTree(tree_, loadEstateBuildingTree(logic_.dm()), AllEstatesNode::Beside);
}

bool TjftzForm::prepare() {
    return runGuarded(this, [this] {
        {
            // Refilling the box changes its current index along the way; the blocker keeps those
            // passing states from any listener.
            const QSignalBlocker block(items_);
            items_->clear();
            items_->addItems(logic_.itemChoices());
            items_->setCurrentIndex(0);
        }
        house_->clear();
        owner_->clear();
        // setText() does not emit editingFinished, so monthLeft() does not run here. The month is
        // only a suggestion until its box is ticked.
        month_->setText(PaymentNotices::currentMonthText());
        byMonth_->setChecked(false);
        fillTree();
        // Opened last, so if an earlier step throws, the list has not been reopened when prepare()
        // returns false.
        logic_.openWindow();
    });
}

void TjftzForm::done(int result) {
    // QDialog sends accept(), reject() and the closing of a visible window through done(), so the
    // list is closed on each of these ways out. The guard's result is ignored: a failure here must
    // not keep the window open.
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TjftzForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // Estates stand at the top level beside "所有小区", so having no parent does not mark the root by
    // itself; the text must match as well. A building of the same name has a parent and is
    // filtered as a building.
    runGuarded(this, [&] { logic_.treeClicked(item->text(0), item->text(0) == jftz_text::kAllEstates && !item->parent()); });
}

bool TjftzForm::monthLeft() {
    if (checkingMonth_) return false;  // the message box itself takes the focus
    const Outcome checked = PaymentNotices::checkMonth(month_->text());
    if (checked.ok) return true;
    checkingMonth_ = true;
    ui::showOutcome(this, checked);
    // The focus moves back while the flag is still set, so that move cannot start a second check.
    month_->setFocus();
    checkingMonth_ = false;
    return false;
}

void TjftzForm::search() {
    runGuarded(this, [this] {
        // Values are matched to the fields of NoticeConditions by position; the last four are all
        // texts, so a swapped pair would still compile.
        const NoticeConditions c{byMonth_->isChecked(), month_->text(), items_->currentText(), house_->text(),
                                 owner_->text()};
        const Outcome searched = logic_.search(c);
        if (!searched.ok) {
            // A malformed month is the only thing search() refuses, hence the focus on that box.
            ui::showOutcome(this, searched);
            month_->setFocus();
        }
    });
}

void TjftzForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("缴费通知单")); }

void TjftzForm::printList() {
    runGuarded(this, [this] {
        TjftzdreportForm report;
        // The date comes from today(), as the default month does; only the time of day is read
        // from the system clock here.
        logic_.fillReport(report, QDateTime(today(), QTime::currentTime()));
        report.preview(this);
    });
}
