/*
 * Turns a workbook's sheet into rows of cell texts; a failed read sets the error and leaves the
 * rows the caller passed in untouched.
 */
#include "app/workbook_texts.h"

#include "sheets/workbook_reader.h"

bool readWorkbookTexts(const QString& path, reading_import::SheetRows* rows, QString* error) {
    const XlsReadResult read = readWorkbook(path);
    if (!read.ok) {
        *error = read.error;
        return false;
    }
    rows->clear();
    for (const QList<XlsCell>& row : read.sheet.rows) {
        QStringList texts;
        for (const XlsCell& cell : row) texts << cell.text();
        rows->push_back(texts);
    }
    return true;
}
