/*
 * Matches the lines of a sheet to the rows of a metered batch by house number and, where given,
 * meter number. match() finds the header, then turns each line below it into a reading, a problem
 * or nothing; it leaves the batch itself unchanged. question() words the result for the operator,
 * who decides whether the readings are filled in.
 */
#include "billing/reading_import.h"

#include "common/decimal_text.h"
#include "common/money.h"
#include "sheets/list_header.h"
#include "storage/dataset.h"

#include <algorithm>

namespace reading_import {

namespace {

// Columns count from 1, and 0 means the header lacks the column; a sheet without meter numbers
// thus reads as one where they are all blank.
QString cellOf(const XlsSheet& sheet, int row, int column) {
    return column > 0 ? sheet.cell(row, column).text().trimmed() : QString();
}

// The texts as a sheet, so the header is found as in every imported list.
XlsSheet sheetOf(const SheetRows& rows) {
    XlsSheet sheet;
    for (const QStringList& texts : rows) {
        QList<XlsCell> cells;
        for (const QString& text : texts) {
            XlsCell cell;
            if (!text.trimmed().isEmpty()) {
                cell.kind = XlsCell::Kind::Text;
                cell.value = text;
            }
            // Blank cells are added too, or later cells would shift left under the wrong caption.
            cells << cell;
        }
        sheet.rows << cells;
    }
    return sheet;
}

// The order matters: match() takes the first entry as the house column and the second as the
// reading column.
const QList<ListColumn>& neededColumns() {
    static const QList<ListColumn> columns{
        houseNumberColumn(),
        {QStringLiteral("本次读数"),
         {QStringLiteral("本月读数"), QStringLiteral("本期读数"), QStringLiteral("本次表读数"), QStringLiteral("读数")}}};
    return columns;
}

// 表编号 is used when the header has it (a house with several meters).
int meterColumn(const XlsSheet& sheet, int headerRow) {
    const QStringList names{comparableCaption(QStringLiteral("表编号")), comparableCaption(QStringLiteral("表号"))};
    // headerRow counts from 1, while the list of rows counts from 0.
    const int columns = int(sheet.rows.at(headerRow - 1).size());
    for (int col = 1; col <= columns; ++col)
        if (names.contains(comparableCaption(sheet.cell(headerRow, col).text()))) return col;
    return 0;
}

}  // namespace

Found match(const SheetRows& rows, const Dataset& work) {
    Found found;
    if (rows.empty()) return found;
    const XlsSheet sheet = sheetOf(rows);
    const ListHeader header = findListHeader(sheet, neededColumns());
    if (!header.ok) {
        // The row is raised to at least 1, so the problem always names a real line.
        found.problems.push_back({std::max(header.row, 1), {}, header.error});
        return found;
    }
    const int houseCol = header.columns.at(0), readingCol = header.columns.at(1);
    const int meterCol = meterColumn(sheet, header.row);
    // One flag for each batch row, set once a reading has been found for it.
    std::vector<bool> taken(size_t(work.recordCount()), false);
    for (int sheetRow = header.row + 1; sheetRow <= sheet.rowCount(); ++sheetRow) {
        const QString house = cellOf(sheet, sheetRow, houseCol);
        const QString meter = cellOf(sheet, sheetRow, meterCol);
        const QString text = cellOf(sheet, sheetRow, readingCol);
        if (house.isEmpty() && text.isEmpty()) continue;  // a blank line
        int at = -1, matches = 0;
        for (int i = 0; i < work.recordCount(); ++i) {
            if (work.value(i, QStringLiteral("门牌号")).toString() != house) continue;
            // A blank meter number does not narrow the search, so every meter of the house is
            // counted.
            if (!meter.isEmpty() && work.value(i, QStringLiteral("表编号")).toString() != meter) continue;
            ++matches;
            if (at < 0) at = i;
        }
        if (at < 0) {
            found.problems.push_back({sheetRow, house, QStringLiteral("本批没有这户（或这个表编号）")});
            continue;
        }
        // If house 101 has meters A and B, a line without a meter number gives 2 matches and is
        // reported, while one naming B gives 1 match and its row.
        if (matches > 1) {
            found.problems.push_back({sheetRow, house, QStringLiteral("这户本批有几个表，请填写表编号")});
            continue;
        }
        // Tested after the house, so an unknown house is reported even when its reading is blank.
        if (text.isEmpty()) continue;  // not read: left as it is
        const std::optional<double> value = parseDecimalText(text);
        // Zero is a valid reading; a negative one is reported like a text that is no number.
        if (!value || *value < 0) {
            found.problems.push_back({sheetRow, house, QStringLiteral("本次读数“%1”不是数字").arg(text)});
            continue;
        }
        // Tested after the number, so a line with an unreadable reading does not use up the row
        // and a later good line can still fill it.
        if (taken[size_t(at)]) {
            found.problems.push_back({sheetRow, house, QStringLiteral("这户在表中出现了不止一次，只取第一次的读数")});
            continue;
        }
        taken[size_t(at)] = true;
        // The meter number comes from the batch, so it is present even if the sheet left it out.
        // The reading becomes text with two decimals: 123.4 gives "123.40".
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
            // House and reason go in through one arg() call, so a "%" mark inside the house text
            // is not taken for a placeholder.
            text += QStringLiteral("\n第 %1 行 %2：%3").arg(p.sheetRow).arg(p.house, p.reason);
        }
        // With 23 problems the heading says 23, 20 are listed and the dots stand for the other 3.
        if (found.problems.size() > kListed) text += QStringLiteral("\n……");
    }
    text += found.readings.empty() ? QStringLiteral("\n\n没有可以填入的读数。")
                                   : QStringLiteral("\n\n把这些读数填入“本次读数”吗？（保存前仍可修改）");
    return text;
}

}  // namespace reading_import
