/*
 * Free functions that a list window calls while it builds itself: the tree group, a row of
 * buttons, the tint for vacant rows, and last the layout that joins the parts. They keep no state;
 * what they create is owned by the parent widget or grid passed in.
 */
#include "ui/query_window.h"

#include "ui/tinted_delegate.h"
#include "storage/dataset.h"
#include "ui/toolbar_button.h"
#include "ui/striped_grid.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

QGroupBox* makeEstateTreeGroup(QWidget* parent, QTreeWidget** tree) {
    auto* group = new QGroupBox(QStringLiteral("楼宇名称"), parent);
    auto* t = new QTreeWidget(group);
    t->setObjectName(QStringLiteral("TreeView_lymc"));
    t->setHeaderHidden(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(t);
    group->setFixedWidth(190);
    *tree = t;
    return group;
}

void addButtons(QWidget* parent, QBoxLayout* layout, const QStringList& captions, QList<QPushButton*>* buttons) {
    // The list is appended to, not cleared, so several calls can fill one list.
    for (const QString& caption : captions) {
        auto* b = ui::makeToolbarButton(caption, parent);
        *buttons << b;
        layout->addWidget(b);
    }
}

// The caption must match exactly; of two equal ones the first wins.
QPushButton* findButton(const QList<QPushButton*>& buttons, const QString& caption) {
    for (QPushButton* b : buttons)
        if (b->text() == caption) return b;
    return nullptr;
}


void tintVacantRows(ui::StripedGrid* grid) {
    // This replaces the grid's delegate, so a text colour set on the earlier one no longer
    // applies.
    auto* delegate = new TintedStripedDelegate(grid);
    delegate->setTextColour([grid](const QModelIndex& index) -> std::optional<QColor> {
        // The dataset is fetched at each call, so a later setDataset on the grid is followed.
        const Dataset* ds = grid->dataset();
        if (!ds || !ds->isOpen() || index.row() >= ds->recordCount()) return std::nullopt;
        if (ds->value(index.row(), QStringLiteral("房屋状态")).toString() == QStringLiteral("空闲"))
            return QColor(Qt::blue);
        return std::nullopt;
    });
    grid->setItemDelegate(delegate);
}

void layOutTreeAndList(QDialog* dialog, QGroupBox* treeGroup, QLayout* searchBar, QWidget* grid) {
    auto* right = new QVBoxLayout;
    right->addLayout(searchBar);
    right->addWidget(grid);
    auto* layout = new QHBoxLayout(dialog);
    layout->addWidget(treeGroup);
    layout->addLayout(right, 1);
}
