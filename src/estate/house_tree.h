#pragma once
// The trees of estates, buildings and houses that the fee-setup, initial-reading and
// common-meter windows show, read from the register.
#include <QString>
#include <QStringList>

#include <vector>

class TzavuriDMForm;

struct TreeBuilding {
    QString code;   // 楼宇编号
    QString name;   // 楼宇名称
    QStringList houses;  // 门牌号, in order
};

struct TreeEstate {
    QString code;  // 小区编号
    QString name;  // 小区名称
    std::vector<TreeBuilding> buildings;
};

// Every estate; under it the buildings that have at least one house with an owner; under each
// building those houses by 门牌号.
std::vector<TreeEstate> loadOwnedHouseTree(TzavuriDMForm& dm);

// Every estate with all its buildings (no houses).
std::vector<TreeEstate> loadEstateBuildingTree(TzavuriDMForm& dm);

// What a clicked node of such a tree stands for. Levels: 0 estate, 1 building, 2 house; -1 for
// the root "所有小区" of the estate-and-building tree.
struct HouseTreeNode {
    int level = -1;
    QString estateCode, estateName;
    QString buildingCode, buildingName;
    QString houseNumber;
};
