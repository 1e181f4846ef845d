#include "register/fcxx.h"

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

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

TfcxxForm::TfcxxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TfcxxForm"));
    setWindowTitle(QStringLiteral("房产信息表"));
    resize(1000, 600);

    QGroupBox* group = makeEstateTreeGroup(this, &tree_);

    houseState_ = new QComboBox(this);
    houseState_->setObjectName(QStringLiteral("Combo_fwzt"));
    houseState_->addItems(PropertyQuery::houseStateChoices());
    houseState_->setMinimumWidth(80);
    layout_ = new QComboBox(this);
    layout_->setObjectName(QStringLiteral("Combo_hx"));
    layout_->setMinimumWidth(100);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("Edit_mph"));
    number_->setFixedWidth(110);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("房屋状态："), this));
    top->addWidget(houseState_);
    top->addWidget(new QLabel(QStringLiteral("户型："), this));
    top->addWidget(layout_);
    top->addWidget(new QLabel(QStringLiteral("门牌编号："), this));
    top->addWidget(number_);
    addButtons(this, top, {QStringLiteral("查询"), QStringLiteral("打印"), QStringLiteral("导出")}, &buttons_);
    top->addStretch();

    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_fcxx"), ADODS_fcxx(dm));
    grid_->setColumnLayout({}, {70, 60, 70, 90, 60, 50, 60, 70, 70, 150});

    layOutTreeAndList(this, group, top, grid_);

    connect(tree_, &QTreeWidget::itemClicked, this, &TfcxxForm::treeClicked);
    connect(houseState_, &QComboBox::currentIndexChanged, this, &TfcxxForm::choicesChanged);
    connect(layout_, &QComboBox::currentIndexChanged, this, &TfcxxForm::choicesChanged);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TfcxxForm::search);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TfcxxForm::printList);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TfcxxForm::exportList);
    connect(number_, &QLineEdit::returnPressed, this, &TfcxxForm::search);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* TfcxxForm::button(const QString& caption) const { return findButton(buttons_, caption); }

void TfcxxForm::prepare() {
    fillEstateBuildingTree(tree_, loadEstateBuildingTree(logic_.dm()));
    {
        // Refilling the layout list changes its current index, which would run choicesChanged()
        // several times before openWindow() below. The blockers hold back the signals of both
        // drop-downs until this block ends.
        const QSignalBlocker a(houseState_), b(layout_);
        layout_->clear();
        layout_->addItems(logic_.layoutChoices());
        houseState_->setCurrentIndex(0);
        layout_->setCurrentIndex(0);
    }
    number_->clear();
    logic_.openWindow();
}

void TfcxxForm::done(int result) {
    // accept(), reject() and the window's close button all end in done(), so this one place closes
    // the data.
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TfcxxForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // An item without a parent is an estate, any other a building. The text alone does not tell
    // them apart, so the flag goes with it.
    runGuarded(this, [&] { logic_.filterByTreeNode(item->text(0), item->parent() == nullptr); });
}

void TfcxxForm::choicesChanged() {
    runGuarded(this, [this] { logic_.filterByChoices(houseState_->currentText(), layout_->currentText()); });
}

void TfcxxForm::search() {
    runGuarded(this, [this] { logic_.search(houseState_->currentText(), layout_->currentText(), number_->text()); });
}

void TfcxxForm::printList() {
    runGuarded(this, [this] {
        TfcxxreportForm report;
        logic_.fillReport(report);
        report.preview(this);
    });
}

void TfcxxForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("房产信息")); }
