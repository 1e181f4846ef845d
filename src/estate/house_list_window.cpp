/*
 * Builds a list window from a HouseListSetup: an estate tree, a bar of choices, text boxes and
 * buttons, and a read-only grid. The window holds the controls, while the setup's functions open,
 * filter, search and close the list. prepare() must run before the window is shown, as it fills
 * the tree and opens the list; done() closes the list again. User actions collect the current
 * texts and pass them to the setup through runGuarded().
 */
#include "estate/house_list_window.h"

#include "estate/house_tree.h"
#include "estate/house_tree_view.h"
#include "ui/form_support.h"
#include "ui/input_methods.h"
#include "ui/list_export.h"
#include "ui/query_window.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <utility>

HouseListWindow::HouseListWindow(TzavuriDMForm& dm, HouseListSetup setup, QWidget* parent)
    : QDialog(parent), dm_(dm), setup_(std::move(setup)) {
    setObjectName(setup_.objectName);
    setWindowTitle(setup_.caption);
    resize(setup_.size);

    QGroupBox* group = makeEstateTreeGroup(this, &tree_);

    auto* bar = new QHBoxLayout;
    for (const HouseListSetup::Choice& c : setup_.choices) {
        auto* list = new QComboBox(this);
        list->setObjectName(c.objectName);
        // The entries go in before the signal is connected, so this first fill does not start a
        // filter.
        list->addItems(c.entries);
        list->setMinimumWidth(c.minimumWidth);
        bar->addWidget(new QLabel(c.caption, this));
        bar->addWidget(list);
        choices_ << list;
        connect(list, &QComboBox::currentIndexChanged, this, &HouseListWindow::choicesChanged);
    }
    for (const HouseListSetup::Box& b : setup_.boxes) {
        auto* box = new QLineEdit(this);
        box->setObjectName(b.objectName);
        box->setFixedWidth(b.width);
        bar->addWidget(new QLabel(b.caption, this));
        bar->addWidget(box);
        boxes_ << box;
        connect(box, &QLineEdit::returnPressed, this, &HouseListWindow::search);
    }
    QStringList captions;
    for (const HouseListSetup::Action& a : setup_.actions) captions << a.caption;
    addButtons(this, bar, captions, &buttons_);
    // Buttons are matched to actions by position, so both must stay in the same order. Each
    // connection keeps its own copy of the action's function.
    for (int i = 0; i < buttons_.size(); ++i)
        connect(buttons_[i], &QPushButton::clicked, this, [run = setup_.actions[std::size_t(i)].run] { run(); });
    bar->addStretch();

    grid_ = ui::makeReadOnlyGrid(this, setup_.gridName, setup_.list);
    if (setup_.layOutColumns) setup_.layOutColumns(*grid_);
    if (setup_.vacantInBlue) tintVacantRows(grid_);
    // The handler is optional and is tested here once; without it a double click is not connected
    // at all.
    if (setup_.rowDoubleClicked)
        connect(grid_, &ui::StripedGrid::rowDoubleClicked, this, [this] { setup_.rowDoubleClicked(); });

    layOutTreeAndList(this, group, bar, grid_);
    connect(tree_, &QTreeWidget::itemClicked, this, &HouseListWindow::treeClicked);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* HouseListWindow::button(const QString& caption) const { return findButton(buttons_, caption); }

void HouseListWindow::prepare() {
    fillEstateBuildingTree(tree_, loadEstateBuildingTree(dm_));
    for (std::size_t i = 0; i < setup_.choices.size(); ++i) {
        // The constructor appended one combo box for each choice in order, so the same index
        // serves both lists.
        QComboBox* list = choices_[int(i)];
        // Clearing, refilling and selecting would each be able to fire choicesChanged(), which
        // would filter the list before setup_.open() has run.
        const QSignalBlocker quiet(list);
        if (setup_.choices[i].refilled) {
            list->clear();
            list->addItems(setup_.choices[i].refilled());
        }
        list->setCurrentIndex(0);
    }
    for (QLineEdit* box : boxes_) box->clear();
    // Comes last, so the list opens with the choices back at their first entry and the boxes
    // empty.
    setup_.open();
}

// Accepting and rejecting the dialog both pass through here, so the list is closed either way. The
// result of runGuarded() is ignored: a failure while closing the list does not keep the window
// open.
void HouseListWindow::done(int result) {
    runGuarded(this, [this] { setup_.close(); });
    QDialog::done(result);
}

QStringList HouseListWindow::choiceTexts() const {
    QStringList texts;
    for (const QComboBox* list : choices_) texts << list->currentText();
    return texts;
}

void HouseListWindow::treeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    // A node without a parent counts as the root, whatever its text says.
    runGuarded(this, [&] { setup_.filterByTreeNode(item->text(0), item->parent() == nullptr); });
}

void HouseListWindow::choicesChanged() {
    runGuarded(this, [this] { setup_.filterByChoices(choiceTexts()); });
}

// Runs on Enter in any of the boxes and passes the choices along with the box texts, both in the
// order of the setup, so the search can combine them.
void HouseListWindow::search() {
    QStringList texts;
    for (const QLineEdit* box : boxes_) texts << box->text();
    runGuarded(this, [&] { setup_.search(choiceTexts(), texts); });
}

void HouseListWindow::exportList() { exportGridRows(this, *grid_, setup_.exportName); }
