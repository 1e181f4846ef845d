/*
 * Runs the dialog in which fees are generated, edited, checked and saved. A click in the item tree
 * selects the item in logic_; generating, copying or reopening a ledger fills the working table,
 * and the grid shows that table until it is saved. What is visible and what can be typed follow
 * logic_.kind(), so layout and grid binding are renewed after a selection. Edits return as model
 * signals that recompute amounts and totals. A save passes through recompute, abnormal readings,
 * unread meters and, for a new ledger, its name, and can stop at each of these.
 */
#include "billing/fee_batch_window.h"

#include "billing/batch_totals.h"
#include "billing/billing_datasets.h"
#include "billing/billing_reports.h"
#include "billing/meter_reading_window.h"
#include "billing/reading_dates_dialog.h"
#include "billing/meter_change_dialog.h"
#include "billing/shared_usage_dialog.h"
#include "billing/abnormal_readings_window.h"
#include "billing/batch_period_dialog.h"
#include "billing/wait_note.h"
#include "billing/new_ledger_dialog.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/tinted_delegate.h"
#include "reports/report_form.h"
#include "reports/report_template.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/dataset_model.h"
#include "ui/key_filters.h"
#include "ui/list_export.h"
#include "ui/chinese_file_list.h"
#include "ui/choice_box.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kRootColour{0, 128, 0};
const QColor kBlue{0, 0, 255};
const QColor kRed{255, 0, 0};

// The working grid's painting, with the numeric columns' editors limited to digits and ".".
class BatchGridDelegate : public TintedStripedDelegate {
public:
    using TintedStripedDelegate::TintedStripedDelegate;
    // An editor that is not a line edit, or no editor at all, makes the cast null and is returned
    // as it came.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = TintedStripedDelegate::createEditor(parent, option, index);
        if (auto* box = qobject_cast<QLineEdit*>(w)) ui::allowAreaOnly(box);
        return w;
    }
};

QLabel* hintLine(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
    // Wrapped where the window is narrower than the line, never cut off at its edge.
    label->setWordWrap(true);
    return label;
}

// The columns a kind of batch lets the operator type into, and their colours.
QStringList editableColumns(BatchKind kind) {
    // These names serve twice: bindWorkingGrid makes all other columns read only, and columnColour
    // paints these blue. A column added here is opened and coloured together.
    switch (kind) {
    case BatchKind::Metered: return {QStringLiteral("本次读数"), QStringLiteral("单价")};
    case BatchKind::Shared: return {QStringLiteral("本次读数")};
    case BatchKind::Fixed: break;
    }
    return {QStringLiteral("计费单位"), QStringLiteral("费项周期"), QStringLiteral("单价")};
}

}  // namespace

// Builds the widgets and connections once and loads no data; prepare does the loading and has to
// run before the window is of use.
TscwyfForm::TscwyfForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TscwyfForm"));
    setWindowTitle(QStringLiteral("生成物业费"));
    // Opens at its own size and may grow (maximise) so the working grid shows every column.
    setMinimumSize(972, 606);
    resize(972, 606);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The dialogs are made once, as children of the window, and shown again as needed. Those given
    // logic_ work on the window's own batch, since FeeBatch cannot be copied, so what they change
    // there is seen here without being handed back.
    periodDialog_ = new TscwyftzForm(this);
    ledgerDialog_ = new TwyftzdaForm(logic_, this);
    datesDialog_ = new TeditcbrqForm(logic_, this);
    readingDialog_ = new TcbxxForm(logic_, this);
    shareDialog_ = new TxggtlForm(logic_, this);
    abnormalDialog_ = new TycdsForm(logic_, this);
    meterChangeDialog_ = new ThbdjForm(logic_, this);

    // Left: the fee-item tree.
    auto* left = new QVBoxLayout;
    auto* header = new QLabel(QStringLiteral("费项明细账"), this);
    header->setAlignment(Qt::AlignCenter);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setFixedWidth(200);
    left->addWidget(header);
    left->addWidget(tree_);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { treeClicked(node); });

    // Right: hints, caption strip, the two pages.
    auto* right = new QVBoxLayout;
    right->addWidget(hintLine(QStringLiteral("提示：基本物业费,应交费用=计费单位*费项周期*单价,[起收日期]至[到期日期]是该笔费用周期,"
                                             "[到期日期]根据[起收日期]和费项周期推算"), this));
    right->addWidget(hintLine(QStringLiteral("得出,并作为下次生成的[起收日期];仪表类费用,应交费用=本次用量*单价,"
                                             "[上次抄表日期]至[本次抄表日期]是该笔费用周期,[本次抄表日期]"), this));
    right->addWidget(hintLine(QStringLiteral("作为下次生成时的[上次抄表日期].公摊费与仪表类相同,三种费用生成后均可通过右键快捷菜单修改三个日期."),
                              this));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Label10"));
    caption_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    right->addWidget(caption_);

    tabs_ = new QTabWidget(this);
    auto* page = new QWidget(tabs_);
    auto* pageLayout = new QVBoxLayout(page);
    auto* choose = new QHBoxLayout;
    estateCaption_ = new QLabel(QStringLiteral("小区："), page);
    estates_ = new QComboBox(page);
    estates_->setObjectName(QStringLiteral("ComboBox2"));
    // Registers the box under the field that checkBuildingChosen puts in its warning when no
    // estate is chosen; the building box and the two grids are registered the same way.
    ui::mapField(this, BatchField::EstateBox, estates_);
    buildingCaption_ = new QLabel(QStringLiteral("楼宇："), page);
    buildings_ = new QComboBox(page);
    buildings_->setObjectName(QStringLiteral("ComboBox1"));
    ui::mapField(this, BatchField::BuildingBox, buildings_);
    choose->addWidget(estateCaption_);
    choose->addWidget(estates_, 1);
    choose->addWidget(buildingCaption_);
    choose->addWidget(buildings_, 1);
    pageLayout->addLayout(choose);

    auto* buttons = new QHBoxLayout;
    // Buttons join the row in the order of the calls below. Auto default is switched off because a
    // QDialog would otherwise let the Enter key press one of them while the operator is typing.
    auto makeButton = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    generate_ = makeButton(QStringLiteral("生成新明细帐"), "BitBtn3");
    reopen_ = makeButton(QStringLiteral("修改历史明细帐"), "BitBtn4");
    copy_ = makeButton(QStringLiteral("复制上次费用"), "BitBtn8");
    share_ = makeButton(QStringLiteral("分摊费用"), "BitBtn6");
    save_ = makeButton(QStringLiteral("保存"), "BitBtn5");
    print_ = makeButton(QStringLiteral("打印"), "BitBtn7");
    importReadings_ = makeButton(QStringLiteral("导入读数"), "importReadingsButton");
    template_ = makeButton(QStringLiteral("下载模板"), "readingTemplateButton");
    connect(importReadings_, &QPushButton::clicked, this, [this] { importReadings(); });
    connect(template_, &QPushButton::clicked, this, [this] { downloadTemplate(); });
    buttons->addStretch();
    pageLayout->addLayout(buttons);
    connect(reopen_, &QPushButton::clicked, this, [this] { reopenLedger(); });
    connect(share_, &QPushButton::clicked, this, [this] { apportion(); });
    connect(estates_, &QComboBox::currentIndexChanged, this, [this] { estateChosen(); });
    connect(generate_, &QPushButton::clicked, this, [this] { generate(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyLast(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });

    note_ = new QLabel(page);
    note_->setObjectName(QStringLiteral("Label4"));
    note_->setStyleSheet(QStringLiteral("color: red;"));
    pageLayout->addWidget(note_);

    auto* splitter = new QSplitter(Qt::Vertical, page);
    upper_ = new QGroupBox(scwyf_text::kFeeGroup, splitter);
    grid_ = new ui::StripedGrid(upper_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::mapField(this, BatchField::WorkGrid, grid_);
    gridDelegate_ = new BatchGridDelegate(grid_);
    grid_->setItemDelegate(gridDelegate_);
    // The colour is asked for at painting time, so it follows the dataset and kind then current
    // and needs no new setup after a selection.
    gridDelegate_->setTextColour([this](const QModelIndex& idx) -> std::optional<QColor> {
        const Dataset* ds = grid_->dataset();
        // The grid may have no dataset, and the index may lie beyond its fields, so both are
        // tested before the column name is read.
        if (!ds || idx.column() >= ds->fieldCount()) return std::nullopt;
        return columnColour(ds->column(idx.column()).name);
    });
    gridDelegate_->setCellStyle([this](QStyleOptionViewItem& opt, const QModelIndex& idx) {
        const Dataset* ds = grid_->dataset();
        if (!ds || idx.column() >= ds->fieldCount()) return;
        const QString& name = ds->column(idx.column()).name;
        // Coloured columns are bold. In metered and shared-meter batches those open for typing
        // also get 10 point type, so the reading column is set apart from the red result columns.
        if (!columnColour(name)) return;
        opt.font.setBold(true);
        if (logic_.kind() != BatchKind::Fixed && editableColumns(logic_.kind()).contains(name)) opt.font.setPointSize(10);
    });
    (new QVBoxLayout(upper_))->addWidget(grid_);
    lower_ = new QGroupBox(scwyf_text::kShareGroup, splitter);
    shareGrid_ = new ui::StripedGrid(lower_);
    shareGrid_->setObjectName(QStringLiteral("DBGrid4"));
    ui::mapField(this, BatchField::ShareGrid, shareGrid_);
    shareGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    shareGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    shareDelegate_ = new TintedStripedDelegate(shareGrid_);
    shareGrid_->setItemDelegate(shareDelegate_);
    // One rule gives both the text colour and the bold style below, so the two cannot disagree. It
    // captures only the window pointer and can be copied into the delegate beyond the end of the
    // constructor.
    auto shareColour = [this](const QModelIndex& idx) -> std::optional<QColor> {
        const Dataset* ds = shareGrid_->dataset();
        if (!ds || idx.column() >= ds->fieldCount()) return std::nullopt;
        const QString& name = ds->column(idx.column()).name;
        if (name == QStringLiteral("分摊金额")) return kBlue;
        if (name == QStringLiteral("本次分摊量")) return kRed;
        return std::nullopt;
    };
    shareDelegate_->setTextColour(shareColour);
    shareDelegate_->setCellStyle([shareColour](QStyleOptionViewItem& opt, const QModelIndex& idx) {
        if (shareColour(idx)) {
            opt.font.setBold(true);
            opt.font.setPointSize(10);
        }
    });
    connect(shareGrid_, &QAbstractItemView::doubleClicked, this, [this] { editShare(); });
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& idx) { meterClicked(idx.row()); });
    (new QVBoxLayout(lower_))->addWidget(shareGrid_);
    pageLayout->addWidget(splitter, 1);

    // The batch's row count and total, kept up to date; a typed reading, unit or price
    // recomputes the amounts at once (the save recomputes again from the rounded values).
    totals_ = new QLabel(page);
    totals_->setObjectName(QStringLiteral("totalsLine"));
    totals_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    pageLayout->addWidget(totals_);
    // A reset or a removal of rows changes the count and sum without a cell being edited, so both
    // grids report these as well.
    for (ui::StripedGrid* g : {grid_, shareGrid_}) {
        connect(g->datasetModel(), &QAbstractItemModel::modelReset, this, [this] { showTotals(); });
        connect(g->datasetModel(), &QAbstractItemModel::rowsRemoved, this, [this] { showTotals(); });
    }
    // An edit in the working grid has to recompute amounts before the totals are shown, while one
    // in the share grid only renews the totals.
    connect(grid_->datasetModel(), &QAbstractItemModel::dataChanged, this, [this] { workingCellEdited(); });
    connect(shareGrid_->datasetModel(), &QAbstractItemModel::dataChanged, this, [this] { showTotals(); });

    auto* menu = new QMenu(grid_);
    readingWindow_ = menu->addAction(QStringLiteral("采用窗口模式抄表"));
    connect(readingWindow_, &QAction::triggered, this, [this] { readMeters(); });
    dates_ = menu->addAction(QStringLiteral("修改本次抄表日期"));
    meterChange_ = menu->addAction(QStringLiteral("登记换表"));
    connect(meterChange_, &QAction::triggered, this, [this] { recordMeterChange(); });
    rowSave_ = menu->addAction(QStringLiteral("保存本条记录修改"));
    // Stays off until a ledger is reopened through the picker, and showBatchControls switches it
    // off again for a generated batch.
    rowSave_->setEnabled(false);
    connect(dates_, &QAction::triggered, this, [this] { changeDates(); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area gives this position in the coordinates of its viewport, so it is mapped from
    // there; mapping from the grid would shift the menu by the headers. The menu pointer is
    // captured by value because the local variable ends with the constructor.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->popup(grid_->viewport()->mapToGlobal(pos)); });

    tabs_->addTab(page, QStringLiteral("生成新明细帐"));
    history_ = new LedgerHistoryPage(logic_, tabs_);
    tabs_->addTab(history_, QStringLiteral("查询历史明细帐"));
    // The picker shares the logic of the history page, so the page has to exist first.
    // reopenLedger and the row save then ask that same object about the ledger opened.
    picker_ = new TwyfdacxForm(history_->logic(), this);
    connect(rowSave_, &QAction::triggered, this,
            [this] { runGuarded(this, [this] { ui::showOutcome(this, history_->logic().saveCurrentRow()); }); });
    right->addWidget(tabs_, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

// The caption is the key, so changing a button's text changes what a caller has to ask for. An
// unknown caption gives null.
QPushButton* TscwyfForm::button(const QString& caption) const {
    for (QPushButton* b : {generate_, reopen_, copy_, share_, save_, print_, importReadings_, template_})
        if (b->text() == caption) return b;
    return nullptr;
}

// Results are red and columns open for typing are blue: in a metered batch 应交费用 and 本次用量 are red,
// 本次读数 and 单价 blue. No value means the normal colour, and the cell style above takes it as a sign
// not to use bold.
std::optional<QColor> TscwyfForm::columnColour(const QString& field) const {
    if (field == QStringLiteral("应交费用")) return kRed;
    if (logic_.kind() != BatchKind::Fixed && field == QStringLiteral("本次用量")) return kRed;
    if (editableColumns(logic_.kind()).contains(field)) return kBlue;
    return std::nullopt;
}

void TscwyfForm::fillTree() {
    tree_->clear();
    // Clearing the tree deletes its nodes, so a remembered node would point to freed memory.
    shownNode_ = nullptr;
    auto* fees = new QTreeWidgetItem(tree_, {scwyf_text::kFeeRoot});
    // Creating a node with a parent inserts it there and gives the parent its ownership, so the
    // result need not be kept.
    for (const QString& name : logic_.feeItemNames()) new QTreeWidgetItem(fees, {name});
    auto* shared = new QTreeWidgetItem(tree_, {scwyf_text::kSharedRoot});
    for (const QString& name : logic_.sharedItemNames()) new QTreeWidgetItem(shared, {name});
    tree_->expandAll();
    paintTree();
}

// Goes over every node, so the item that was current before loses its red and bold without having
// to be remembered.
void TscwyfForm::paintTree() {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = tree_->topLevelItem(i);
        QFont bold = tree_->font();
        bold.setBold(true);
        root->setFont(0, bold);
        root->setForeground(0, kRootColour);
        for (int j = 0; j < root->childCount(); ++j) {
            QTreeWidgetItem* node = root->child(j);
            const bool chosen = logic_.isCurrentItem(root->text(0), node->text(0));
            node->setFont(0, chosen ? bold : tree_->font());
            node->setForeground(0, chosen ? kRed : QColor(Qt::black));
        }
    }
}

// Returns the result of runGuarded for the whole opening, so the caller can tell whether the steps
// ran through.
bool TscwyfForm::prepare() {
    return runGuarded(this, [this] {
        fillTree();
        estates_->clear();
        estates_->addItems(logic_.estateNames());
        estates_->setCurrentIndex(0);
        // Done after the estates, because filling that box emits currentIndexChanged and
        // estateChosen then writes into this one. The prompt has to be set last to stay as its
        // only entry.
        buildings_->clear();
        buildings_->addItem(scwyf_text::kChooseBuilding);
        buildings_->setCurrentIndex(0);
        // Clears the selected item and with it the basis of kind(), so the layout and the grid
        // binding have to follow this call.
        logic_.prepare();
        // The share grid shows the same dataset for the life of the window and is bound only here,
        // unlike the working grid, whose dataset changes with the kind.
        shareGrid_->setDataset(ADODS_tmpgtfmx(logic_.dm()));
        applyModeLayout();
        bindWorkingGrid();
        caption_->setText(scwyf_text::kFeeRoot);
        // There is no batch yet, so the controls that need one are hidden until showBatchControls
        // brings them back.
        save_->hide();
        share_->hide();
        print_->hide();
        importReadings_->hide();
        template_->hide();
        rowSave_->setEnabled(false);
        history_->reset();
        tabs_->setCurrentIndex(0);
    });
}

void TscwyfForm::reopenLedger() {
    const Outcome chosen = logic_.checkItemChosen();
    if (!chosen.ok) {
        ui::showOutcome(this, chosen);
        return;
    }
    // Saving is offered before the rows are replaced. If the operator agrees and the save stops,
    // the reopening stops too and the rows stay; if the operator declines, it goes on without
    // saving.
    if (logic_.hasWorkingRows() && ui::askOkCancel(this, scwyf_text::kUnsavedOnCopy) && !save()) return;
    // Starts as a stop, so an exception in setup leaves it not ok and the picker is not shown half
    // prepared.
    Outcome ready = Outcome::stop();
    runGuarded(this, [&] { ready = picker_->setup(); });
    if (!ready.ok) {
        ui::showOutcome(this, ready);
        return;
    }
    ui::execModal(*picker_);
    // Closing the picker without opening a ledger leaves the grid and buttons as they were.
    if (!picker_->opened()) return;
    showBatchControls();
    // Has to come after showBatchControls, which always turns this action off.
    rowSave_->setEnabled(history_->logic().rowSaveEnabled());
}

// Estate and building are shown for metered batches only, since those are generated per building.
// The note and the meter-change entry go with the kinds that have readings, copying is not offered
// for shared meters, and the lower grid has content only for them.
void TscwyfForm::applyModeLayout() {
    const BatchKind kind = logic_.kind();
    const bool metered = kind == BatchKind::Metered;
    for (QWidget* w : std::initializer_list<QWidget*>{estateCaption_, estates_, buildingCaption_, buildings_})
        w->setVisible(metered);
    note_->setVisible(kind != BatchKind::Fixed);
    meterChange_->setVisible(kind != BatchKind::Fixed);
    note_->setText(metered ? scwyf_text::kMeteredNote : kind == BatchKind::Shared ? scwyf_text::kSharedNote : QString());
    copy_->setVisible(kind != BatchKind::Shared);
    upper_->setTitle(kind == BatchKind::Shared ? scwyf_text::kMeterGroup : scwyf_text::kFeeGroup);
    lower_->setVisible(kind == BatchKind::Shared);
}

// Has to run after each change of kind, because the dataset, the hidden column and the open
// columns all depend on it.
void TscwyfForm::bindWorkingGrid() {
    Dataset* ds = logic_.workingDataset();
    grid_->setDataset(ds);
    const BatchKind kind = logic_.kind();
    grid_->setHiddenColumns(kind == BatchKind::Shared ? QStringList{} : QStringList{QStringLiteral("编号")});
    // For fixed fees the charge method decides whether anything can be typed; the other kinds are
    // open for typing, limited by the column rule below.
    const bool editable = kind == BatchKind::Fixed ? logic_.rowsEditable() : true;
    ui::DatasetModel* model = grid_->datasetModel();
    model->setEditable(editable);
    const QStringList open = editableColumns(kind);
    // Every field is set one way or the other, so a column closed for the previous kind is opened
    // again if the new kind allows it.
    for (const QString& field : ds->fieldNames()) model->setReadOnlyColumn(field, !open.contains(field));
    // A grid for typing selects single cells and opens an editor on any trigger, which
    // focusReading relies on; a read-only one selects whole rows.
    grid_->setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grid_->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    grid_->setColumnEntry(editable);
    grid_->viewport()->update();
}

// Called once a batch has been generated, copied or reopened. Saving and printing suit every kind,
// apportioning only shared meters, and the reading sheet and its template only metered batches.
void TscwyfForm::showBatchControls() {
    bindWorkingGrid();
    rowSave_->setEnabled(false);
    save_->show();
    print_->show();
    share_->setVisible(logic_.kind() == BatchKind::Shared);
    importReadings_->setVisible(logic_.kind() == BatchKind::Metered);
    template_->setVisible(logic_.kind() == BatchKind::Metered);
}

void TscwyfForm::treeClicked(QTreeWidgetItem* node) {
    if (!node) return;
    QTreeWidgetItem* parentNode = node->parent();
    // Selecting an item empties its working table, so a second click on the current item must end
    // here or the batch would be lost. A root is never the current item and goes on to selectRoot
    // even when clicked twice.
    if (parentNode && logic_.isCurrentItem(parentNode->text(0), node->text(0))) return;
    if (logic_.hasWorkingRows() && ui::askOkCancel(this, scwyf_text::kUnsavedOnClick) && !save()) {
        // The save stopped: the window keeps its item and working rows.
        QSignalBlocker block(tree_);
        // The click has already moved the highlight, so it is put back on the node whose batch is
        // kept, with signals blocked. Before the first selection shownNode_ is null and no node is
        // current.
        tree_->setCurrentItem(shownNode_);
        return;
    }
    // From here the working tables of the new kind are emptied, so the question about unsaved rows
    // has to lie behind.
    runGuarded(this, [&] {
        if (parentNode)
            logic_.selectItem(parentNode->text(0), node->text(0));
        else
            logic_.selectRoot(node->text(0));
    });
    shownNode_ = node;
    history_->treeClicked(parentNode == nullptr);
    // Caption, layout, grid and tree colours are all read from logic_, so they are renewed only
    // after the selection has changed it.
    caption_->setText(logic_.captionText());
    applyModeLayout();
    save_->hide();
    share_->hide();
    print_->hide();
    importReadings_->hide();
    template_->hide();
    bindWorkingGrid();
    paintTree();
}

// Gives false and leaves *period as it was when the setup throws or the operator does not confirm,
// so callers can simply stop.
bool TscwyfForm::askPeriod(FeePeriod* period, const QString& building) {
    bool ok = false;
    runGuarded(this, [&] {
        const bool metered = logic_.kind() == BatchKind::Metered;
        // For a metered batch the building is both the text shown and the key to its last billed
        // period. The other kinds show the text for all buildings and look up the last period
        // without a building.
        periodDialog_->setup(logic_.kind(), metered ? building : scwyf_text::kAllBuildings, logic_.item(),
                             logic_.months(), logic_.defaultPeriod(metered ? building : QString()));
        // Reached only if the query for the proposed period and the setup both went through;
        // otherwise the dialog is not opened.
        ok = true;
    });
    if (!ok) return false;
    ui::execModal(*periodDialog_);
    if (!periodDialog_->confirmed()) return false;
    *period = periodDialog_->period();
    return true;
}

void TscwyfForm::generate() {
    const Outcome chosen = logic_.checkItemChosen();
    if (!chosen.ok) {
        ui::showOutcome(this, chosen);
        return;
    }
    // Metered batches leave here before the period is asked, because generateMetered first checks
    // the building and then asks for the period itself.
    if (logic_.kind() == BatchKind::Metered) {
        if (generateMetered(false)) showBatchControls();
        return;
    }
    FeePeriod period;
    if (!askPeriod(&period, {})) return;
    const bool shared = logic_.kind() == BatchKind::Shared;
    // The batch controls appear only when the rows were generated without an exception.
    if (runGuarded(this, [&] { shared ? logic_.generateShared(period) : logic_.generateFixed(period); }))
        showBatchControls();
}

// Serves both generating and copying. True means the rows were generated, which is the caller's
// sign to show the batch controls; a missing choice, a cancelled period or an error gives false.
bool TscwyfForm::generateMetered(bool copyLast) {
    const Outcome chosen = logic_.checkBuildingChosen(estates_->currentIndex(), buildings_->currentIndex());
    if (!chosen.ok) {
        ui::showOutcome(this, chosen);
        return false;
    }
    if (copyLast && logic_.hasWorkingRows() && ui::askOkCancel(this, scwyf_text::kUnsavedOnCopy) && !save())
        return false;
    // Trimmed once here, so that the proposed period and the generation use the same building
    // name.
    const QString building = buildings_->currentText().trimmed();
    FeePeriod period;
    if (!askPeriod(&period, building)) return false;
    return runGuarded(this, [&] { logic_.generateMetered(period, estates_->currentText(), building, copyLast); });
}

void TscwyfForm::copyLast() {
    const Outcome chosen = logic_.checkItemChosen();
    if (!chosen.ok) {
        ui::showOutcome(this, chosen);
        return;
    }
    if (logic_.kind() == BatchKind::Shared) return;  // shared-meter batches are not copied
    if (logic_.kind() == BatchKind::Metered) {
        if (generateMetered(true)) showBatchControls();
        return;
    }
    // The copy fills the same working table, so saving comes first, and a save that stops ends the
    // copy as well.
    if (logic_.hasWorkingRows() && ui::askOkCancel(this, scwyf_text::kUnsavedOnCopy) && !save()) return;
    FeePeriod period;
    if (!askPeriod(&period, {})) return;
    // Declared outside the block so that the result outlives the wait note, which is destroyed at
    // the closing brace whether the copy succeeded or failed.
    bool copied = false;
    {
        WaitNote wait(this, scwyf_text::kCopying);
        copied = runGuarded(this, [&] { logic_.copyLastFixed(period); });
    }
    if (copied) showBatchControls();
}

// The totals are taken through the database connection and not from the grid, so they show what
// has been written to the working table. Without rows the line is cleared, which avoids the query.
void TscwyfForm::showTotals() {
    if (!logic_.hasWorkingRows()) {
        totals_->clear();
        return;
    }
    runGuarded(this, [this] { totals_->setText(batchTotalsText(workingBatchTotals(logic_.dm().mainADOC, logic_.kind()))); });
}

void TscwyfForm::workingCellEdited() {
    // The recompute writes to the dataset behind the grid, and the changes it signals would call
    // this method again. While the flag is set those nested calls return at once.
    if (recomputing_) return;
    recomputing_ = true;
    // A row that does not read as numbers yet is left alone here; the save names it.
    runGuarded(this, [this] { logic_.recompute(); });
    recomputing_ = false;
    // Shown once after the recompute, so the line does not run through the sums of half-updated
    // rows.
    showTotals();
}

// Returns true only when the batch was written. Callers take false as the order to keep the rows
// and give up what they were about to do, so each refusal and each cancelled dialog returns with
// written still false.
bool TscwyfForm::save() {
    bool written = false;
    runGuarded(this, [&] {
        if (!logic_.hasWorkingRows()) return;
        recomputing_ = true;
        // Comes before the checks so that the abnormal readings, the unread meters and the totals
        // are judged on recomputed values.
        const Outcome recomputed = logic_.recompute();
        recomputing_ = false;
        if (!recomputed.ok) {
            ui::showOutcome(this, recomputed);
            return;
        }
        if (!abnormalReadingsConfirmed()) return;
        const QStringList notRead = logic_.unreadMeters();
        std::optional<UnreadMeters> unread = askUnreadMeters(notRead);
        if (!unread) return;
        // Taken before the save, because a successful save empties the working table. Meters the
        // operator leaves out are excluded, so the sum reported agrees with what is billed.
        const BatchTotals totals = workingBatchTotals(logic_.dm().mainADOC, logic_.kind(),
                                                      *unread == UnreadMeters::LeaveOut ? notRead : QStringList{});
        Outcome saved;
        // Only a new ledger needs a name and remarks. For a reopened one both are passed empty and
        // the dialog is skipped.
        if (logic_.newLedger()) {
            ledgerDialog_->setup(logic_.defaultLedgerName(buildings_->currentText()));
            ui::execModal(*ledgerDialog_);
            if (!ledgerDialog_->confirmed()) return;
            saved = logic_.save(ledgerDialog_->ledgerName(), ledgerDialog_->remarks(), *unread);
        } else {
            saved = logic_.save({}, {}, *unread);
        }
        written = saved.ok;
        // A plain success is answered with the totals; a message from the save, whether a refusal
        // or a remark on a success, is shown instead.
        if (written && saved.message.isEmpty())
            ui::showInformation(this, batchSavedText(totals));
        else
            ui::showOutcome(this, saved);
    });
    // Needed after a refusal too, since the recompute above may have changed amounts even though
    // nothing was saved.
    showTotals();
    return written;
}

// True lets the save go on: nothing was abnormal, or the operator accepted the list. A row that
// cannot be read as numbers is reported and stops the save before any list is shown.
bool TscwyfForm::abnormalReadingsConfirmed() {
    Outcome refusal;
    const int abnormal = logic_.listAbnormalReadings(&refusal);
    if (!refusal.ok) {
        ui::showOutcome(this, refusal);
        return false;
    }
    if (abnormal == 0) return true;
    abnormalDialog_->setup();
    if (ui::execModal(*abnormalDialog_) == QDialog::Accepted) return true;
    // Back to correct them: the first one listed is current, its reading open to type.
    const QString first = logic_.abnormalList()->value(0, QStringLiteral("门牌号")).toString();
    focusReading(first);
    return false;
}

// Takes a house number in a metered batch and a common meter's name in a shared-meter one. A name
// that is not found changes nothing.
void TscwyfForm::focusReading(const QString& meter) {
    const int row = logic_.workingRowOf(meter);
    if (row < 0) return;
    const Dataset* ds = logic_.workingDataset();
    grid_->setFocus();
    // The dataset's field index serves as the grid column. Making the cell current is enough to
    // open its editor, because bindWorkingGrid allows all edit triggers for batches with readings.
    grid_->setCurrentIndex(grid_->model()->index(row, ds->fieldIndex(QStringLiteral("本次读数"))));
}

// Gives no value when the save must not go on. The answer is a position in the list of captions,
// so 0 and 1 below depend on the order in which they are passed.
std::optional<UnreadMeters> TscwyfForm::askUnreadMeters(const QStringList& unread) {
    // With every meter read, either answer would bill the same rows, so nothing is asked.
    if (unread.isEmpty()) return UnreadMeters::Bill;
    const int rows = logic_.workingDataset()->recordCount();
    const int answer = ui::askChoice(this, logic_.unreadQuestion(unread, rows),
                                     {scwyf_text::kLeaveOutUnread, scwyf_text::kBillUnreadAsZero, scwyf_text::kBackToReadings}, 0);
    // If all 8 of 8 rows are unread, leaving them out would leave no row to save, so this is
    // refused with a warning instead of passed on.
    if (answer == 0 && unread.size() == rows) {
        ui::showWarning(this, scwyf_text::kNothingRead);
        return std::nullopt;
    }
    if (answer == 0) return UnreadMeters::LeaveOut;
    if (answer == 1) return UnreadMeters::Bill;
    // Back to the readings: the first meter not read is current, its reading open to type.
    focusReading(unread.first());
    return std::nullopt;
}

// Prints the working table and not the saved ledger, so a batch can be printed before it is saved.
void TscwyfForm::print() {
    runGuarded(this, [this] {
        const Dataset* ds = logic_.workingDataset();
        // Has to precede makeReportForm, which finds the report by the class name that logic_
        // gives for the current kind.
        registerBillingReports();
        std::unique_ptr<report::ReportForm> form = report::makeReportForm(logic_.reportClassName());
        form->setDataset(ds);
        form->setCaptionValue(QStringLiteral("打印日期："), todayText());
        form->setCaptionValue(QStringLiteral("操作员："), currentOperator());
        form->setRecordCount(ds->recordCount());
        form->preview(this);
    });
}

void TscwyfForm::changeDates() {
    // Stays false both when setup refuses and when it throws, so the dialog opens only on a row it
    // could load. editShare, readMeters and recordMeterChange use the same pattern.
    bool ready = false;
    runGuarded(this, [&] { ready = datesDialog_->setup(); });
    if (ready) ui::execModal(*datesDialog_);
}

void TscwyfForm::estateChosen() {
    runGuarded(this, [this] {
        // Fetched before the box is cleared, so a failing query leaves the earlier buildings in
        // place.
        const QStringList names = logic_.buildingNames(estates_->currentText().trimmed());
        buildings_->clear();
        buildings_->addItems(names);
        buildings_->setCurrentIndex(0);
    });
}

void TscwyfForm::apportion() {
    runGuarded(this, [this] {
        const Outcome o = logic_.apportion();
        // An empty message means a silent stop or a success with nothing to add, and neither opens
        // a box.
        if (!o.message.isEmpty()) ui::showOutcome(this, o);
    });
    grid_->viewport()->update();
    shareGrid_->viewport()->update();
}

// Ties the two grids together: a click on a meter limits the lower grid to the shares of that
// meter, found by its name. Other kinds have no shares and return at once.
void TscwyfForm::meterClicked(int row) {
    if (logic_.kind() != BatchKind::Shared) return;
    const Dataset* ds = logic_.workingDataset();
    if (!ds->isOpen() || row < 0 || row >= ds->recordCount()) return;
    runGuarded(this, [&] { logic_.filterShares(ds->value(row, QStringLiteral("公表名称")).toString()); });
}

void TscwyfForm::editShare() {
    bool ready = false;
    runGuarded(this, [&] { ready = shareDialog_->setup(); });
    if (ready) ui::execModal(*shareDialog_);
}

void TscwyfForm::recordMeterChange() {
    // The menu entry is hidden for fixed fees; the test keeps the method without effect if it is
    // reached in another way.
    if (logic_.kind() == BatchKind::Fixed) return;
    bool ready = false;
    runGuarded(this, [&] { ready = meterChangeDialog_->setup(); });
    if (!ready) return;
    ui::execModal(*meterChangeDialog_);
    // The window does not ask how the dialog ended, so grid and totals are renewed after a cancel
    // as well.
    grid_->viewport()->update();
    showTotals();
}

// Only chooses the file; the reading is left to importReadingsFrom, which works from a path
// without a dialog.
void TscwyfForm::importReadings() {
    if (logic_.kind() != BatchKind::Metered || !logic_.hasWorkingRows()) return;
    QFileDialog dialog(this, QStringLiteral("导入读数"));
    dialog.setObjectName(QStringLiteral("importReadingsDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    ui::showFilesInChinese(dialog);
    dialog.setNameFilter(QStringLiteral("Excel 工作簿 (*.xls *.xlsx)"));
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    importReadingsFrom(dialog.selectedFiles().first());
}

void TscwyfForm::importReadingsFrom(const QString& path) {
    reading_import::SheetRows rows;
    // Set beforehand so that there is a message when no reader is set or the reader fails without
    // giving its own.
    QString error = QStringLiteral("无法读取表格文件：%1").arg(path);
    if (!sheetReader_ || !sheetReader_(path, &rows, &error)) {
        ui::showError(this, error);
        return;
    }
    runGuarded(this, [&] {
        // This step writes nothing. Its findings become the text that is a question when readings
        // remain and a warning when none do.
        const reading_import::Found found = logic_.checkImportedReadings(rows);
        const QString text = reading_import::question(found);
        if (found.readings.empty()) {
            ui::showWarning(this, text);
            return;
        }
        // The readings are written only after the operator agrees, from the same result the
        // question described, so what was shown is what is filled in.
        if (ui::askOkCancel(this, text)) logic_.takeImportedReadings(found);
    });
    grid_->viewport()->update();
    showTotals();
}

void TscwyfForm::downloadTemplate() {
    if (logic_.kind() != BatchKind::Metered || !logic_.hasWorkingRows()) return;
    QFileDialog dialog(this, QStringLiteral("下载模板"));
    dialog.setObjectName(QStringLiteral("readingTemplateDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    ui::showFilesInChinese(dialog);
    dialog.setNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // Qt appends this suffix when the operator types a name without one.
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // Building 1号楼 with item 水费 proposes the name 1号楼水费抄表.xlsx.
    dialog.selectFile(buildings_->currentText().trimmed() + logic_.item() + QStringLiteral("抄表.xlsx"));
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    writeTemplateTo(dialog.selectedFiles().first());
}

// exportRows tells of a failure by a message, and an empty one means the file was written. The
// columns come from reading_import, which also matches the filled sheet to the rows, so the
// template and the import have to change together.
bool TscwyfForm::writeTemplateTo(const QString& path) {
    const QString message =
        exportRows(*logic_.workingDataset(), reading_import::kTemplateColumns, path, QStringLiteral("抄表"));
    if (!message.isEmpty()) {
        ui::showError(this, message);
        return false;
    }
    ui::showWarning(this, QStringLiteral("模板已保存，共 %1 户。填好“本次读数”一栏后按“导入读数”读回。")
                              .arg(logic_.workingDataset()->recordCount()));
    return true;
}

void TscwyfForm::readMeters() {
    bool ready = false;
    runGuarded(this, [&] { ready = readingDialog_->setup(); });
    if (ready) ui::execModal(*readingDialog_);
}

// QDialog sends accept, reject and the close button through done, so the datasets are closed
// whichever way the window ends. All four are closed and not just the current one, as earlier
// selections may have left others open. This only closes the datasets; it deletes no working rows.
void TscwyfForm::done(int result) {
    TzavuriDMForm& dm = logic_.dm();
    for (Dataset* ds : {ADODS_tmpwyfwb(dm), ADODS_tmpwyfyb(dm), ADODS_tmpgtf(dm), ADODS_tmpgtfmx(dm)}) ds->close();
    QDialog::done(result);
}
