#include "register/house_queries.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/text_match.h"
#include "register/owner_movein.h"
#include "register/register_sql.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"

namespace {

const QString kAll = QStringLiteral("所有");
const QString kAllLayouts = QStringLiteral("所有户型");

int requireField(const Dataset& list, const QString& name) {
    const int col = list.fieldIndex(name);
    if (col < 0) throw AppError(QStringLiteral("列表中没有字段“%1”").arg(name));
    return col;
}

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

void filterByEstateOrBuilding(Dataset& list, const QString& nodeText, bool isRoot) {
    list.clearFilter();
    if (isRoot || !list.isOpen()) return;
    const int estate = requireField(list, QStringLiteral("小区名称"));
    const int building = requireField(list, QStringLiteral("楼宇名称"));
    list.setFilter([estate, building, nodeText](const Dataset&, const Dataset::Row& row) {
        return row.at(estate).toString() == nodeText || row.at(building).toString() == nodeText;
    });
}

void applyHouseListConditions(Dataset& list, const HouseListConditions& conditions) {
    list.clearFilter();
    if (!list.isOpen()) return;
    std::vector<std::pair<int, QString>> equal, containing;
    for (const auto& [field, value] : conditions.equal)
        if (!value.isEmpty()) equal.emplace_back(requireField(list, field), value);
    for (const auto& [field, value] : conditions.containing) {
        const QString text = value.trimmed();
        if (!text.isEmpty()) containing.emplace_back(requireField(list, field), text);
    }
    if (equal.empty() && containing.empty()) return;
    list.setFilter([equal, containing](const Dataset&, const Dataset::Row& row) {
        for (const auto& [col, value] : equal)
            if (row.at(col).toString() != value) return false;
        for (const auto& [col, text] : containing)
            if (!containsTypedText(row.at(col).toString(), text)) return false;
        return true;
    });
}

// ---------------------------------------------------------------- 房产信息表

PropertyQuery::PropertyQuery(TzavuriDMForm& dm) : dm_(dm) {}

Dataset* PropertyQuery::list() const { return dm_.ADODS_fcxx; }

QStringList PropertyQuery::houseStateChoices() { return {kAll, QStringLiteral("空闲"), QStringLiteral("已售")}; }

QStringList PropertyQuery::layoutChoices() const {
    QStringList choices{kAllLayouts};
    choices << readTexts(dm_.mainADOC, QStringLiteral("select [房屋户型] from [房屋户型] order by [编号]"));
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

Dataset* OwnerQuery::list() const { return dm_.ADODS_yzxx1; }

void OwnerQuery::openWindow() { reopenUnfiltered(list()); }

void OwnerQuery::closeWindow() { closeList(list()); }

void OwnerQuery::filterByTreeNode(const QString& nodeText, bool isRoot) {
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

void OwnerQuery::search(const QString& text) {
    Dataset* ds = list();
    ds->clearFilter();
    if (!ds->isOpen()) return;
    ds->setFilter(text.trimmed(), {QStringLiteral("门牌号"), QStringLiteral("业主名称"), QStringLiteral("电话"),
                                   QStringLiteral("手机")});
}

void OwnerQuery::fillReport(report::ReportForm& form) const { fillOwnerListReport(form, *list()); }
