/*
 * Runs the house sales window: a tree of estates and buildings beside a list that can be narrowed
 * by state, house number or owner. Each user action is passed to logic_ (SalesList), which works
 * on the list, while the window gathers the input and shows the outcome. Selling and editing fetch
 * the contract data from the logic first and open the contract dialog only if that succeeds.
 * prepare() must run before the window is shown, and done() closes the list again.
 */
#include "services/xsgl.h"

#include "estate/estate_datasets.h"
#include "services/services_reports.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "estate/htyz.h"
#include "ui/list_export.h"
#include "ui/query_window.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/modal.h"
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

TxsglForm::TxsglForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TxsglForm"));
    setWindowTitle(QStringLiteral("销售管理"));
    resize(1100, 620);

    QGroupBox* group = makeEstateTreeGroup(this, &tree_);

    houseState_ = new QComboBox(this);
    houseState_->setObjectName(QStringLiteral("Combo_fwzt"));
    houseState_->addItems(SalesList::houseStateChoices());
    houseState_->setMinimumWidth(80);
    useState_ = new QComboBox(this);
    useState_->setObjectName(QStringLiteral("Combo_syzt"));
    useState_->addItems(SalesList::useStateChoices());
    useState_->setMinimumWidth(80);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("Edit_mph"));
    number_->setFixedWidth(110);
    owner_ = new QLineEdit(this);
    owner_->setObjectName(QStringLiteral("Edit_yzmc"));
    owner_->setFixedWidth(110);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("房屋状态："), this));
    top->addWidget(houseState_);
    top->addWidget(new QLabel(QStringLiteral("使用状态："), this));
    top->addWidget(useState_);
    top->addWidget(new QLabel(QStringLiteral("门牌编号："), this));
    top->addWidget(number_);
    top->addWidget(new QLabel(QStringLiteral("业主名称："), this));
    top->addWidget(owner_);
    // The captions double as keys: button() looks the buttons up by these texts for the
    // connections below, so a caption must be changed in both places.
    addButtons(this, top,
               {QStringLiteral("查询"), QStringLiteral("销售"), QStringLiteral("修改"), QStringLiteral("导出"),
                QStringLiteral("打印")},
               &buttons_);
    top->addStretch();

    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_xsxx"), ADODS_xsxx(dm));
    grid_->setHiddenColumns({QStringLiteral("付款方式")});
    tintVacantRows(grid_);

    layOutTreeAndList(this, group, top, grid_);

    // One contract dialog is made as a child of the window and reused; openContract() refills it
    // before each use.
    htyz_ = new ThtyzForm(dm, this);
    // After a contract is saved the list is moved to that house through the logic, using the
    // number from the saved values.
    connect(htyz_, &ThtyzForm::saved, this, [this](const ContractValues& v) {
        runGuarded(this, [&] { logic_.showHouse(v.houseNumber); });
    });

    connect(tree_, &QTreeWidget::itemClicked, this, &TxsglForm::treeClicked);
    // Both state lists are connected after being filled, so adding their entries doesn't start a
    // filter on a list that isn't open yet.
    connect(houseState_, &QComboBox::currentIndexChanged, this, &TxsglForm::statesChanged);
    connect(useState_, &QComboBox::currentIndexChanged, this, &TxsglForm::statesChanged);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TxsglForm::search);
    connect(button(QStringLiteral("销售")), &QPushButton::clicked, this, &TxsglForm::sell);
    connect(button(QStringLiteral("修改")), &QPushButton::clicked, this, &TxsglForm::editSale);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TxsglForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TxsglForm::printList);
    connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, &TxsglForm::sell);
    connect(number_, &QLineEdit::returnPressed, this, &TxsglForm::search);
    connect(owner_, &QLineEdit::returnPressed, this, &TxsglForm::search);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* TxsglForm::button(const QString& caption) const { return findButton(buttons_, caption); }

void TxsglForm::prepare() {
    fillEstateBuildingTree(tree_, loadEstateBuildingTree(logic_.dm()));
    {
        // Resetting the two lists would otherwise run statesChanged() up to twice, filtering
        // before openWindow() has opened the list. The text boxes below need no blocker, because
        // they react only to Enter.
        const QSignalBlocker a(houseState_), b(useState_);
        houseState_->setCurrentIndex(0);
        useState_->setCurrentIndex(0);
    }
    number_->clear();
    owner_->clear();
    logic_.openWindow();
}

void TxsglForm::done(int result) {
    // The result is ignored on purpose of closing: the dialog ends even if closing the list fails.
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TxsglForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // A node without a parent is an estate, any other a building. Only the clicked node's own text
    // is passed, so for a building the estate above it isn't part of the call.
    runGuarded(this, [&] { logic_.filterByTreeNode(item->text(0), item->parent() == nullptr); });
}

// Filters on the two states alone. Text left in the number and owner boxes stays there but counts
// only when search() runs.
void TxsglForm::statesChanged() {
    runGuarded(this, [this] { logic_.filterByStates(houseState_->currentText(), useState_->currentText()); });
}

void TxsglForm::search() {
    runGuarded(this, [this] {
        logic_.search(houseState_->currentText(), useState_->currentText(), number_->text(), owner_->text());
    });
}

// The outcome is shown in either case, and a refusal ends here before the dialog is filled.
// setup() must precede execModal, as the dialog still holds the previous contract.
void TxsglForm::openContract(const Outcome& outcome, const ContractDialogData& data) {
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    htyz_->setup(data.house, data.values);
    ui::execModal(*htyz_);
}

// Two kinds of failure are kept apart: a false from runGuarded returns at once, while an outcome
// that isn't ok goes on to openContract() to be shown. A double click on a row comes here too.
void TxsglForm::sell() {
    ContractDialogData data;
    Outcome o;
    if (!runGuarded(this, [&] { o = logic_.startSale(&data); })) return;
    openContract(o, data);
}

// Takes the same path as sell(), but startEdit() supplies the data, so both use one contract
// dialog.
void TxsglForm::editSale() {
    ContractDialogData data;
    Outcome o;
    if (!runGuarded(this, [&] { o = logic_.startEdit(&data); })) return;
    openContract(o, data);
}

void TxsglForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("销售信息")); }

void TxsglForm::printList() {
    runGuarded(this, [this] {
        // Making the form registers the services' layouts, so they are in place before fillReport.
        // The form is a local object and is gone once preview returns.
        TxsxxreportForm report;
        logic_.fillReport(report);
        report.preview(this);
    });
}
