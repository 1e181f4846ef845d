/*
 * Looks up owners by one search text or by a click in the estate tree, and exports or prints the
 * result; nothing is edited here. The logic filters the list, and the grid is bound once to
 * ADODS_yzxx1 in the constructor. prepare() has to run before the window is shown, and done()
 * closes the list again.
 */
#include "register/yzxx.h"

#include "register/register_datasets.h"
#include "register/register_reports.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/list_export.h"
#include "ui/query_window.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TyzxxForm::TyzxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TyzxxForm"));
    setWindowTitle(QStringLiteral("业主信息查询"));
    resize(1100, 600);

    // Creates the tree and stores it through the pointer, so tree_ is not valid before this line.
    QGroupBox* group = makeEstateTreeGroup(this, &tree_);

    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("Edit_cx"));
    text_->setFixedWidth(160);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请输入门牌号、姓名、电话："), this));
    top->addWidget(text_);
    // Fills buttons_, which button() searches by caption; it must therefore run before the
    // connects below, and these captions must match theirs.
    addButtons(this, top, {QStringLiteral("查询"), QStringLiteral("导出"), QStringLiteral("打印")}, &buttons_);
    top->addStretch();

    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_yzxx"), ADODS_yzxx1(dm));
    grid_->setColumnLayout({}, {70, 80, 100, 70, 70, 70, 90, 120, 70, 70, 60, 50, 60, 70, 150});

    layOutTreeAndList(this, group, top, grid_);

    connect(tree_, &QTreeWidget::itemClicked, this, &TyzxxForm::treeClicked);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TyzxxForm::search);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TyzxxForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TyzxxForm::printList);
    connect(text_, &QLineEdit::returnPressed, this, &TyzxxForm::search);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* TyzxxForm::button(const QString& caption) const { return findButton(buttons_, caption); }

// Clears what an earlier showing left behind, then opens the list once the tree and the box are
// ready.
void TyzxxForm::prepare() {
    fillEstateBuildingTree(tree_, loadEstateBuildingTree(logic_.dm()));
    text_->clear();
    logic_.openWindow();
}

void TyzxxForm::done(int result) {
    // Guarded so that a failure while closing the list is dealt with here and the dialog still
    // finishes below.
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TyzxxForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // An item without a parent is an estate, any other a building; the flag is needed because only
    // the name is passed on.
    runGuarded(this, [&] { logic_.filterByTreeNode(item->text(0), item->parent() == nullptr); });
}

void TyzxxForm::search() {
    // One text stands for house number, name or phone; the window passes it on untouched and
    // leaves the matching to the logic.
    runGuarded(this, [this] { logic_.search(text_->text()); });
}

void TyzxxForm::printList() {
    runGuarded(this, [this] {
        // The report is destroyed when this lambda ends, so it has to be filled and previewed
        // within it.
        TyzxxreportForm report;
        logic_.fillReport(report);
        report.preview(this);
    });
}

void TyzxxForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("业主信息")); }
