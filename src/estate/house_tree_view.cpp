/*
 * Turns the estate structures into tree items and turns a clicked item back into a HouseTreeNode.
 * Each item carries its level and the codes and names of its ancestors in custom data roles, so
 * houseTreeNode reads one item without climbing to its parents. The fill functions clear the tree
 * first, which deletes the old items, so item pointers kept from before a refill must not be used.
 */
#include "estate/house_tree_view.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// The roles run from Qt::UserRole + 1 to Qt::UserRole + 5, clear of the roles Qt uses itself.
// Writers and houseTreeNode must use the same ones.
enum Role { kLevel = Qt::UserRole + 1, kEstateCode, kEstateName, kBuildingCode, kBuildingName };

QTreeWidgetItem* estateItem(const TreeEstate& e) {
    auto* item = new QTreeWidgetItem(QStringList{e.name});
    item->setData(0, kLevel, 0);
    item->setData(0, kEstateCode, e.code);
    item->setData(0, kEstateName, e.name);
    return item;
}

QTreeWidgetItem* buildingItem(const TreeEstate& e, const TreeBuilding& b) {
    auto* item = new QTreeWidgetItem(QStringList{b.name});
    item->setData(0, kLevel, 1);
    item->setData(0, kEstateCode, e.code);
    item->setData(0, kEstateName, e.name);
    item->setData(0, kBuildingCode, b.code);
    item->setData(0, kBuildingName, b.name);
    return item;
}

// Starts as a building item to inherit the estate and building data, then replaces text and level.
// The house number is kept only as the item's text, which houseTreeNode reads back, so the text
// must stay the bare number.
QTreeWidgetItem* houseItem(const TreeEstate& e, const TreeBuilding& b, const QString& house) {
    QTreeWidgetItem* item = buildingItem(e, b);
    item->setText(0, house);
    item->setData(0, kLevel, 2);
    return item;
}

void prepare(QTreeWidget* tree) {
    tree->clear();
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Expansion is left to toggleTreeBranch; otherwise a double click would also open or close the
    // branch by itself.
    tree->setExpandsOnDoubleClick(false);
}

}  // namespace

void fillOwnedHouseTree(QTreeWidget* tree, const std::vector<TreeEstate>& estates) {
    prepare(tree);
    QTreeWidgetItem* firstWithBuilding = nullptr;
    for (const TreeEstate& e : estates) {
        QTreeWidgetItem* ei = estateItem(e);
        for (const TreeBuilding& b : e.buildings) {
            QTreeWidgetItem* bi = buildingItem(e, b);
            for (const QString& h : b.houses) bi->addChild(houseItem(e, b, h));
            ei->addChild(bi);
        }
        tree->addTopLevelItem(ei);
        if (!firstWithBuilding && ei->childCount() > 0) firstWithBuilding = ei;
    }
    // Expanding waits until the item is in the tree, because setExpanded has no effect on an item
    // without a view.
    if (firstWithBuilding) firstWithBuilding->setExpanded(true);
}

void fillEstateBuildingTree(QTreeWidget* tree, const std::vector<TreeEstate>& estates, AllEstatesNode all) {
    prepare(tree);
    auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("所有小区")});
    // The level must be stored explicitly: a missing value would read back as 0, which means an
    // estate.
    root->setData(0, kLevel, -1);
    tree->addTopLevelItem(root);
    for (const TreeEstate& e : estates) {
        QTreeWidgetItem* ei = estateItem(e);
        for (const TreeBuilding& b : e.buildings) ei->addChild(buildingItem(e, b));
        if (all == AllEstatesNode::Root) root->addChild(ei);
        else tree->addTopLevelItem(ei);
    }
    if (all == AllEstatesNode::Root) root->setExpanded(true);
}

HouseTreeNode houseTreeNode(const QTreeWidgetItem* item) {
    HouseTreeNode node;
    if (!item) return node;
    node.level = item->data(0, kLevel).toInt();
    node.estateCode = item->data(0, kEstateCode).toString();
    node.estateName = item->data(0, kEstateName).toString();
    node.buildingCode = item->data(0, kBuildingCode).toString();
    node.buildingName = item->data(0, kBuildingName).toString();
    if (node.level == 2) node.houseNumber = item->text(0);
    return node;
}

// Keeps at most one branch open among siblings. With estates A, B and C and A open, a click on B
// collapses A and C, then expands B; a second click just collapses B. Top-level items have no
// parent, so their siblings come from the tree itself.
void toggleTreeBranch(QTreeWidgetItem* item) {
    if (!item || item->childCount() == 0) return;
    if (item->isExpanded()) {
        item->setExpanded(false);
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* tree = item->treeWidget();
    const int n = parent ? parent->childCount() : (tree ? tree->topLevelItemCount() : 0);
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        if (sibling != item) sibling->setExpanded(false);
    }
    item->setExpanded(true);
}
