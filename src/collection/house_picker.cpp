/*
 * Narrows one dataset of houses, by estate and building or by a search text, and reads the chosen
 * house from its current row. The picker holds no state of its own: the filter and the current row
 * live in the dataset that the data module hands out. A search drops an earlier estate or building
 * filter before it sets its own. currentHouse() has an answer only while the dataset is open and
 * shows at least one row.
 */
#include "collection/house_picker.h"

#include "collection/collection_datasets.h"
#include "estate/estate_lookups.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

namespace {
const QString kEstate = QStringLiteral("所属小区");
const QString kBuilding = QStringLiteral("所属楼宇");
const QString kHouse = QStringLiteral("门牌号");
const QString kOwner = QStringLiteral("业主姓名");
}  // namespace

HousePicker::HousePicker(TzavuriDMForm& dm) : dm_(dm) {}

QString HousePicker::allEstates() { return QStringLiteral("所有小区"); }
QString HousePicker::allBuildings() { return QStringLiteral("所有楼宇"); }

Dataset* HousePicker::houses() const { return ADODS_fwzh(dm_); }

QStringList HousePicker::estateChoices() {
    return QStringList{allEstates()} + estate_lookups::estateNames(dm_.mainADOC);
}

QStringList HousePicker::allBuildingChoices() {
    return QStringList{allBuildings()} + estate_lookups::buildingNames(dm_.mainADOC);
}

QStringList HousePicker::buildingChoices(const QString& estate) {
    if (estate == allEstates()) return allBuildingChoices();
    QStringList out{allBuildings()};
    const std::optional<QString> code = estate_lookups::estateCode(dm_.mainADOC, estate);
    // An estate name without a code still gives a usable list that holds just 所有楼宇.
    if (!code) return out;
    return out + estate_lookups::buildingNamesOf(dm_.mainADOC, *code);
}

void HousePicker::open() {
    Dataset* ds = houses();
    ds->close();
    ds->clearFilter();
    ds->open();
}

// Clearing the filter as well keeps the data module's dataset from staying narrowed for its next
// use.
void HousePicker::close() {
    houses()->clearFilter();
    houses()->close();
}

QStringList HousePicker::estateChanged(const QString& estate) {
    // The building goes back to 所有楼宇, since the one chosen before may belong to another estate.
    buildingChanged(estate, allBuildings());
    return buildingChoices(estate);
}

void HousePicker::buildingChanged(const QString& estate, const QString& building) {
    Dataset* ds = houses();
    const bool byEstate = estate != allEstates() && !estate.isEmpty();
    const bool byBuilding = building != allBuildings() && !building.isEmpty();
    if (!byEstate && !byBuilding) {
        ds->clearFilter();
        return;
    }
    // Captured by copy, because the filter runs on rows after the references passed in may be
    // gone.
    ds->setFilter([=](const Dataset& d, const Dataset::Row& row) {
        if (byEstate && row.value(d.fieldIndex(kEstate)).toString() != estate) return false;
        if (byBuilding && row.value(d.fieldIndex(kBuilding)).toString() != building) return false;
        return true;
    });
}

void HousePicker::search(const QString& text) {
    Dataset* ds = houses();
    ds->clearFilter();
    const QString t = text.trimmed();
    if (!t.isEmpty()) ds->setFilter(t, {kHouse, kOwner});
}

bool HousePicker::currentHouse(QString* houseNumber, QString* ownerName) const {
    Dataset* ds = houses();
    // On false neither output text is touched.
    if (!ds->isOpen() || ds->recordCount() == 0) return false;
    *houseNumber = ds->field(kHouse).toString();
    *ownerName = ds->field(kOwner).toString();
    return true;
}
