/*
 * Narrows an open house list in memory by installing a row predicate on its dataset. Field names
 * are resolved to column numbers once, before the predicate is built, so testing a row needs no
 * name lookup. Each call replaces the previous filter; conditions do not add up across calls.
 */
#include "estate/house_list_filters.h"

#include "common/text_match.h"
#include "storage/dataset.h"
#include "storage/errors.h"

namespace {

// Throws for an unknown field, since a negative index must not reach the row access in the
// predicates.
int requireField(const Dataset& list, const QString& name) {
    const int col = list.fieldIndex(name);
    if (col < 0) throw AppError(QStringLiteral("列表中没有字段“%1”").arg(name));
    return col;
}

}  // namespace

void filterByEstateOrBuilding(Dataset& list, const QString& nodeText, bool isRoot) {
    list.clearFilter();
    if (isRoot || !list.isOpen()) return;
    const int estate = requireField(list, QStringLiteral("小区名称"));
    const int building = requireField(list, QStringLiteral("楼宇名称"));
    // The captures are copies because the dataset keeps the predicate after this function has
    // returned.
    list.setFilter([estate, building, nodeText](const Dataset&, const Dataset::Row& row) {
        return row.at(estate).toString() == nodeText || row.at(building).toString() == nodeText;
    });
}

void applyHouseListConditions(Dataset& list, const HouseListConditions& conditions) {
    list.clearFilter();
    if (!list.isOpen()) return;
    std::vector<std::pair<int, QString>> equal, containing;
    // Exact values are compared untrimmed. An empty value is skipped before its field is looked
    // up, so an unused condition may name a field the list lacks.
    for (const auto& [field, value] : conditions.equal)
        if (!value.isEmpty()) equal.emplace_back(requireField(list, field), value);
    for (const auto& [field, value] : conditions.containing) {
        const QString text = value.trimmed();
        if (!text.isEmpty()) containing.emplace_back(requireField(list, field), text);
    }
    // With no condition left the list stays unfiltered, as cleared above.
    if (equal.empty() && containing.empty()) return;
    list.setFilter([equal, containing](const Dataset&, const Dataset::Row& row) {
        for (const auto& [col, value] : equal)
            if (row.at(col).toString() != value) return false;
        for (const auto& [col, text] : containing)
            if (!containsTypedText(row.at(col).toString(), text)) return false;
        return true;
    });
}

