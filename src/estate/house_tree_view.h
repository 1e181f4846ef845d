#pragma once
// Filling a QTreeWidget with the register trees of house_tree.h and reading a clicked node back.
#include "estate/house_tree.h"

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Estates at the top level, their buildings, their houses; the estate of the first listed
// building is expanded.
void fillOwnedHouseTree(QTreeWidget* tree, const std::vector<TreeEstate>& estates);

// Where the node "所有小区" of an estate-and-building tree stands: the expanded root with every
// estate under it, or at the top level before the estates (the payment notices' tree).
enum class AllEstatesNode { Root, Beside };

// "所有小区" and every estate with its buildings.
void fillEstateBuildingTree(QTreeWidget* tree, const std::vector<TreeEstate>& estates,
                            AllEstatesNode all = AllEstatesNode::Root);

// The node an item stands for; level -1 for the root or no item.
HouseTreeNode houseTreeNode(const QTreeWidgetItem* item);

// A click on a node with children: an expanded node collapses; a collapsed one first collapses
// its siblings, then expands.
void toggleTreeBranch(QTreeWidgetItem* item);
