/*
 * Finds the header row of an imported sheet and works out which sheet column holds each expected
 * column. Captions from the sheet and from the expected list both go through comparableCaption, so
 * they are compared in the same reduced form. findListHeader first picks the row naming the most
 * expected columns, then maps that row and refuses repeated or missing ones; hidden rows and
 * columns are passed over in both steps. Row and column numbers count from 1.
 */
#include "sheets/list_header.h"

#include "sheets/half_width.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

QString comparableCaption(const QString& caption) {
    // Widths come first so that full-width brackets, colons and asterisks match the ASCII ones
    // tested below: "＊房屋面积（㎡）" becomes "*房屋面积(㎡)", then "*房屋面积", then "房屋面积".
    QString c = toHalfWidth(caption);
    c.remove(QRegularExpression(QStringLiteral(R"(\s)")));
    // A unit or a remark in brackets at the end: 房屋面积(㎡), 合同金额【元】.
    static const QRegularExpression unit(QStringLiteral(R"([\(\[【].*[\)\]】]$)"));
    c.remove(unit);
    while (!c.isEmpty() && (c.endsWith(u':') || c.endsWith(u'*'))) c.chop(1);
    while (!c.isEmpty() && c.startsWith(u'*')) c.remove(0, 1);
    // Both characters are in use for an account, so 账号 and 帐号 have to compare equal.
    c.replace(u'账', u'帐');
    return c.toLower();
}

namespace {

QString captionsOf(const QList<ListColumn>& expected) {
    QStringList names;
    for (const ListColumn& c : expected) names << c.caption;
    return names.join(QStringLiteral("、"));
}

// The expected column a caption names, -1 for none.
int expectedIndexOf(const QHash<QString, int>& byCaption, const XlsCell& cell) {
    if (cell.kind != XlsCell::Kind::Text) return -1;
    return byCaption.value(comparableCaption(cell.text()), -1);
}

}  // namespace

ListHeader findListHeader(const XlsSheet& sheet, const QList<ListColumn>& expected) {
    ListHeader h;
    QHash<QString, int> byCaption;
    for (int i = 0; i < expected.size(); ++i) {
        byCaption.insert(comparableCaption(expected.at(i).caption), i);
        for (const QString& v : expected.at(i).variants) byCaption.insert(comparableCaption(v), i);
    }
    // A single match may be chance, such as a title above the table, so two are needed unless only
    // one column is expected.
    const int needed = std::min<int>(2, int(expected.size()));
    int bestRow = 0, bestCount = 0;
    const int lastRow = std::min(sheet.rowCount(), kHeaderSearchRows);
    for (int row = 1; row <= lastRow; ++row) {
        if (sheet.isHiddenRow(row)) continue;
        QList<bool> named(expected.size(), false);
        int count = 0;
        const int columns = int(sheet.rows.at(row - 1).size());
        for (int col = 1; col <= columns; ++col) {
            if (sheet.isHiddenColumn(col)) continue;
            const int i = expectedIndexOf(byCaption, sheet.cell(row, col));
            if (i >= 0 && !named[i]) {
                named[i] = true;
                ++count;
            }
        }
        // A tie keeps the upper row, since only a larger count replaces it.
        if (count >= needed && count > bestCount) {
            bestRow = row;
            bestCount = count;
        }
    }
    if (bestRow == 0) {
        h.error = QStringLiteral("此文件没有表头行，无法确定各列的内容。\n请在数据上方加一行表头：%1").arg(captionsOf(expected));
        return h;
    }
    h.row = bestRow;
    h.columns = QList<int>(expected.size(), 0);
    const int columns = int(sheet.rows.at(bestRow - 1).size());
    for (int col = 1; col <= columns; ++col) {
        if (sheet.isHiddenColumn(col)) continue;
        const int i = expectedIndexOf(byCaption, sheet.cell(bestRow, col));
        if (i < 0) continue;
        // 0 means not found yet; a second column with the same meaning is refused because nothing
        // tells which one to import.
        if (h.columns[i] != 0) {
            h.error = QStringLiteral("表头中第%1列和第%2列都是“%3”，请删除其中一列后重新导入！")
                          .arg(h.columns[i])
                          .arg(col)
                          .arg(expected.at(i).caption);
            return h;
        }
        h.columns[i] = col;
    }
    QStringList missing;
    for (int i = 0; i < expected.size(); ++i)
        if (h.columns[i] == 0) missing << expected.at(i).caption;
    if (!missing.isEmpty()) {
        h.error = QStringLiteral("缺少列：%1\n表头应有这些列：%2").arg(missing.join(QStringLiteral("、")), captionsOf(expected));
        return h;
    }
    // row and columns may be filled in although an error is returned, so only ok tells that the
    // mapping is complete.
    h.ok = true;
    return h;
}

const ListColumn& houseNumberColumn() {
    static const ListColumn column{QStringLiteral("门牌号"),
                                   {QStringLiteral("门牌"), QStringLiteral("门牌编号"), QStringLiteral("房号"),
                                    QStringLiteral("房间号"), QStringLiteral("房屋编号")}};
    return column;
}
