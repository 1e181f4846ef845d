/*
 * Turns a dataset's rows and a chosen list of columns into an .xlsx workbook or a CSV file.
 * exportGridRows asks for the path and passes it to exportRows, which picks the format from the
 * suffix, resolves the column names to indexes and hands over to writeXlsx or writeCsv. Both
 * writers take their cells through cellText, so the two formats start from the same text and
 * differ in how they type or protect it. Errors come back as message texts, an empty one meaning
 * success, and exportGridRows shows the result.
 */
#include "ui/list_export.h"

#include "common/file_faults.h"
#include "common/private_files.h"
#include "storage/dataset.h"
#include "ui/chinese_file_list.h"
#include "ui/dataset_model.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// The kinds whose text writeXlsx tries to store as a number. A Text column holding 0571 is not
// among them, so it stays a string and keeps its zero.
bool isNumberKind(FieldKind kind) {
    return kind == FieldKind::Integer || kind == FieldKind::Number || kind == FieldKind::Money ||
           kind == FieldKind::Price;
}

// A null Bool gives an empty cell, which stays distinct from 否; any nonzero value, -1 included,
// gives 是.
QString cellText(const QVariant& value, FieldKind kind) {
    if (kind == FieldKind::Bool) {
        if (!value.isValid() || value.isNull()) return {};
        return value.toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    }
    return ui::displayText(value, kind);
}

// Display width in character cells: a Chinese character takes two.
int textWidth(const QString& s) {
    // 0x2E80 is where the CJK blocks begin, so "A座" counts 1 + 2 = 3.
    int w = 0;
    for (const QChar ch : s) w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

// Whether a spreadsheet opening the CSV would change the text: take it for a formula (=, +, -,
// @ first) or for a number, losing leading zeros and digits beyond the 15th (0571 phones, 01
// floors, 18-digit IDs, 19-digit accounts) or the thousands sign.
bool spreadsheetWouldChange(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar first = text.front();
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r') return true;
    // The first alternative matches plain, decimal, exponent and percent forms such as 0571, 12.5%
    // or 1e5; the second matches grouped thousands such as 1,234,567. A house number like 3-201
    // matches neither and is written as it stands.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+[.,]?\d*|[.,]\d+)([eE][+-]?\d+)?%?\s*$|^\s*[+-]?\d{1,3}(,\d{3})+(\.\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

// A text a spreadsheet would change is written as the formula ="…", which every spreadsheet
// program shows as exactly that text (Excel and LibreOffice with their defaults); its quotes are
// doubled inside. Numbers stay numbers.
QString csvField(QString text, bool isText) {
    // This must come before the quoting below, because the quotes it adds need doubling too: 0571
    // becomes ="0571" here and "=""0571""" in the file.
    if (isText && spreadsheetWouldChange(text)) text = QStringLiteral("=\"") + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

// A date or date-and-time text as the grid shows it ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss");
// invalid for anything else, which is then written as the text it is.
QDateTime dateCellValue(const QString& text) {
    // Ten characters are read as a date at midnight. Otherwise the first 19 are read as date and
    // time, which drops fractions: 2024-03-05 08:09:10.123 gives 08:09:10.
    const QString t = text.trimmed();
    if (t.size() == 10) return QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A workbook sheet name: at most 31 characters, none of []:*?/\ .
QString sheetNameOf(const QString& name) {
    // Forbidden characters go before the cut, so they don't use up the 31. A name left empty, as
    // with the default argument of exportRows, becomes Sheet1.
    QString s = name;
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) s.remove(bad);
    s = s.left(31).trimmed();
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}


QString writeCsv(const Dataset& ds, const std::vector<int>& cols, const QString& path) {
    QString out;
    // U+FEFF turns into the UTF-8 byte-order mark when the text is encoded at the end.
    out += QChar(0xFEFF);
    QStringList header;
    for (int c : cols) header << csvField(ds.column(c).name, true);
    out += header.join(u',') + QStringLiteral("\r\n");
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList line;
        for (int c : cols) {
            const FieldKind kind = ds.column(c).kind;
            // Only Text and Unknown columns get the formula form; a Money value of -5.00 also
            // starts with a minus sign, but has to remain a number.
            line << csvField(cellText(ds.value(r, c), kind), kind == FieldKind::Text || kind == FieldKind::Unknown);
        }
        out += line.join(u',') + QStringLiteral("\r\n");
    }
    // Lists of owners are for their owner's eyes only: mode 0600.
    try {
        writePrivateFileAtomically(path, out.toUtf8());
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

QString writeXlsx(const Dataset& ds, const std::vector<int>& cols, const QString& path,
                  const QString& sheetName) {
    const QFileInfo target(path);
    // The workbook is written beside the target under a temporary name (mode 0600, which it
    // keeps), then renamed over it.
    QString work;
    try {
        // Keeping the temporary file in the target's own folder keeps both on one file system,
        // which a rename needs. From here on, each failing path has to remove it.
        work = createPrivateTempFile(target.absoluteDir().filePath(QStringLiteral(".export")), QStringLiteral(".xlsx"));
    } catch (const AppError& e) {
        return e.message();
    }
    const QByteArray workName = QFile::encodeName(work);
    lxw_workbook* book = workbook_new(workName.constData());
    if (!book) {
        QFile::remove(work);
        return QStringLiteral("无法写入文件：%1").arg(path);
    }
    const QByteArray sheetUtf8 = sheetNameOf(sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_align(bold, LXW_ALIGN_CENTER);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    lxw_format* price = workbook_add_format(book);
    format_set_num_format(price, "0.000");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");

    // Once ok turns false the loops below stop, but control still reaches workbook_close, which
    // has to free the workbook and its formats.
    bool ok = sheet != nullptr;
    // Widths start at 8 characters and grow with the content plus 2 of margin. A cell's text can
    // widen its column to 60 at most, so one long remark does not stretch the sheet; a title is
    // not capped.
    std::vector<int> widths(cols.size(), 8);
    for (size_t i = 0; ok && i < cols.size(); ++i) {
        const QString title = ds.column(cols[i]).name;
        widths[i] = std::max(widths[i], textWidth(title) + 2);
        ok = worksheet_write_string(sheet, 0, lxw_col_t(i), title.toUtf8().constData(), bold) == LXW_NO_ERROR;
    }
    for (int r = 0; ok && r < ds.recordCount(); ++r) {
        // Sheet row 0 holds the titles, so record 0 goes to row 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (size_t i = 0; ok && i < cols.size(); ++i) {
            const FieldKind kind = ds.column(cols[i]).kind;
            const QString text = cellText(ds.value(r, cols[i]), kind);
            widths[i] = std::max(widths[i], std::min(textWidth(text) + 2, 60));
            // An empty text leaves the cell blank instead of storing an empty string or a zero.
            if (text.isEmpty()) continue;
            bool isNumber = false;
            // The number is parsed back from the displayed text, so the cell holds what that text
            // says. If parsing fails, isNumber stays false and the text is written as a string.
            const double number = isNumberKind(kind) ? text.toDouble(&isNumber) : 0.0;
            // Dates are date cells, so a spreadsheet sorts and counts them as dates.
            const QDateTime when = kind == FieldKind::Date || kind == FieldKind::DateTime ? dateCellValue(text) : QDateTime();
            lxw_error err;
            if (when.isValid()) {
                lxw_datetime d{when.date().year(), when.date().month(), when.date().day(),
                               when.time().hour(), when.time().minute(), double(when.time().second())};
                err = worksheet_write_datetime(sheet, row, lxw_col_t(i), &d, kind == FieldKind::Date ? date : dateTime);
            } else if (isNumber) {
                // Integer and Number cells get no format of their own; Money and Price keep their
                // two and three decimals, so 12.5 shows as 12.50 or 12.500.
                lxw_format* fmt = kind == FieldKind::Money ? money : kind == FieldKind::Price ? price : nullptr;
                err = worksheet_write_number(sheet, row, lxw_col_t(i), number, fmt);
            } else {
                err = worksheet_write_string(sheet, row, lxw_col_t(i), text.toUtf8().constData(), nullptr);
            }
            ok = err == LXW_NO_ERROR;
        }
    }
    for (size_t i = 0; ok && i < cols.size(); ++i)
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), widths[i], nullptr);

    // Cleared first so that a value left by an earlier call is not reported as the reason, and
    // copied right after closing because later calls may overwrite it.
    errno = 0;
    const lxw_error closed = workbook_close(book);  // frees the workbook in every case
    const int closeErr = errno;
    // The file is written out during closing, so a full disk can show up only here. The system's
    // reason is added only when closing itself failed and set errno.
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(work);
        return QStringLiteral("无法写入文件：%1").arg(path) +
               (closed != LXW_NO_ERROR && closeErr != 0 ? QStringLiteral("。") + fileFaultReason(closeErr) : QString());
    }
    try {
        // The target path is first touched here, after the workbook has been closed without error.
        renameDurably(work, path);
    } catch (const AppError& e) {
        QFile::remove(work);
        return e.message();
    }
    return {};
}

}  // namespace

ExportFormat exportFormatFor(const QString& path) {
    // Only the part after the last dot counts, so "list.2024.XLSX" is a workbook.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return ExportFormat::Xlsx;
    if (suffix == QLatin1String("csv")) return ExportFormat::Csv;
    return ExportFormat::Unknown;
}

QString exportRows(const Dataset& ds, const QStringList& columns, const QString& path,
                   const QString& sheetName) {
    const ExportFormat format = exportFormatFor(path);
    if (format == ExportFormat::Unknown)
        return QStringLiteral("导出文件的扩展名应为 .xlsx 或 .csv！");
    if (!ds.isOpen()) return QStringLiteral("没有可以导出的数据！");
    std::vector<int> cols;
    // The names are resolved before a writer starts, so an unknown column ends the export without
    // creating a file. The order of the names becomes the column order.
    for (const QString& name : columns) {
        const int c = ds.fieldIndex(name);
        if (c < 0) return QStringLiteral("列表中没有“%1”列！").arg(name);
        cols.push_back(c);
    }
    return format == ExportFormat::Xlsx ? writeXlsx(ds, cols, path, sheetName) : writeCsv(ds, cols, path);
}

void exportGridRows(QWidget* parent, const ui::StripedGrid& grid, const QString& suggestedName) {
    Dataset* ds = grid.dataset();
    if (!ds || !ds->isOpen()) return;

    QFileDialog dialog(parent, QStringLiteral("导出"));
    dialog.setObjectName(QStringLiteral("exportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    ui::showFilesInChinese(dialog);
    const QString xlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString csvFilter = QStringLiteral("CSV 文件 (*.csv)");
    dialog.setNameFilters({xlsxFilter, csvFilter});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The default suffix is added only to a name typed without one. A suffix already in the name
    // stays and decides the format, whichever filter is selected. The captured locals outlive the
    // connection's use, since the dialog runs within this function.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == csvFilter ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggestedName + QStringLiteral(".xlsx"));
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;

    // The suggested name serves as the sheet name too, even if the operator saves under another
    // file name.
    const QString message = exportRows(*ds, grid.visibleFieldNames(), files.first(), suggestedName);
    if (message.isEmpty())
        ui::showInformation(parent, QStringLiteral("导出完成，共导出 %1 条记录！").arg(ds->recordCount()));
    else
        ui::showError(parent, message);
}
