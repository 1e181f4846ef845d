#pragma once
// Reads a worksheet of an Excel 97-2003 workbook (.xls) into memory: every cell of its used
// range by row and column, as a typed value.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// One cell: Null (empty), qlonglong, double, QString (text), or the date texts of date cells.
// Invalid is a cell that shows something the reader cannot take as a value (a number cell whose
// content is no finite number, a formula saved without its result); its value says what.
struct XlsCell {
    enum class Kind { Empty, Integer, Number, Text, Date, DateTime, Time, Invalid };
    Kind kind = Kind::Empty;
    QVariant value;  // qlonglong, double or QString ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "HH:mm:ss")

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && value.toString().trimmed().isEmpty()); }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Number; }
    // The cell's value as the operator sees it: whole numbers without decimals, other numbers
    // without an exponent, texts trimmed.
    QString text() const;
    // A number too large for the cell to hold every digit (from 2^53 on, about 16 digits): it no
    // longer holds what was typed (an 18-digit ID number, a 19-digit bank account).
    bool lostDigits() const;
};

struct XlsSheet {
    QString name;
    QList<QList<XlsCell>> rows;  // every row of the used range, the header row included
    QSet<int> hiddenColumns, hiddenRows;  // 1-based, where the workbook says so

    int rowCount() const { return static_cast<int>(rows.size()); }
    bool isHiddenColumn(int column) const { return hiddenColumns.contains(column); }
    bool isHiddenRow(int row) const { return hiddenRows.contains(row); }
    // Row and column are 1-based as in the workbook; outside the used range: an empty cell.
    XlsCell cell(int row, int column) const;
};

// A cell's name as the workbook shows it, column first: column 2, row 12 -> "B12".
QString cellName(int column, int row);

struct XlsReadResult {
    bool ok = false;
    QString error;  // the message for the operator when !ok
    bool cancelled = false;  // the operator stopped the reading
    XlsSheet sheet;
    QStringList visibleSheets;  // the workbook's sheets that are not hidden, in their order
};

// Opens the workbook, reads one worksheet and releases the file again: the sheet named sheetName,
// or without a name the sheet the workbook shows on opening (its active tab), or the first
// visible one when that is hidden. A hidden sheet is never read. Formula cells give the value
// stored with them. With maxColumns > 0 only the first maxColumns columns of each row are read.
// FreeXL reads the file in this process: callers that take files from outside read them through
// readWorkbook (workbook_reader.h), which runs this in a child process.
XlsReadResult readXlsSheet(const QString& path, int maxColumns = 0, const QString& sheetName = {});
