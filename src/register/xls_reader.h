#pragma once
// Reads the first worksheet of an Excel 97-2003 workbook (.xls) into memory: every cell of its
// used range by row and column, as a typed value.
#include <QList>
#include <QString>
#include <QVariant>

// One cell: Null (empty), qlonglong, double, QString (text), or the date texts of date cells.
struct XlsCell {
    enum class Kind { Empty, Integer, Number, Text, Date, DateTime, Time };
    Kind kind = Kind::Empty;
    QVariant value;  // qlonglong, double or QString ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "HH:mm:ss")

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && value.toString().trimmed().isEmpty()); }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Number; }
    // The cell's value as the operator sees it: whole numbers without decimals, texts trimmed.
    QString text() const;
};

struct XlsSheet {
    QString name;
    QList<QList<XlsCell>> rows;  // every row of the used range, the header row included

    int rowCount() const { return static_cast<int>(rows.size()); }
    // Row and column are 1-based as in the workbook; outside the used range: an empty cell.
    XlsCell cell(int row, int column) const;
};

struct XlsReadResult {
    bool ok = false;
    QString error;  // the message for the operator when !ok
    XlsSheet sheet;
};

// Opens the workbook, reads its first worksheet and releases the file again. With maxColumns > 0
// only the first maxColumns columns of each row are read (the others would be ignored anyway).
XlsReadResult readFirstXlsSheet(const QString& path, int maxColumns = 0);
