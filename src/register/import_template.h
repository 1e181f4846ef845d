#pragma once
// "下载模板": an empty list to fill in for the house or the owner import, as an .xlsx workbook
// with the expected header row and one example row. The text columns are formatted as text, so
// what is typed there (house numbers with leading zeros, 18-digit ID numbers) stays as typed.
#include <QString>

enum class ImportList { Houses, Owners };

// The file name offered in the save dialog.
QString importTemplateName(ImportList list);

// Writes the template to path. Returns an empty text on success, else the message to show; a
// failed write leaves no file behind.
QString writeImportTemplate(ImportList list, const QString& path);
