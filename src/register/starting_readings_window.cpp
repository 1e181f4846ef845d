/*
 * Shows the owned houses as a tree beside a grid and lets the user start the entry of a reading
 * from there. One ReadingInit holds the state: a click in the tree selects a node in it,
 * showGrid() binds whichever dataset it then names, and initReading() asks it for a target before
 * opening the child dialog. prepare() has to run before the window is shown, and done() closes the
 * logic again.
 */
#include "register/starting_readings_window.h"

#include "common/money.h"
#include "register/starting_reading_dialog.h"
#include "ui/form_support.h"
#include "estate/house_tree_view.h"
#include "ui/tinted_delegate.h"
#include "storage/dataset.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Must match the dataset's column name exactly, since the painting below recognises the reading
// column by this text.
const QString kReadingField = QStringLiteral("当前表读数");
}

TcshdsForm::TcshdsForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TcshdsForm"));
    setWindowTitle(QStringLiteral("初始化表读数"));
    // One dialog is made here and reused for every reading; it works on this window's logic_, so
    // both see the same state.
    dialog_ = new TcshbdsForm(logic_, this);

    auto* treeCaption = new QLabel(QStringLiteral("房屋信息"), this);
    treeCaption->setAlignment(Qt::AlignCenter);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    auto* left = new QVBoxLayout;
    left->addWidget(treeCaption);
    left->addWidget(tree_);

    caption_ = new QLabel(cshds_messages::kCaption, this);
    caption_->setObjectName(QStringLiteral("Label3"));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    init_ = new QPushButton(QStringLiteral("初始化表读数"), this);
    // Qt makes buttons in a dialog auto-default, so without this Enter could press it.
    init_->setAutoDefault(false);
    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    delegate_ = new TintedStripedDelegate(grid_);
    // The house's readings: blue, bold, size 10, "0.00".
    auto isReading = [this](const QModelIndex& index) {
        // Asked anew for every cell painted, because showGrid() can swap the dataset and closing
        // the window can close it. The column is checked against the field count before column()
        // is called with it.
        const Dataset* ds = grid_->dataset();
        return logic_.showsHouse() && ds && ds->isOpen() && index.column() < ds->fieldCount() &&
               ds->column(index.column()).name == kReadingField;
    };
    delegate_->setTextColour([isReading](const QModelIndex& index) -> std::optional<QColor> {
        return isReading(index) ? std::optional<QColor>(Qt::blue) : std::nullopt;
    });
    delegate_->setCellStyle([isReading](QStyleOptionViewItem& opt, const QModelIndex& index) {
        if (!isReading(index)) return;
        opt.font.setBold(true);
        opt.font.setPointSize(10);
        // Takes the raw value and not the displayed text: 12.5 is drawn as 12.50, and a null or
        // non-numeric value converts to 0 and is drawn as 0.00.
        opt.text = formatFixed(index.data(Qt::EditRole).toDouble(), 2);
    });
    grid_->setItemDelegate(delegate_);

    auto* top = new QHBoxLayout;
    top->addWidget(caption_, 1);
    top->addWidget(init_);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(new QLabel(cshds_messages::kNote, this));
    right->addWidget(grid_, 1);
    // The house's meter changes: replaced meters and wraps, with the ledger that billed each.
    auto* changesBox = new QGroupBox(QStringLiteral("换表记录"), this);
    changes_ = ui::makeReadOnlyGrid(changesBox, QStringLiteral("changesGrid"), logic_.meterChanges());
    (new QVBoxLayout(changesBox))->addWidget(changes_);
    changesBox->setMaximumHeight(150);
    right->addWidget(changesBox);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(180);
    left->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(leftBox);
    layout->addLayout(right, 1);
    setFixedSize(720, 440);

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { treeClicked(item); });
    connect(init_, &QPushButton::clicked, this, &TcshdsForm::initReading);
    connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, &TcshdsForm::initReading);
    // The caption text belongs to the logic, so it is asked for again after a click in the grid.
    connect(grid_, &QAbstractItemView::clicked, this, [this] { caption_->setText(logic_.caption()); });
}

// The logic is opened before its tree is loaded, and showGrid() comes last so that it binds the
// dataset the logic has settled on.
void TcshdsForm::prepare() {
    logic_.openWindow();
    fillOwnedHouseTree(tree_, logic_.loadTree());
    showGrid();
}

void TcshdsForm::showGrid() {
    Dataset* ds = logic_.gridDataset();
    // The column layout is applied only when the dataset changes, so moving between nodes that
    // share a dataset leaves the columns as they are.
    if (grid_->dataset() != ds) {
        grid_->setDataset(ds);
        if (logic_.showsHouse())
            grid_->setColumnLayout({}, {75, 75, 95, 75, 75, 82});
        else
            grid_->setColumnLayout({QStringLiteral("编号")}, {90, 118, 90, 90, 90});
    }
    caption_->setText(logic_.caption());
    // Needed even when the dataset stayed the same: the blue readings depend on showsHouse(),
    // which can change without the grid noticing.
    grid_->viewport()->update();
}

void TcshdsForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    toggleTreeBranch(item);
    // The branch has already opened or closed by now, whatever happens here. showGrid() follows
    // even after a failed selection, so grid and caption show the state the logic is really in.
    runGuarded(this, [&] { logic_.selectNode(houseTreeNode(item)); });
    showGrid();
}

void TcshdsForm::initReading() {
    ReadingTarget target;
    Outcome outcome;
    // startInit() decides whether a reading can be set and fills target; the dialog opens only on
    // an ok outcome.
    if (!runGuarded(this, [&] { outcome = logic_.startInit(&target); })) return;
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    dialog_->setTarget(target);
    ui::execModal(*dialog_);
    // Refreshed whether the dialog was accepted or cancelled.
    caption_->setText(logic_.caption());
}

// QDialog sends accept(), reject() and the window's close button through done(), so this one place
// closes the logic for all of them.
void TcshdsForm::done(int result) {
    runGuarded(this, [&] { logic_.closeWindow(); });
    QDialog::done(result);
}
