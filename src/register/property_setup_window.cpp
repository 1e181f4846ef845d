/*
 * Builds the four-tab property window and turns each button press or grid double click into a call
 * on the shared logic_ object or on a child dialog. The constructor makes the grids first, then
 * the tabs that place them, then the dialogs, and last the connections, which look buttons up by
 * tab and caption. prepare() has to run before the window is shown, since it opens the data and
 * resets the searches and selection; done() closes the data again. Edits go through dialogs that
 * are created once and reused, while most deletes are prepared by the logic, confirmed by the user
 * and then run.
 */
#include "register/property_setup_window.h"

#include "register/lookup_entry_dialog.h"
#include "register/house_import_window.h"
#include "register/owner_import_window.h"
#include "register/register_datasets.h"
#include "ui/form_support.h"
#include "register/house_dialog.h"
#include "ui/list_export.h"
#include "register/building_dialog.h"
#include "register/estate_dialog.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {


// Runs a delete prepared by the logic: nothing for a stop, the notice for a refusal, and the
// question before the delete itself.
void confirmAndRun(QWidget* parent, const Outcome& prepared, const std::function<void()>& remove) {
    // The icon doubles as the decision: a Question outcome means the delete may go ahead once the
    // user agrees. With any other icon the remove callback is not called and the outcome is just
    // handed on for display.
    if (prepared.icon == MessageIcon::Question) {
        if (ui::askOkCancel(parent, prepared.message)) runGuarded(parent, remove);
        return;
    }
    ui::showOutcome(parent, prepared);
}

}  // namespace

TfcszForm::TfcszForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TfcszForm"));
    setWindowTitle(QStringLiteral("房产设置"));
    resize(960, 600);

    // The grids must exist before the tabs are built, because makeLookupTab() and makeListTab()
    // put these pointers straight into their layouts.
    lookupGrid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_cssz"));
    estateGrid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_xqsz"));
    buildingGrid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_lysz"));
    houseGrid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid_fwsz"));

    tabs_ = new QTabWidget(this);
    // The lookup tab has to be built first: makeLookupTab() simply appends its buttons to
    // buttons_, so it takes index 0 only while that list is still empty.
    tabs_->addTab(makeLookupTab(), QStringLiteral("参数设置"));
    const QStringList edit = {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除")};
    tabs_->addTab(makeListTab(1, estateGrid_, edit, {}, nullptr, {}), QStringLiteral("小区设置"));
    // The address of buildingSearch_ is passed so that makeListTab() can create the box and store
    // it there; the returnPressed connection and prepare() later rely on it being set.
    tabs_->addTab(makeListTab(2, buildingGrid_, edit, QStringLiteral("楼宇名称："), &buildingSearch_,
                              {QStringLiteral("导出")}),
                  QStringLiteral("楼宇设置"));
    tabs_->addTab(makeListTab(3, houseGrid_, edit, QStringLiteral("门牌编号："), &houseSearch_,
                              {QStringLiteral("导出"), QStringLiteral("导入"), QStringLiteral("导入业主")}),
                  QStringLiteral("房屋设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);

    estateGrid_->setDataset(ADODS_xqxx(dm));
    // Widths are given by position, so they must follow the column order of the dataset's query.
    // The building query selects 8 columns and gets 8 widths; the house query selects 11 and gets
    // 11. A column added to either query needs a width at the same place here.
    estateGrid_->setVisibleColumnWidths({80, 100, 80, 80, 120, 200});
    buildingGrid_->setDataset(ADODS_lyxx(dm));
    buildingGrid_->setVisibleColumnWidths({80, 100, 80, 80, 70, 70, 70, 200});
    houseGrid_->setDataset(ADODS_fwxx(dm));
    houseGrid_->setVisibleColumnWidths({70, 100, 80, 60, 60, 70, 70, 60, 60, 60, 200});

    // The six dialogs are made once, with this window as Qt parent, so they are deleted with it.
    // Because they are reused, each is reset by its startAdd(), startEdit() or prepare() before it
    // is shown. The two import dialogs take the data module directly instead of logic_.
    cssz_ = new TcsszForm(logic_, this);
    xqxx_ = new TxqxxForm(logic_, this);
    lyxx_ = new TlyxxForm(logic_, this);
    fwxx_ = new TfwxxForm(logic_, this);
    drfwxx_ = new TdrfwxxForm(dm, this);
    dryzxx_ = new TdryzxxForm(dm, this);

    // The tab number is needed because captions such as 添加 occur on several tabs. The caption must
    // equal the button text exactly: otherwise button() returns null, and Qt prints a warning and
    // makes no connection.
    auto wire = [this](int tab, const QString& caption, void (TfcszForm::*slot)()) {
        connect(button(tab, caption), &QPushButton::clicked, this, slot);
    };
    wire(0, QStringLiteral("添加"), &TfcszForm::addLookupItem);
    wire(0, QStringLiteral("修改"), &TfcszForm::editLookupItem);
    wire(0, QStringLiteral("删除"), &TfcszForm::deleteLookupItem);
    wire(1, QStringLiteral("添加"), &TfcszForm::addEstate);
    wire(1, QStringLiteral("修改"), &TfcszForm::editEstate);
    wire(1, QStringLiteral("删除"), &TfcszForm::deleteEstate);
    wire(2, QStringLiteral("添加"), &TfcszForm::addBuilding);
    wire(2, QStringLiteral("修改"), &TfcszForm::editBuilding);
    wire(2, QStringLiteral("删除"), &TfcszForm::deleteBuilding);
    wire(2, QStringLiteral("查询"), &TfcszForm::searchBuildings);
    wire(2, QStringLiteral("导出"), &TfcszForm::exportBuildings);
    wire(3, QStringLiteral("添加"), &TfcszForm::addHouse);
    wire(3, QStringLiteral("修改"), &TfcszForm::editHouse);
    wire(3, QStringLiteral("删除"), &TfcszForm::deleteHouse);
    wire(3, QStringLiteral("查询"), &TfcszForm::searchHouses);
    wire(3, QStringLiteral("导出"), &TfcszForm::exportHouses);
    wire(3, QStringLiteral("导入"), &TfcszForm::importHouses);
    wire(3, QStringLiteral("导入业主"), &TfcszForm::importOwners);

    // A double click on a row runs the same slot as the 修改 button of that tab, so both ways in
    // share the same checks.
    connect(lookupGrid_, &ui::StripedGrid::rowDoubleClicked, this, &TfcszForm::editLookupItem);
    connect(estateGrid_, &ui::StripedGrid::rowDoubleClicked, this, &TfcszForm::editEstate);
    connect(buildingGrid_, &ui::StripedGrid::rowDoubleClicked, this, &TfcszForm::editBuilding);
    connect(houseGrid_, &ui::StripedGrid::rowDoubleClicked, this, &TfcszForm::editHouse);
    connect(buildingSearch_, &QLineEdit::returnPressed, this, &TfcszForm::searchBuildings);
    connect(houseSearch_, &QLineEdit::returnPressed, this, &TfcszForm::searchHouses);
    ui::usePreferredInputMethodInTextBoxes(this);
}

// Builds tab 0, with the list names on the left and the chosen list's grid on the right. It needs
// lookupGrid_ to exist and sets tree_, which prepare() uses.
QWidget* TfcszForm::makeLookupTab() {
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(QStringLiteral("参数名称"), page);
    tree_ = new QTreeWidget(group);
    tree_->setObjectName(QStringLiteral("TreeView_cssz"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    // The position of an item in the tree is the kind number passed to showLookupList(), so the
    // order of lookupNames() must agree with the kinds the logic knows.
    for (const QString& name : PropertySetup::lookupNames()) new QTreeWidgetItem(tree_, {name});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(tree_);
    group->setFixedWidth(170);
    // Clicking the item that is already current does not change the current item, so this
    // connection is what reloads the list in that case.
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showLookupList(tree_->indexOfTopLevelItem(item)); });
    // This covers selection by keyboard and from code. The item is null when the selection is
    // cleared, as prepare() does, and that case must be skipped because it has no index.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) showLookupList(tree_->indexOfTopLevelItem(item));
    });

    QList<QPushButton*> buttons;
    auto* buttonRow = new QHBoxLayout;
    for (const QString& caption : {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除")}) {
        auto* b = new QPushButton(caption, page);
        buttons << b;
        buttonRow->addWidget(b);
    }
    buttonRow->addStretch();
    buttons_ << buttons;
    auto* right = new QVBoxLayout;
    right->addLayout(buttonRow);
    right->addWidget(lookupGrid_);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(group);
    layout->addLayout(right, 1);
    return page;
}

// Builds one of the tabs 1 to 3: a button row above the grid. The row holds the main captions,
// then the search label, box and 查询 button if searchBox is given, then the extra captions. With a
// null searchBox, as for estates, the label is not used and no 查询 button appears.
QWidget* TfcszForm::makeListTab(int tab, ui::StripedGrid* grid, const QStringList& captions,
                                const QString& searchLabel, QLineEdit** searchBox, const QStringList& extra) {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout;
    QList<QPushButton*> buttons;
    auto addButton = [&](const QString& caption) {
        auto* b = new QPushButton(caption, page);
        buttons << b;
        row->addWidget(b);
    };
    for (const QString& caption : captions) addButton(caption);
    if (searchBox) {
        row->addSpacing(16);
        row->addWidget(new QLabel(searchLabel, page));
        *searchBox = new QLineEdit(page);
        (*searchBox)->setObjectName(tab == 2 ? QStringLiteral("Edit_lymc") : QStringLiteral("Edit_mph"));
        (*searchBox)->setFixedWidth(140);
        row->addWidget(*searchBox);
        addButton(QStringLiteral("查询"));
    }
    for (const QString& caption : extra) addButton(caption);
    row->addStretch();
    while (buttons_.size() < tab) buttons_ << QList<QPushButton*>();
    // button() finds the list by its index, so it must land at position tab. The loop above fills
    // gaps with empty lists; when tabs are built in the order 0, 1, 2, 3 it adds nothing, for
    // example size 1 already fits tab 1.
    buttons_ << buttons;
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(grid);
    return page;
}

QPushButton* TfcszForm::button(int tab, const QString& caption) const {
    // value() returns an empty list for an index outside buttons_, so an unknown tab gives null
    // just like an unknown caption.
    for (QPushButton* b : buttons_.value(tab))
        if (b->text() == caption) return b;
    return nullptr;
}

void TfcszForm::prepare() {
    logic_.openWindow();
    buildingSearch_->clear();
    houseSearch_->clear();
    // Clearing the current item first makes the next line a real change even if item 0 was still
    // current from the last time the window was open.
    tree_->setCurrentItem(nullptr);
    tree_->setCurrentItem(tree_->topLevelItem(0));
    // Loads list 0 directly, so that the first list is fresh whether or not the selection change
    // has already loaded it.
    showLookupList(0);
    tabs_->setCurrentIndex(0);
}

// QDialog routes accept and reject through done(), so the data is closed however the dialog ends.
// The result of runGuarded() is ignored on purpose of order: the base call must still follow, or
// the window would stay open.
void TfcszForm::done(int result) {
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

// ---------------------------------------------------------------- lookup lists

void TfcszForm::showLookupList(int kind) {
    runGuarded(this, [&] {
        // The logic must learn the kind before anything else, since adding, editing and deleting
        // later ask it for lookupKind() or act on its selected list.
        logic_.selectLookup(kind);
        Dataset* ds = logic_.lookupDataset(kind);
        // Without a dataset for this kind the grid keeps showing the list it had.
        if (!ds) return;
        // The lists share one grid but have their own column names, so the old layout is dropped
        // before the new dataset is set. Hidden columns and widths are then recorded and applied
        // at the end.
        lookupGrid_->clearColumnLayout();
        lookupGrid_->setDataset(ds);
        lookupGrid_->setHiddenColumns({QStringLiteral("编号")});
        // Columns count from 0, so column(1) is the second one; the check keeps a list with a
        // single field from being asked for it.
        if (ds->fieldCount() >= 2) lookupGrid_->setColumnWidthByName(ds->column(1).name, 430);
        lookupGrid_->applyColumnLayout();
    });
}

void TfcszForm::addLookupItem() {
    cssz_->startAdd(logic_.lookupKind());
    ui::execModal(*cssz_);
}

void TfcszForm::editLookupItem() {
    // When startEdit() returns false there is nothing to edit and the dialog is not opened.
    // editEstate() follows the same rule.
    if (!cssz_->startEdit(logic_.lookupKind())) return;
    ui::execModal(*cssz_);
}

void TfcszForm::deleteLookupItem() {
    // Lookup items go straight to the logic, without the prepared outcome and question that the
    // other three deletes use.
    runGuarded(this, [this] { logic_.deleteLookupItem(); });
}

// ---------------------------------------------------------------- estates

void TfcszForm::addEstate() {
    xqxx_->startAdd();
    ui::execModal(*xqxx_);
}

void TfcszForm::editEstate() {
    if (!xqxx_->startEdit()) return;
    ui::execModal(*xqxx_);
}

void TfcszForm::deleteEstate() {
    Outcome prepared;
    if (!runGuarded(this, [&] { prepared = logic_.prepareDeleteEstate(); })) return;
    // The code is read before the question is shown, so the delete uses the row that was current
    // at that moment. An empty list has no current row to read, hence the empty string.
    const QString code = logic_.estates()->recordCount() > 0
                             ? logic_.estates()->field(QStringLiteral("小区编号")).toString()
                             : QString();
    confirmAndRun(this, prepared, [&] { logic_.deleteEstate(code); });
}

// ---------------------------------------------------------------- buildings

void TfcszForm::addBuilding() {
    if (!runGuarded(this, [this] { lyxx_->startAdd(); })) return;
    ui::execModal(*lyxx_);
}

void TfcszForm::editBuilding() {
    // Two results are needed here: runGuarded() tells whether the call went through, ready whether
    // startEdit() found something to edit. The dialog opens only if both hold.
    bool ready = false;
    if (!runGuarded(this, [&] { ready = lyxx_->startEdit(); }) || !ready) return;
    ui::execModal(*lyxx_);
}

void TfcszForm::deleteBuilding() {
    const Outcome prepared = logic_.prepareDeleteBuilding();
    Dataset* ds = logic_.buildings();
    const QString code = ds->recordCount() > 0 ? ds->field(QStringLiteral("楼宇编号")).toString() : QString();
    const QString name = ds->recordCount() > 0 ? ds->field(QStringLiteral("楼宇名称")).toString() : QString();
    // deleteBuilding() returns an outcome of its own, which is shown after the confirmed delete;
    // deleteEstate() in contrast has none displayed. Capturing by reference works because
    // confirmAndRun() calls the lambda before it returns.
    confirmAndRun(this, prepared, [&] { ui::showOutcome(this, logic_.deleteBuilding(code, name)); });
}

void TfcszForm::searchBuildings() {
    runGuarded(this, [this] { logic_.searchBuildings(buildingSearch_->text()); });
}

void TfcszForm::exportBuildings() { exportGridRows(this, *buildingGrid_, QStringLiteral("楼宇信息")); }

// ---------------------------------------------------------------- houses

void TfcszForm::addHouse() {
    if (!runGuarded(this, [this] { fwxx_->startAdd(); })) return;
    ui::execModal(*fwxx_);
}

void TfcszForm::editHouse() {
    bool ready = false;
    if (!runGuarded(this, [&] { ready = fwxx_->startEdit(); }) || !ready) return;
    ui::execModal(*fwxx_);
}

void TfcszForm::deleteHouse() {
    const Outcome prepared = logic_.prepareDeleteHouse();
    Dataset* ds = logic_.houses();
    const QString mph = ds->recordCount() > 0 ? ds->field(QStringLiteral("门牌号")).toString() : QString();
    // Works like the building delete, but the door number alone identifies the house to the logic.
    confirmAndRun(this, prepared, [&] { ui::showOutcome(this, logic_.deleteHouse(mph)); });
}

void TfcszForm::searchHouses() {
    runGuarded(this, [this] { logic_.searchHouses(houseSearch_->text()); });
}

void TfcszForm::exportHouses() { exportGridRows(this, *houseGrid_, QStringLiteral("房屋信息")); }

void TfcszForm::importHouses() {
    // prepare() can decline, in which case the import dialog stays hidden.
    if (drfwxx_->prepare()) ui::execModal(*drfwxx_);
}

void TfcszForm::importOwners() {
    // The question comes before prepare(), so cancelling leaves the owner import dialog untouched.
    if (!ui::askOkCancel(this, import_messages::kOwnerQuestion)) return;
    dryzxx_->prepare();
    ui::execModal(*dryzxx_);
}
