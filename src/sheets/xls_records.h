#pragma once
// What FreeXL leaves out of an Excel 97-2003 workbook, read from its record stream: which sheets
// are hidden and which one the workbook shows (its active tab), the hidden columns and rows of a
// sheet, and the values stored with its formula cells (FreeXL gives formula cells as empty).
// The stream comes from outside: every record length is checked against the stream, and a
// stream this cannot follow gives nothing (the reader then goes by what FreeXL gives).
#include "sheets/xls_reader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct XlsSheetEntry {
    QString name;
    bool hidden = false;     // hidden or very hidden
    bool worksheet = true;   // not a chart, macro or dialog sheet
    quint32 offset = 0;      // of the sheet's BOF record in the stream
};

struct XlsWorkbookRecords {
    QList<XlsSheetEntry> sheets;  // in the workbook's order
    int activeSheet = 0;          // index into sheets
};

struct XlsSheetRecords {
    QHash<quint64, XlsCell> formulas;  // by xlsCellKey(row, column), 1-based
    QSet<int> hiddenColumns, hiddenRows;
};

inline quint64 xlsCellKey(int row, int column) { return quint64(quint32(row)) << 32 | quint32(column); }

// The workbook stream of a compound file (nullopt when the file is none this can follow).
std::optional<QByteArray> xlsWorkbookStream(const QByteArray& file);
std::optional<XlsWorkbookRecords> readXlsWorkbookRecords(const QByteArray& stream);
XlsSheetRecords readXlsSheetRecords(const QByteArray& stream, quint32 offset);
