/*
 * Builds the three-tab fee window and passes the operator's clicks on to the FeeSetup object it
 * owns. The grids are bound to that object's datasets, while the chosen node and the caption, note
 * and button state that follow from it live in logic_. showNodeState() copies this state to the
 * controls after prepare() and after a tree click. Slots that call into the logic to change data
 * or choose a node do so inside runGuarded, and an Outcome they get back goes to ui::showOutcome.
 * prepare() has to run before the window is shown because it opens the lists, and done() closes
 * them again.
 */
#include "register/fee_setup_window.h"
#include "register/late_fee_rule_dialog.h"

#include "ui/form_support.h"
#include "register/fee_item_dialog.h"
#include "register/common_meters_window.h"
#include "estate/house_tree_view.h"
#include "ui/tinted_delegate.h"
#include "register/price_edit_dialog.h"
#include "storage/dataset.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by the item grid and the metered grid, so a change here resizes the columns of both.
const QList<int> kItemWidths = {136, 150, 136, 136, 136};

// Buttons inside a QDialog are auto-default unless told otherwise, and Enter would then press one
// of them; switching that off means a button here acts only when it is itself operated.
QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The item and price dialogs receive logic_ itself and so work on the same edit state and datasets
// as this window, whereas the meter and late-fee windows get only dm. That is why logic_ must be
// constructed before them, which its place as the first data member ensures. The dialogs are
// created once, reused for each opening, and deleted by Qt through their parent.
TfxszForm::TfxszForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TfxszForm"));
    setWindowTitle(QStringLiteral("费项设置"));
    itemDialog_ = new TfxxxForm(logic_, this);
    priceDialog_ = new TxgdjForm(logic_, this);
    meterWindow_ = new TgybszForm(dm, this);
    lateFeeDialog_ = new TznjszForm(dm, this);
    tabs_ = new QTabWidget(this);

    // Tab "费项设置": the item list.
    auto* itemsPage = new QWidget(tabs_);
    add_ = makeButton(QStringLiteral("添加"), itemsPage);
    edit_ = makeButton(QStringLiteral("修改"), itemsPage);
    delete_ = makeButton(QStringLiteral("删除"), itemsPage);
    lateFee_ = makeButton(QStringLiteral("滞纳金"), itemsPage);
    itemGrid_ = new ui::StripedGrid(itemsPage);
    itemGrid_->setObjectName(QStringLiteral("DBGrid1"));
    itemGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemGrid_->setDataset(logic_.items());
    itemGrid_->setColumnLayout({QStringLiteral("编号")}, kItemWidths);
    auto* itemButtons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, lateFee_}) itemButtons->addWidget(b);
    itemButtons->addStretch();
    auto* itemsLayout = new QVBoxLayout(itemsPage);
    itemsLayout->addLayout(itemButtons);
    itemsLayout->addWidget(itemGrid_);
    tabs_->addTab(itemsPage, QStringLiteral("费项设置"));

    // Tab "物业费设定": the tree and the work table.
    auto* assignPage = new QWidget(tabs_);
    auto* treeCaption = new QLabel(QStringLiteral("房屋信息"), assignPage);
    treeCaption->setAlignment(Qt::AlignCenter);
    tree_ = new QTreeWidget(assignPage);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    auto* left = new QVBoxLayout;
    left->addWidget(treeCaption);
    left->addWidget(tree_);
    auto* leftBox = new QWidget(assignPage);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(180);
    left->setContentsMargins(0, 0, 0, 0);

    caption_ = new QLabel(assignPage);
    caption_->setObjectName(QStringLiteral("Label3"));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    note_ = new QLabel(assignPage);
    note_->setObjectName(QStringLiteral("Label1"));
    note_->setWordWrap(true);
    tickAll_ = makeButton(QStringLiteral("全选"), assignPage);
    untickAll_ = makeButton(QStringLiteral("重选"), assignPage);
    reset_ = makeButton(QStringLiteral("重置"), assignPage);
    price_ = makeButton(QStringLiteral("修改单价"), assignPage);
    save_ = makeButton(QStringLiteral("保存"), assignPage);
    workGrid_ = new ui::StripedGrid(assignPage);
    workGrid_->setObjectName(QStringLiteral("DBGrid2"));
    workGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    workGrid_->setToolTip(QStringLiteral("在选择项中打勾选择应交物业费项目"));
    workGrid_->setDataset(logic_.workTable());
    workGrid_->setColumnLayout({QStringLiteral("公用")}, {50, 90, 100, 90, 90, 90});
    workDelegate_ = new TintedStripedDelegate(workGrid_);
    // The colour is worked out from the row's data when the delegate asks for it, so changed data
    // needs only a repaint. Just red is handed over; a black row yields nullopt instead of an
    // explicit colour.
    workDelegate_->setTextColour([this](const QModelIndex& index) -> std::optional<QColor> {
        return workRowColour(index.row()) == Qt::red ? std::optional<QColor>(Qt::red) : std::nullopt;
    });
    workGrid_->setItemDelegate(workDelegate_);
    auto* workButtons = new QHBoxLayout;
    for (QPushButton* b : {tickAll_, untickAll_}) workButtons->addWidget(b);
    workButtons->addStretch();
    for (QPushButton* b : {reset_, price_, save_}) workButtons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(caption_);
    right->addWidget(note_);
    right->addLayout(workButtons);
    right->addWidget(workGrid_, 1);
    auto* assignLayout = new QHBoxLayout(assignPage);
    assignLayout->addWidget(leftBox);
    assignLayout->addLayout(right, 1);
    tabs_->addTab(assignPage, QStringLiteral("物业费设定"));

    // Tab "公摊费设定": the metered items.
    auto* meteredPage = new QWidget(tabs_);
    meters_ = makeButton(QStringLiteral("公摊费分布设置"), meteredPage);
    meteredGrid_ = new ui::StripedGrid(meteredPage);
    meteredGrid_->setObjectName(QStringLiteral("DBGrid3"));
    meteredGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    meteredGrid_->setDataset(logic_.meteredItems());
    meteredGrid_->setColumnLayout({QStringLiteral("编号")}, kItemWidths);
    auto* meteredButtons = new QHBoxLayout;
    meteredButtons->addWidget(meters_);
    meteredButtons->addStretch();
    auto* meteredLayout = new QVBoxLayout(meteredPage);
    meteredLayout->addLayout(meteredButtons);
    meteredLayout->addWidget(meteredGrid_);
    tabs_->addTab(meteredPage, QStringLiteral("公摊费设定"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    setFixedSize(780, 480);

    connect(add_, &QPushButton::clicked, this, &TfxszForm::addItem);
    connect(edit_, &QPushButton::clicked, this, &TfxszForm::editItem);
    connect(itemGrid_, &ui::StripedGrid::rowDoubleClicked, this, &TfxszForm::editItem);
    connect(delete_, &QPushButton::clicked, this, &TfxszForm::deleteItem);
    connect(lateFee_, &QPushButton::clicked, this, &TfxszForm::editLateFee);
    // itemClicked also carries the column, which the lambda drops. The signal comes from the
    // mouse, so moving through the tree with the arrow keys does not choose a node.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { treeClicked(item); });
    // The grid's column number is used directly as the dataset's field index and turned into a
    // field name here, so the model must keep its columns in dataset order. The checks drop clicks
    // on a closed work table or on a column beyond its fields.
    connect(workGrid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Dataset* ds = logic_.workTable();
        if (!index.isValid() || !ds->isOpen() || index.column() >= ds->fieldCount()) return;
        workCellClicked(index.row(), ds->column(index.column()).name);
    });
    connect(tickAll_, &QPushButton::clicked, this, &TfxszForm::tickAll);
    connect(untickAll_, &QPushButton::clicked, this, &TfxszForm::untickAll);
    connect(reset_, &QPushButton::clicked, this, &TfxszForm::resetBuilding);
    connect(price_, &QPushButton::clicked, this, &TfxszForm::changePrice);
    connect(save_, &QPushButton::clicked, this, &TfxszForm::save);
    connect(meters_, &QPushButton::clicked, this, &TfxszForm::openMeters);
    connect(meteredGrid_, &ui::StripedGrid::rowDoubleClicked, this, &TfxszForm::openMeters);
}

// Returns the first button whose text matches exactly, or nullptr when there is none, so captions
// must stay unique across the three tabs. A button that is hidden or disabled is found as well.
QPushButton* TfxszForm::button(const QString& caption) const {
    for (QPushButton* b : {add_, edit_, delete_, lateFee_, tickAll_, untickAll_, reset_, price_, save_, meters_})
        if (b->text() == caption) return b;
    return nullptr;
}

// A nonzero 公用 marks a row as red. A closed table or a row outside 0 to recordCount() - 1 gives
// black, so painting may ask at a moment when the table holds fewer rows than the view expects.
QColor TfxszForm::workRowColour(int row) const {
    const Dataset* ds = logic_.workTable();
    if (!ds->isOpen() || row < 0 || row >= ds->recordCount()) return Qt::black;
    return ds->value(row, QStringLiteral("公用")).toLongLong() != 0 ? QColor(Qt::red) : QColor(Qt::black);
}

// The order matters: openWindow() opens the lists and clears the chosen node, the tree is then
// loaded, and only after that does showNodeState() read the cleared state. Nothing is guarded
// here, so an error from the logic goes on to the caller.
void TfxszForm::prepare() {
    logic_.openWindow();
    fillOwnedHouseTree(tree_, logic_.loadTree());
    showNodeState();
    tabs_->setCurrentIndex(0);
}

// Has to follow whatever changes the chosen node, since the controls do not watch the logic
// themselves. The reset button takes part in the common enabling but has a visibility of its own.
// The final repaint is needed because row colours are computed while painting.
void TfxszForm::showNodeState() {
    for (QPushButton* b : {tickAll_, untickAll_, reset_, price_, save_}) b->setEnabled(logic_.buttonsEnabled());
    reset_->setVisible(logic_.resetVisible());
    caption_->setText(logic_.caption());
    note_->setText(logic_.note());
    workGrid_->viewport()->update();
}

// execModal returns once the dialog has closed, and the work grid is repainted whether or not an
// item was saved.
void TfxszForm::addItem() {
    itemDialog_->startAdd();
    ui::execModal(*itemDialog_);
    workGrid_->viewport()->update();
}

// Reached from the button and from a double click on a row; when startEdit() returns false no
// dialog opens.
void TfxszForm::editItem() {
    if (!itemDialog_->startEdit()) return;
    ui::execModal(*itemDialog_);
    workGrid_->viewport()->update();
}

// The question is handed over as a callback, so the logic decides when to ask while the message
// box still belongs to this window.
void TfxszForm::deleteItem() {
    runGuarded(this, [&] {
        ui::showOutcome(this, logic_.deleteCurrentItem([this](const QString& q) { return ui::askOkCancel(this, q); }));
    });
}

// The late-fee dialog is set up by the name of the current item. The name is read from the
// dataset's current record, hence the early return when the list is closed or empty.
void TfxszForm::editLateFee() {
    Dataset* ds = logic_.items();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    lateFeeDialog_->setup(ds->field(QStringLiteral("费项名称")).toString());
    ui::execModal(*lateFeeDialog_);
}

// The click first opens or closes the branch and then chooses the node. The result of runGuarded
// is ignored on purpose of order: showNodeState() runs even after a failed choice, so the controls
// show what the logic then holds.
void TfxszForm::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    toggleTreeBranch(item);
    runGuarded(this, [&] { logic_.selectNode(houseTreeNode(item)); });
    showNodeState();
}

void TfxszForm::workCellClicked(int row, const QString& field) {
    runGuarded(this, [&] { ui::showOutcome(this, logic_.clickCell(row, field)); });
}

void TfxszForm::tickAll() { runGuarded(this, [&] { logic_.tickAll(); }); }

void TfxszForm::untickAll() { runGuarded(this, [&] { logic_.untickAll(); }); }

void TfxszForm::resetBuilding() {
    runGuarded(this, [&] {
        ui::showOutcome(this, logic_.resetBuilding([this](const QString& q) { return ui::askOkCancel(this, q); }));
    });
}

void TfxszForm::save() { runGuarded(this, [&] { ui::showOutcome(this, logic_.save()); }); }

// Works in two steps: startPriceChange() checks the current row and fills target, and only an ok
// outcome leads to the dialog. A failed call or a refusal ends here, because target is then not
// meant to be used.
void TfxszForm::changePrice() {
    PriceTarget target;
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.startPriceChange(&target); })) return;
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    priceDialog_->setTarget(target);
    ui::execModal(*priceDialog_);
}

// The name is read before the meter window opens, from the current record, so an empty list ends
// the slot. If openFor() fails under runGuarded, the window is not shown with incomplete content.
void TfxszForm::openMeters() {
    Dataset* ds = logic_.meteredItems();
    if (!ds->isOpen() || ds->recordCount() == 0) return;
    const QString name = ds->field(QStringLiteral("费项名称")).toString();
    if (!runGuarded(this, [&] { meterWindow_->openFor(name); })) return;
    ui::execModal(*meterWindow_);
}

// QDialog sends accept, reject, Escape and the close button through done(), so the lists are
// closed whichever way the window ends. The guard keeps a failure in closeWindow() from stopping
// the dialog itself from closing.
void TfxszForm::done(int result) {
    runGuarded(this, [&] { logic_.closeWindow(); });
    QDialog::done(result);
}
