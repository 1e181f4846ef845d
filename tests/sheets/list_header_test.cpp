// The columns of an imported list found by its header row, and the headers that are refused.
#include "sheets/list_header.h"

#include "sheets/half_width.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each entry is a column's name, used in messages, and the other captions accepted for it. The
// order matters: the columns found are returned in this order, whatever their order in the sheet.
const QList<ListColumn> kColumns{{QStringLiteral("门牌号"), {QStringLiteral("房号")}},
                                 {QStringLiteral("电话"), {QStringLiteral("联系电话")}},
                                 {QStringLiteral("手机"), {QStringLiteral("手机号码")}},
                                 {QStringLiteral("银行帐号"), {}},
                                 {QStringLiteral("房屋面积"), {}}};

// A sheet of text rows; "" is an empty cell.
XlsSheet sheetOf(const std::vector<std::vector<const char*>>& rows) {
    XlsSheet s;
    for (const auto& r : rows) {
        QList<XlsCell> row;
        for (const char* t : r) {
            XlsCell c;
            if (*t) {
                c.kind = XlsCell::Kind::Text;
                c.value = QString::fromUtf8(t);
            }
            row << c;
        }
        s.rows << row;
    }
    return s;
}

TEST(ListHeader, ColumnsAreFoundByTheirCaptionsWhereverTheyStand) {
    // Rows and columns count from 1, and columns follows kColumns. For {3, 4, 2, 6, 7} the 门牌号
    // stands in column 3, 电话 in 4 and 手机 in 2.
    struct Case {
        const char* what;
        std::vector<std::vector<const char*>> rows;
        int headerRow;
        QList<int> columns;
    };
    // Captions are compared after cleaning: a leading "*", a closing "：", a unit in brackets,
    // full-width letters and spaces do not count. 银行账号 matches 银行帐号 although the list names no
    // variant for it.
    const std::vector<Case> cases{
        {"the template's order", {{"门牌号", "电话", "手机", "银行帐号", "房屋面积"}}, 1, {1, 2, 3, 4, 5}},
        {"an index column first, 手机 before 电话, a note before the account",
         {{"", "手机", "门牌号", "电话", "备注", "银行帐号", "房屋面积"}, {"0", "139", "1-1-101", "0571", "正常", "6222", "90"}},
         1,
         {3, 4, 2, 6, 7}},
        {"variants and the marks offices add",
         {{"序号", "*房号", "联系电话：", "手机号码", "银行账号", "房屋面积（㎡）"}}, 1, {2, 3, 4, 5, 6}},
        {"full-width letters and spaces", {{" 门牌号 ", "电　话", "手机", "银行帐号", "房屋面积(m２)"}}, 1, {1, 2, 3, 4, 5}},
        {"a title row above the header", {{"2024年房屋清单", "", ""}, {"门牌号", "电话", "手机", "银行帐号", "房屋面积"}}, 2,
         {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListHeader h = findListHeader(sheetOf(c.rows), kColumns);
        ASSERT_TRUE(h.ok) << h.error.toStdString();
        EXPECT_EQ(h.row, c.headerRow);
        EXPECT_EQ(h.columns, c.columns);
    }
}

// Two visible columns with this caption would be refused as a duplicate. With the first one
// hidden, only the second counts, so the header is accepted.
TEST(ListHeader, HiddenColumnsAreNeverTaken) {
    XlsSheet s = sheetOf({{"门牌号", "门牌号", "电话", "手机", "银行帐号", "房屋面积"}});
    s.hiddenColumns.insert(1);
    const ListHeader h = findListHeader(s, kColumns);
    ASSERT_TRUE(h.ok) << h.error.toStdString();
    // The index 0 is the place of 门牌号 in kColumns; the value 2 is its sheet column, counted from
    // 1.
    EXPECT_EQ(h.columns.at(0), 2);
}

TEST(ListHeader, HeadersThatCannotSayTheColumnsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::vector<const char*>> rows;
        const char* message;  // the start of the message
    };
    // Three known captions make a header with columns missing, while a single one does not make a
    // header at all. The second case has only data, so the message must tell the user which header
    // row to add.
    const std::vector<Case> cases{
        {"missing columns are named at once", {{"电话", "手机", "银行帐号"}}, "缺少列：门牌号、房屋面积\n"},
        {"no header, data from the first row", {{"1-1-101", "0571-1", "139", "6222", "90"}},
         "此文件没有表头行，无法确定各列的内容。\n请在数据上方加一行表头：门牌号、电话、手机、银行帐号、房屋面积"},
        {"an empty sheet", {}, "此文件没有表头行"},
        {"one caption alone is no header", {{"备注", "门牌号"}, {"x", "1-1-101"}}, "此文件没有表头行"},
        {"a column named twice", {{"门牌号", "电话", "联系电话", "手机", "银行帐号", "房屋面积"}},
         "表头中第2列和第3列都是“电话”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListHeader h = findListHeader(sheetOf(c.rows), kColumns);
        EXPECT_FALSE(h.ok);
        // Only the start is compared, so the rest of the wording may change without touching this
        // test.
        EXPECT_TRUE(h.error.startsWith(QString::fromUtf8(c.message))) << h.error.toStdString();
    }
}

// Full-width forms lie 0xFEE0 above their ASCII twins: "１" is U+FF11 and becomes U+0031. The long
// dash and the ideographic space are outside that block and need rules of their own. Other
// characters, such as 座, stay as they are.
TEST(HalfWidth, CodesTypedInFullWidthBecomeAscii) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    for (const Case& c : {Case{"１－１－０１０１", "1-1-0101"}, Case{"３３０１０６１９９００１０１１２３Ｘ", "33010619900101123X"},
                          Case{"０５７１—８６０１２３４５", "0571-86012345"}, Case{"Ａ座　１０１", "A座 101"},
                          Case{"张三", "张三"}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(toHalfWidth(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept));
    }
}

}  // namespace
