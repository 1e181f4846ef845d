#pragma once
// Filters over a loaded list of houses, shared by the windows that list houses by estate and
// building (register, notices, sales, SMS).
#include <QString>

#include <utility>
#include <vector>

class Dataset;

// Tree click on an estate-and-building tree: the filter goes off; the root shows every row,
// another node keeps the rows whose 小区名称 or 楼宇名称 equals its text.
void filterByEstateOrBuilding(Dataset& list, const QString& nodeText, bool isRoot);

// Conditions on a house list, all of them together: a field equal to a text, a field containing
// a text (literal substring; the text is trimmed first). Empty texts are no condition.
struct HouseListConditions {
    std::vector<std::pair<QString, QString>> equal;
    std::vector<std::pair<QString, QString>> containing;
};
// Switches the filter off, then keeps the rows that meet every condition.
void applyHouseListConditions(Dataset& list, const HouseListConditions& conditions);
