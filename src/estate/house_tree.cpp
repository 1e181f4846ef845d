/*
 * Builds the estate trees as plain structures by walking estates, then the buildings of each
 * estate, and for the owned tree the houses of each building. The lists come from datasets shared
 * through the data module, so each is closed, given its parameters, opened, copied out and closed
 * again. Copying first means no estate or building dataset is still open while the nested reads
 * run.
 */
#include "estate/house_tree.h"

#include "estate/estate_datasets.h"
#include "storage/dataset.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

namespace {

struct CodeName {
    QString code, name;
};

// Columns are taken by position: the dataset must deliver the code first and the name second.
std::vector<CodeName> readCodeNames(Dataset& ds) {
    std::vector<CodeName> out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out.push_back({ds.value(r, 0).toString(), ds.value(r, 1).toString()});
    return out;
}

std::vector<CodeName> estatesOf(TzavuriDMForm& dm) {
    Dataset& ds = *ADODS_xqmc(dm);
    ds.close();
    ds.open();
    std::vector<CodeName> out = readCodeNames(ds);
    ds.close();
    return out;
}

// The dataset may still be open from another user, so it is closed before the parameter is set;
// the new estate code takes effect on opening.
std::vector<CodeName> buildingsOf(TzavuriDMForm& dm, const QString& estateCode) {
    Dataset& ds = *ADOQ_lyxxxqbh(dm);
    ds.close();
    ds.setParam(QStringLiteral("xqbh"), estateCode);
    ds.open();
    std::vector<CodeName> out = readCodeNames(ds);
    ds.close();
    return out;
}

}  // namespace

std::vector<TreeEstate> loadOwnedHouseTree(TzavuriDMForm& dm) {
    std::vector<TreeEstate> tree;
    // One statement is reused for all buildings. The test <>'' also drops houses whose owner is
    // null, since that comparison is not true for null.
    Statement count(dm.mainADOC,
                    QStringLiteral("select count([门牌号]) from [房屋信息] where [小区编号]=:xqbh and "
                                   "[楼宇编号]=:lybh and [业主名称]<>''"));
    for (const CodeName& e : estatesOf(dm)) {
        TreeEstate estate{e.code, e.name, {}};
        for (const CodeName& b : buildingsOf(dm, e.code)) {
            count.reset();
            count.bind(QStringLiteral("xqbh"), e.code);
            count.bind(QStringLiteral("lybh"), b.code);
            // A building with 12 houses and no owner counts 0 and is left out, while its estate is
            // still listed, possibly with no buildings.
            if (count.scalar().toLongLong() <= 0) continue;
            Dataset& houses = *ADOQ_lyfw(dm);
            houses.close();
            houses.setParam(QStringLiteral("xqbh"), e.code);
            houses.setParam(QStringLiteral("lybh"), b.code);
            houses.open();
            TreeBuilding building{b.code, b.name, {}};
            for (int r = 0; r < houses.recordCount(); ++r) building.houses << houses.value(r, 0).toString();
            houses.close();
            estate.buildings.push_back(std::move(building));
        }
        tree.push_back(std::move(estate));
    }
    return tree;
}

std::vector<TreeEstate> loadEstateBuildingTree(TzavuriDMForm& dm) {
    std::vector<TreeEstate> tree;
    for (const CodeName& e : estatesOf(dm)) {
        TreeEstate estate{e.code, e.name, {}};
        for (const CodeName& b : buildingsOf(dm, e.code)) estate.buildings.push_back({b.code, b.name, {}});
        tree.push_back(std::move(estate));
    }
    return tree;
}
