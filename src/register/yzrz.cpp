/*
 * Connects a tree, two drop-downs, two text boxes and a row of buttons to one MoveInList, which
 * does the data work and keeps the list. Filters go to the logic as displayed texts. Move-in and
 * edit take the same path: the logic fills a MoveInDialogData, setup() gives it to the one
 * TrzxxForm, and the dialog reports a save through its saved signal. prepare() has to run before
 * the window is shown, and done() closes the list again.
 */
#include "register/yzrz.h"

#include "estate/estate_datasets.h"
#include "register/register_reports.h"
#include "ui/form_support.h"
#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/list_export.h"
#include "register/rzxx.h"
#include "ui/tinted_delegate.h"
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

TyzrzForm::TyzrzForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TyzrzForm"));
    setWindowTitle(QStringLiteral("业主入住"));
    resize(1100, 620);

    auto* group = new QGroupBox(QStringLiteral("楼宇名称"), this);
    tree_ = new QTreeWidget(group);
    tree_->setObjectName(QStringLiteral("TreeView_lymc"));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(tree_);
    group->setFixedWidth(190);

    houseState_ = new QComboBox(this);
    houseState_->setObjectName(QStringLiteral("Combo_fwzt"));
    // The choices come from the logic, so the texts that statesChanged() and search() send back
    // are ones it supplied itself. prepare() relies on the first entry being the unfiltered one.
    houseState_->addItems(MoveInList::houseStateChoices());
    houseState_->setMinimumWidth(80);
    useState_ = new QComboBox(this);
    useState_->setObjectName(QStringLiteral("Combo_syzt"));
    useState_->addItems(MoveInList::useStateChoices());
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
    // The captions are also the keys by which button() finds these buttons. Changing one here
    // means changing it in the connects below and for every caller of button().
    for (const QString& caption : {QStringLiteral("查询"), QStringLiteral("入住"), QStringLiteral("置空"),
                                   QStringLiteral("修改"), QStringLiteral("导出"), QStringLiteral("打印")}) {
        auto* b = new QPushButton(caption, this);
        buttons_ << b;
        top->addWidget(b);
    }
    top->addStretch();

    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid_yzxx"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setDataset(ADODS_yzxx(dm));
    grid_->setColumnLayout({QStringLiteral("银行帐号"), QStringLiteral("帐号姓名")},
                           {70, 70, 80, 100, 70, 70, 60, 50, 50, 50, 70, 70, 80, 80, 120, 70, 150});
    // Vacant houses are written in blue.
    auto* delegate = new TintedStripedDelegate(grid_);
    delegate->setTextColour([this](const QModelIndex& index) -> std::optional<QColor> {
        const Dataset* ds = grid_->dataset();
        // A repaint may ask for a row the dataset no longer has, for example after a filter has
        // shortened the list; such a cell keeps the usual black.
        if (!ds || index.row() >= ds->recordCount()) return std::nullopt;
        // The state is compared as exact text, so the colour depends on the dataset storing this
        // very word.
        if (ds->value(index.row(), QStringLiteral("房屋状态")).toString() == QStringLiteral("空闲"))
            return QColor(Qt::blue);
        return std::nullopt;
    });
    grid_->setItemDelegate(delegate);

    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(grid_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(right, 1);

    // One dialog serves move-in and edit; setup() refills it before each showing.
    rzxx_ = new TrzxxForm(dm, this);
    connect(rzxx_, &TrzxxForm::saved, this, [this](const OccupantValues&, MoveInMode mode) {
        // Only a save in FromList mode reopens the list, so that the grid shows the new data;
        // after a save in another mode it is left as it is.
        if (mode == MoveInMode::FromList) runGuarded(this, [this] { logic_.reopenList(); });
    });

    connect(tree_, &QTreeWidget::itemClicked, this, &TyzrzForm::treeClicked);
    connect(houseState_, &QComboBox::currentIndexChanged, this, &TyzrzForm::statesChanged);
    connect(useState_, &QComboBox::currentIndexChanged, this, &TyzrzForm::statesChanged);
    connect(button(QStringLiteral("查询")), &QPushButton::clicked, this, &TyzrzForm::search);
    connect(button(QStringLiteral("入住")), &QPushButton::clicked, this, &TyzrzForm::moveIn);
    connect(button(QStringLiteral("置空")), &QPushButton::clicked, this, &TyzrzForm::vacate);
    connect(button(QStringLiteral("修改")), &QPushButton::clicked, this, &TyzrzForm::editOccupant);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TyzrzForm::exportList);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TyzrzForm::printList);
    // A double click on a row does the same as the move-in button.
    connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, &TyzrzForm::moveIn);
    connect(number_, &QLineEdit::returnPressed, this, &TyzrzForm::search);
    connect(owner_, &QLineEdit::returnPressed, this, &TyzrzForm::search);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Finds the button by its exact caption and returns null when none has it, so a caller with an
// unfamiliar caption must check the result.
QPushButton* TyzrzForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void TyzrzForm::prepare() {
    fillEstateBuildingTree(tree_, loadEstateBuildingTree(logic_.dm()));
    {
        // Setting an index emits currentIndexChanged, which would run statesChanged() and filter
        // the list before openWindow() has opened it. The blockers end with this block, so later
        // choices by the user filter as usual.
        const QSignalBlocker a(houseState_), b(useState_);
        houseState_->setCurrentIndex(0);
        useState_->setCurrentIndex(0);
    }
    number_->clear();
    owner_->clear();
    // Comes last, when the tree is filled and the controls already stand at their unfiltered
    // values.
    logic_.openWindow();
}

// Accepting, rejecting and closing the window all pass through here, so the list is closed on each
// of these ways out.
void TyzrzForm::done(int result) {
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TyzrzForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // A top-level item is an estate and an item below it a building. The logic receives only the
    // displayed text, so the second argument has to tell it which of the two the name belongs to.
    runGuarded(this, [&] { logic_.filterByTreeNode(item->text(0), item->parent() == nullptr); });
}

void TyzrzForm::statesChanged() {
    // Either drop-down sends both texts, so the logic gets the full pair whichever one changed.
    runGuarded(this, [this] { logic_.filterByStates(houseState_->currentText(), useState_->currentText()); });
}

// Runs for the search button and for Enter in either text box. The boxes are passed on as typed,
// even when empty, so trimming and the meaning of a blank are left to the logic.
void TyzrzForm::search() {
    runGuarded(this, [this] {
        logic_.search(houseState_->currentText(), useState_->currentText(), number_->text(), owner_->text());
    });
}

// data may be used only after an ok outcome from startMoveIn(); otherwise the outcome is shown and
// the dialog does not open. The dialog's result is not looked at, because a save announces itself
// through the saved signal.
void TyzrzForm::moveIn() {
    MoveInDialogData data;
    const Outcome o = logic_.startMoveIn(&data);
    ui::showOutcome(this, o);
    if (!o.ok) return;
    rzxx_->setup(data);
    ui::execModal(*rzxx_);
}

// Differs from moveIn() only in where data comes from, so data alone tells the shared dialog that
// an occupant is being edited.
void TyzrzForm::editOccupant() {
    MoveInDialogData data;
    const Outcome o = logic_.startEdit(&data);
    ui::showOutcome(this, o);
    if (!o.ok) return;
    rzxx_->setup(data);
    ui::execModal(*rzxx_);
}

// Works in two steps: prepareVacate() looks at the case and may supply a question, and
// vacateCurrent() makes the change. When the first step is not ok, the operation ends without a
// message.
void TyzrzForm::vacate() {
    const Outcome o = logic_.prepareVacate();
    if (!o.ok) return;
    // The question icon marks an outcome that needs consent: refusing leaves before anything is
    // vacated, while an ok outcome with another icon goes straight on.
    if (o.icon == MessageIcon::Question && !ui::askOkCancel(this, o.message)) return;
    Outcome done;
    // The local done hides the member function of that name here. It is shown only when the call
    // ran through, since otherwise it still holds its default value.
    if (runGuarded(this, [&] { done = logic_.vacateCurrent(); })) ui::showOutcome(this, done);
}

void TyzrzForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("业主入住")); }

void TyzrzForm::printList() {
    runGuarded(this, [this] {
        // The report lives only until the end of this lambda, so its preview must not outlast the
        // call to preview(). It is filled from the logic's list and not from the grid's cells.
        TyzxxreportForm report;
        fillOwnerListReport(report, *logic_.list());
        report.preview(this);
    });
}
