/*
 * Backs two house lists whose rows and filter live in datasets of the shared TzavuriDMForm; the
 * query classes keep no search state of their own. Opening a window clears the filter and reloads,
 * the tree and search methods then filter the loaded rows, and closing clears the filter again
 * before the dataset is closed. The reports are handed that same dataset, so what they show
 * depends on the search made last.
 */
#include "estate/lookup_lists.h"
#include "register/house_queries.h"
#include "estate/house_list_filters.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "register/owner_movein.h"
#include "register/register_datasets.h"
#include "storage/sql_helpers.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"

namespace {

// Each text is both a first drop-down entry and the mark search() compares with to leave a column
// unrestricted, so the choice list and the comparison must share one constant.
const QString kAll = QStringLiteral("所有");
const QString kAllLayouts = QStringLiteral("所有户型");

// Reopens a list with its filter off.
void reopenUnfiltered(Dataset* list) {
    list->clearFilter();
    list->reopen();
}

void closeList(Dataset* list) {
    list->clearFilter();
    list->close();
}

}  // namespace

// ---------------------------------------------------------------- 房产信息表

PropertyQuery::PropertyQuery(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* PropertyQuery::list() const { return ADODS_fcxx(dm_); }

QStringList PropertyQuery::houseStateChoices() { return {kAll, QStringLiteral("空闲"), QStringLiteral("已售")}; }

QStringList PropertyQuery::layoutChoices() const {
    QStringList choices{kAllLayouts};
    choices << lookup_lists::houseLayouts(dm_.mainADOC);
    return choices;
}

void PropertyQuery::openWindow() { reopenUnfiltered(list()); }

void PropertyQuery::closeWindow() { closeList(list()); }

void PropertyQuery::filterByTreeNode(const QString& nodeText, bool isRoot) {
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

void PropertyQuery::filterByChoices(const QString& houseState, const QString& layout) {
    search(houseState, layout, {});
}

void PropertyQuery::search(const QString& houseState, const QString& layout, const QString& houseNumber) {
    HouseListConditions c;
    // A drop-down on its first entry becomes an empty value, which leaves its column out: 所有, 三室两厅
    // and 01-1 ask for that layout with a 门牌号 containing 01-1, whatever the state.
    c.equal = {{QStringLiteral("房屋状态"), houseState == kAll ? QString() : houseState},
               {QStringLiteral("户型"), layout == kAllLayouts ? QString() : layout}};
    c.containing = {{QStringLiteral("门牌号"), houseNumber}};
    applyHouseListConditions(*list(), c);
}

void PropertyQuery::fillReport(report::ReportForm& form) const {
    const Dataset* ds = list();
    form.setDataset(ds);
    form.setCaptionValue(QStringLiteral("报表日期："), todayText());
    form.setCaptionValue(QStringLiteral("操作员："), currentOperator());
    form.setRecordCount(ds->recordCount());
}

// ---------------------------------------------------------------- 业主信息查询

OwnerQuery::OwnerQuery(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* OwnerQuery::list() const { return ADODS_yzxx1(dm_); }

void OwnerQuery::openWindow() { reopenUnfiltered(list()); }

void OwnerQuery::closeWindow() { closeList(list()); }

void OwnerQuery::filterByTreeNode(const QString& nodeText, bool isRoot) {
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

void OwnerQuery::search(const QString& text) {
    Dataset* ds = list();
    // Cleared before the check, so even a closed list loses its old filter, and a new search
    // starts from all loaded rows.
    ds->clearFilter();
    if (!ds->isOpen()) return;
    ds->setFilter(text.trimmed(), {QStringLiteral("门牌号"), QStringLiteral("业主名称"), QStringLiteral("电话"),
                                   QStringLiteral("手机")});
}

void OwnerQuery::fillReport(report::ReportForm& form) const { fillOwnerListReport(form, *list()); }
