#include "billing/reading_import.h"

#include "common/decimal_text.h"
#include "common/money.h"
#include "storage/dataset.h"

namespace reading_import {

namespace {

int columnOf(const QStringList& header, const QString& caption) {
    for (int c = 0; c < header.size(); ++c)
        if (header[c].trimmed() == caption) return c;
    return -1;
}

QString cellOf(const QStringList& row, int column) { return column >= 0 && column < row.size() ? row[column].trimmed() : QString(); }

}  // namespace

Found match(const SheetRows& rows, const Dataset& work) {
    Found found;
    if (rows.empty()) return found;
    const QStringList& header = rows.front();
    const int houseCol = columnOf(header, QStringLiteral("门牌号"));
    const int meterCol = columnOf(header, QStringLiteral("表编号"));
    const int readingCol = columnOf(header, QStringLiteral("本次读数"));
    if (houseCol < 0 || readingCol < 0) {
        found.problems.push_back({1, {}, QStringLiteral("第一行没有“门牌号”和“本次读数”两栏的标题")});
        return found;
    }
    std::vector<bool> taken(size_t(work.recordCount()), false);
    for (int r = 1; r < int(rows.size()); ++r) {
        const QString house = cellOf(rows[size_t(r)], houseCol);
        const QString meter = cellOf(rows[size_t(r)], meterCol);
        const QString text = cellOf(rows[size_t(r)], readingCol);
        if (house.isEmpty() && text.isEmpty()) continue;  // a blank line
        const int sheetRow = r + 1;
        int at = -1, matches = 0;
        for (int i = 0; i < work.recordCount(); ++i) {
            if (work.value(i, QStringLiteral("门牌号")).toString() != house) continue;
            if (!meter.isEmpty() && work.value(i, QStringLiteral("表编号")).toString() != meter) continue;
            ++matches;
            if (at < 0) at = i;
        }
        if (at < 0) {
            found.problems.push_back({sheetRow, house, QStringLiteral("本批没有这户（或这个表编号）")});
            continue;
        }
        if (matches > 1) {
            found.problems.push_back({sheetRow, house, QStringLiteral("这户本批有几个表，请填写表编号")});
            continue;
        }
        if (text.isEmpty()) continue;  // not read: left as it is
        const std::optional<double> value = parseDecimalText(text);
        if (!value || *value < 0) {
            found.problems.push_back({sheetRow, house, QStringLiteral("本次读数“%1”不是数字").arg(text)});
            continue;
        }
        if (taken[size_t(at)]) {
            found.problems.push_back({sheetRow, house, QStringLiteral("这户在表中出现了不止一次，只取第一次的读数")});
            continue;
        }
        taken[size_t(at)] = true;
        found.readings.push_back({sheetRow, at, house, work.value(at, QStringLiteral("表编号")).toString(), formatFixed(*value, 2)});
    }
    return found;
}

QString question(const Found& found) {
    QString text = QStringLiteral("从表格中读到 %1 户的本次读数。").arg(found.readings.size());
    if (!found.problems.empty()) {
        text += QStringLiteral("\n\n下列 %1 行有问题：").arg(found.problems.size());
        constexpr size_t kListed = 20;
        for (size_t i = 0; i < found.problems.size() && i < kListed; ++i) {
            const Problem& p = found.problems[i];
            text += QStringLiteral("\n第 %1 行 %2：%3").arg(p.sheetRow).arg(p.house, p.reason);
        }
        if (found.problems.size() > kListed) text += QStringLiteral("\n……");
    }
    text += found.readings.empty() ? QStringLiteral("\n\n没有可以填入的读数。")
                                   : QStringLiteral("\n\n把这些读数填入“本次读数”吗？（保存前仍可修改）");
    return text;
}

}  // namespace reading_import
