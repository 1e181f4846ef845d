#pragma once
// "下载模板": an empty list to fill in for the house or the owner import, as an .xlsx workbook
// with the expected header row and one example row. The text columns are formatted as text, so
// what is typed there (house numbers with leading zeros, 18-digit ID numbers) stays as typed.
#include <QString>
#include <QStringList>

enum class ImportList { Houses, Owners };

// The file name offered in the save dialog.
QString importTemplateName(ImportList list);

// Writes the template to path. Returns an empty text on success, else the message to show; a
// failed write leaves no file behind.
QString writeImportTemplate(ImportList list, const QString& path);

// Whether the texts of a row (one per template column, in the template's order, as the cells
// show them) are the template's example row: such a row was left in by mistake and is never
// imported. Numbers compare by value ("120.5" is "120.50").
bool isImportTemplateExample(ImportList list, const QStringList& texts);
