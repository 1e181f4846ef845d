/*
 * Writes an Excel template with a header row and one example row for either list, and recognises
 * that example when given the texts of a row. Both jobs read the same column table, so a changed
 * title, kind or example takes effect in both. The kind of a column decides its cell format, how
 * its example is written and how it is compared.
 */
#include "register/import_template.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <xlsxwriter.h>

#include <vector>

namespace {

enum class Column { Text, Number, Money, Date };

struct TemplateColumn {
    const char* title;
    Column kind;
    const char* example;
    double width;
};

// Built once and returned by reference: 7 columns for houses, 12 for owners. Their order is the
// column order of the sheet and the order in which isImportTemplateExample() expects its texts.
const std::vector<TemplateColumn>& columnsOf(ImportList list) {
    static const std::vector<TemplateColumn> houses{
        {"门牌号", Column::Text, "01-1-101", 12},   {"房屋户型", Column::Text, "三室两厅", 12},
        {"房屋朝向", Column::Text, "南", 10},        {"所属单元", Column::Text, "1", 10},
        {"所属楼层", Column::Text, "1", 10},         {"房屋面积", Column::Number, "120.5", 10},
        {"使用面积", Column::Number, "98.25", 10}};
    static const std::vector<TemplateColumn> owners{
        {"门牌号", Column::Text, "01-1-101", 12},          {"业主名称", Column::Text, "张三", 12},
        {"电话", Column::Text, "0571-88886666", 16},       {"手机", Column::Text, "13900001111", 16},
        {"身份证号", Column::Text, "330106199001011234", 22}, {"进户日期", Column::Date, "2024-03-01", 12},
        {"合同编号", Column::Text, "HT-2024-001", 14},     {"合同金额", Column::Money, "300000.50", 14},
        {"合同日期", Column::Date, "2024-02-15", 12},      {"付款方式", Column::Text, "按揭", 10},
        {"银行帐号", Column::Text, "6222020200001111222", 24}, {"帐号姓名", Column::Text, "张三", 12}};
    return list == ImportList::Houses ? houses : owners;
}

}  // namespace

QString importTemplateName(ImportList list) {
    return list == ImportList::Houses ? QStringLiteral("房屋信息导入模板.xlsx") : QStringLiteral("业主信息导入模板.xlsx");
}

QString writeImportTemplate(ImportList list, const QString& path) {
    const QString failed = QStringLiteral("无法写入文件：%1").arg(path);
    // Checked up front, since libxlsxwriter puts the file together only in workbook_close(), after
    // the cells have been filled in.
    if (!QFileInfo(path).absoluteDir().exists()) return failed;
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return failed;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "sheet1");
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_num_format(header, "@");
    lxw_format* text = workbook_add_format(book);
    // The @ format makes cells text, so Excel keeps 01-1-101 and long digit strings as typed
    // instead of turning them into dates or rounded numbers.
    format_set_num_format(text, "@");
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");

    bool ok = sheet != nullptr;
    const std::vector<TemplateColumn>& columns = columnsOf(list);
    for (size_t i = 0; ok && i < columns.size(); ++i) {
        const TemplateColumn& col = columns[i];
        const lxw_col_t c = lxw_col_t(i);
        lxw_format* format = col.kind == Column::Text ? text : col.kind == Column::Date ? date : number;
        // The whole column carries its format, so rows typed below the example get it too.
        ok = worksheet_set_column(sheet, c, c, col.width, format) == LXW_NO_ERROR &&
             worksheet_write_string(sheet, 0, c, col.title, header) == LXW_NO_ERROR;
        if (!ok) break;
        if (col.kind == Column::Text) {
            ok = worksheet_write_string(sheet, 1, c, col.example, text) == LXW_NO_ERROR;
        } else if (col.kind == Column::Date) {
            // Splits 2024-03-01 into 2024, 3 and 1, so the cell holds a real date and not text; an
            // example date needs all three parts.
            const QStringList ymd = QString::fromLatin1(col.example).split(u'-');
            lxw_datetime when{ymd.at(0).toInt(), ymd.at(1).toInt(), ymd.at(2).toInt(), 0, 0, 0};
            ok = worksheet_write_datetime(sheet, 1, c, &when, date) == LXW_NO_ERROR;
        } else {
            ok = worksheet_write_number(sheet, 1, c, QString::fromLatin1(col.example).toDouble(), number) ==
                 LXW_NO_ERROR;
        }
    }
    const lxw_error closed = workbook_close(book);  // frees the workbook in every case
    // The result of closing counts too, because the file is written there; after a failure the
    // file is removed so that no partial template stays behind.
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(path);
        return failed;
    }
    return {};
}

// One edited cell is enough for a row not to count as the example. Dates are compared as text, so
// 2024/3/1 does not match 2024-03-01.
bool isImportTemplateExample(ImportList list, const QStringList& texts) {
    const std::vector<TemplateColumn>& columns = columnsOf(list);
    // Also keeps texts.at() in range in the loop below.
    if (texts.size() != qsizetype(columns.size())) return false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString example = QString::fromUtf8(columns[i].example);
        const QString& text = texts.at(qsizetype(i));
        if (columns[i].kind == Column::Number || columns[i].kind == Column::Money) {
            bool a = false, b = false;
            // Compared as numbers, so 120.50 still matches 120.5. The flags are needed because
            // unreadable text converts to 0.
            if (text.toDouble(&a) != example.toDouble(&b) || !a || !b) return false;
        } else if (text.trimmed() != example) {
            return false;
        }
    }
    return true;
}
