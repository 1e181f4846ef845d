/*
 * Reads one sheet by joining two views of the same workbook. FreeXL gives the dimensions and cell
 * values; the workbook's own records give the visible and active sheets, the hidden rows and
 * columns and the stored formula results. readXlsSheet gathers the records, opens FreeXL on the
 * file or on a cut copy, settles on a sheet by name, then converts cell by cell and fills FreeXL's
 * nulls from the formula results. The XlsCell methods later turn the typed values into text and
 * tell when a number has lost digits.
 */
#include "sheets/xls_reader.h"

#include "sheets/xls_long_strings.h"
#include "sheets/xls_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <freexl.h>

#include <cmath>
#include <cstdlib>

namespace {

// Closes the workbook handle however the reading ends.
class XlsHandle {
public:
    XlsHandle() = default;
    ~XlsHandle() {
        // The handle stays null until freexl_open fills it through out(), and then there is
        // nothing to close.
        if (handle_) freexl_close(handle_);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;
    const void** out() { return &handle_; }
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

constexpr qint64 kMaxXlsBytes = 256LL * 1024 * 1024;

// Below 2^53 a double holds every whole number exactly; above it, digits are gone.
constexpr double kExactIntegers = 9007199254740992.0;

// ok keeps its default of false, and a fresh result is returned, so no partly read sheet reaches
// the caller.
XlsReadResult failure(const QString& message) {
    XlsReadResult r;
    r.error = message;
    return r;
}

// Types not listed, FREEXL_CELL_NULL among them, leave the cell Empty; for a null cell
// readXlsSheet then looks for a stored formula result.
XlsCell toCell(const FreeXL_CellValue& v) {
    XlsCell c;
    auto text = [&](XlsCell::Kind kind) {
        c.kind = kind;
        c.value = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    };
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.kind = XlsCell::Kind::Integer;
        c.value = static_cast<qlonglong>(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        c.kind = XlsCell::Kind::Number;
        c.value = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: text(XlsCell::Kind::Text); break;
    case FREEXL_CELL_DATE: text(XlsCell::Kind::Date); break;
    case FREEXL_CELL_DATETIME: text(XlsCell::Kind::DateTime); break;
    case FREEXL_CELL_TIME: text(XlsCell::Kind::Time); break;
    default: break;
    }
    return c;
}

}  // namespace

QString XlsCell::text() const {
    switch (kind) {
    case Kind::Empty:
    case Kind::Invalid: return {};
    case Kind::Integer: return QString::number(value.toLongLong());
    case Kind::Number: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) return {};
        // Below 2^53 the cast to an integer is exact, so a stored 12.0 shows as "12".
        if (d == std::floor(d) && std::fabs(d) < kExactIntegers) return QString::number(static_cast<qlonglong>(d));
        // Written out in full, never with an exponent (lostDigits() says when digits are gone).
        QString shown = QString::number(d, 'g', 15);
        if (shown.contains(u'e')) {
            // 15 decimals for small values, none for large ones: 0.00001234 first comes out as
            // "1.234e-05", then as "0.000012340000000", and is trimmed to "0.00001234".
            shown = QString::number(d, 'f', std::fabs(d) < 1 ? 15 : 0);
            // Zeros are trimmed only behind a decimal point; without this test 1e16, written as
            // "10000000000000000", would shrink to "1".
            if (shown.contains(u'.')) {
                while (shown.endsWith(u'0')) shown.chop(1);
                if (shown.endsWith(u'.')) shown.chop(1);
            }
        }
        return shown;
    }
    default: return value.toString().trimmed();
    }
}

bool XlsCell::lostDigits() const {
    if (kind == Kind::Integer) return std::llabs(value.toLongLong()) >= qlonglong(kExactIntegers);
    if (kind != Kind::Number) return false;
    const double d = value.toDouble();
    // 2^53 itself counts as lost, because a typed 9007199254740993 is also stored as
    // 9007199254740992 and the two can't be told apart.
    return !std::isfinite(d) || std::fabs(d) >= kExactIntegers;
}

QString cellName(int column, int row) {
    QString letters;
    // Letters stand for 1 to 26 with no zero digit, hence the c - 1 in both places. Column 28
    // gives B, leaves 27 / 26 = 1, which gives A: "AB". Column 26 gives Z and leaves 0, which ends
    // the loop.
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

XlsCell XlsSheet::cell(int row, int column) const {
    if (row < 1 || row > rows.size()) return {};
    const QList<XlsCell>& r = rows.at(row - 1);
    if (column < 1 || column > r.size()) return {};
    return r.at(column - 1);
}

XlsReadResult readXlsSheet(const QString& path, int maxColumns, const QString& sheetName) {
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile() || !info.isReadable())
        return failure(QStringLiteral("找不到要导入的Excel文件：%1").arg(path));
    const QString notReadable =
        QStringLiteral("无法读取此Excel文件，请确认它是Excel工作簿(.xls或.xlsx)：%1").arg(path);

    // A file whose over-long shared strings FreeXL cannot take is read from a copy with them cut.
    QFile file(info.absoluteFilePath());
    if (info.size() > kMaxXlsBytes) return failure(QStringLiteral("无法读取此Excel文件（文件内容超出导入所允许的大小）：%1").arg(path));
    if (!file.open(QIODevice::ReadOnly)) return failure(notReadable);
    // The cap holds here too, in case the file has grown since its size was checked.
    const QByteArray bytes = file.read(kMaxXlsBytes);
    file.close();
    const std::optional<QByteArray> cut = cutLongXlsStrings(bytes);
    // What FreeXL does not tell: hidden sheets, the active one, formula values.
    const std::optional<QByteArray> stream = xlsWorkbookStream(bytes);
    // Taken from the original bytes even when FreeXL reads the cut copy; the cut changes shared
    // strings only, so sheet names and offsets agree.
    const std::optional<XlsWorkbookRecords> records =
        stream ? readXlsWorkbookRecords(*stream) : std::optional<XlsWorkbookRecords>();
    // Declared before the XlsHandle, so on return the handle is closed first and the temporary
    // file removed after it.
    QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QStringLiteral("qinghe-import-XXXXXX.xls")));
    QString readPath = info.absoluteFilePath();
    if (cut) {
        // FreeXL opens the copy by its name, so the buffered bytes must be flushed to the file
        // first.
        if (!copy.open() || copy.write(*cut) != cut->size() || !copy.flush()) return failure(notReadable);
        readPath = copy.fileName();
    }

    XlsHandle xls;
    const QByteArray nativePath = QFile::encodeName(readPath);
    if (freexl_open(nativePath.constData(), xls.out()) != FREEXL_OK || !xls.get()) return failure(notReadable);

    unsigned int protection = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
        protection == FREEXL_BIFF_OBFUSCATED)
        return failure(QStringLiteral("此Excel文件设有密码保护，无法读取：%1").arg(path));

    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) return failure(notReadable);
    if (sheets == 0) return failure(QStringLiteral("此Excel文件中没有工作表：%1").arg(path));
    // FreeXL numbers the worksheets its own way: they are matched to the workbook's by name.
    QStringList names;
    for (unsigned int i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        // An unreadable name is kept as an empty entry, so that a position in names remains
        // FreeXL's index for that sheet; the selection below depends on it.
        names << (freexl_get_worksheet_name(xls.get(), i, &name) == FREEXL_OK && name ? QString::fromUtf8(name) : QString());
    }
    XlsReadResult result;
    QString chosen;
    XlsSheetRecords sheetRecords;
    if (records) {
        QString active;
        for (int i = 0; i < records->sheets.size(); ++i) {
            const XlsSheetEntry& e = records->sheets.at(i);
            // A sheet is offered only when the records call it a visible worksheet and FreeXL
            // knows the same name.
            if (e.hidden || !e.worksheet || !names.contains(e.name)) continue;
            result.visibleSheets << e.name;
            // activeSheet counts all sheet entries, skipped ones included, so it is compared with
            // i and not with a position in visibleSheets. If the active sheet was skipped, active
            // stays empty and the first visible sheet is taken.
            if (i == records->activeSheet) active = e.name;
        }
        if (result.visibleSheets.isEmpty()) return failure(QStringLiteral("此Excel文件中没有可见的工作表：%1").arg(path));
        chosen = !sheetName.isEmpty() ? sheetName : !active.isEmpty() ? active : result.visibleSheets.first();
        // Only a sheetName from the caller can fail here, since the other two choices come from
        // visibleSheets itself.
        if (!result.visibleSheets.contains(chosen))
            return failure(QStringLiteral("此Excel文件中没有名为“%1”的可见工作表：%2").arg(sheetName, path));
        for (const XlsSheetEntry& e : records->sheets)
            if (e.name == chosen) sheetRecords = readXlsSheetRecords(*stream, e.offset);
    } else {
        // A workbook whose records this cannot follow: the first sheet, as FreeXL gives it.
        chosen = names.first();
        // Nothing tells which sheets are hidden here, so all names are listed. sheetRecords stays
        // empty too: no row or column counts as hidden, and null cells remain Empty.
        result.visibleSheets = names;
        if (!sheetName.isEmpty() && !names.contains(sheetName))
            return failure(QStringLiteral("此Excel文件中没有名为“%1”的可见工作表：%2").arg(sheetName, path));
        if (!sheetName.isEmpty()) chosen = sheetName;
    }
    // Both branches above leave chosen as an entry of names, so indexOf finds it.
    if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(names.indexOf(chosen))) != FREEXL_OK)
        return failure(notReadable);
    result.sheet.name = chosen;
    result.sheet.hiddenColumns = sheetRecords.hiddenColumns;
    result.sheet.hiddenRows = sheetRecords.hiddenRows;

    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rowCount, &columnCount) != FREEXL_OK) return failure(notReadable);

    // Zero means no limit. The narrowing cast is exact, as maxColumns is below columnCount here.
    if (maxColumns > 0 && columnCount > maxColumns) columnCount = static_cast<unsigned short>(maxColumns);
    result.sheet.rows.reserve(static_cast<qsizetype>(rowCount));
    for (unsigned int r = 0; r < rowCount; ++r) {
        QList<XlsCell> row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value{};
            // A single cell that FreeXL can't give refuses the whole sheet, so no cell goes
            // missing unnoticed.
            if (freexl_get_cell_value(xls.get(), r, c, &value) != FREEXL_OK) return failure(notReadable);
            XlsCell cell = toCell(value);
            if (value.type == FREEXL_CELL_NULL) {
                // FreeXL counts from 0, the formula keys from 1: r = 4, c = 1 looks up row 5,
                // column 2, which is B5. Only null cells are looked up, so a value from FreeXL is
                // never replaced; the stored result may itself be an Invalid cell with its reason.
                const auto formula = sheetRecords.formulas.constFind(xlsCellKey(int(r) + 1, int(c) + 1));
                if (formula != sheetRecords.formulas.constEnd()) cell = *formula;
            }
            row << cell;
        }
        result.sheet.rows << row;
    }
    result.ok = true;
    return result;
}
