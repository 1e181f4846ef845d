#pragma once
// "导出" of a list window: the rows a grid shows (its filter applied), with the columns it shows,
// in the text the grid shows them, written to an Excel workbook (.xlsx) or to a CSV file (UTF-8
// with a byte-order mark, so spreadsheet programs read the Chinese text), chosen by the file
// name's suffix. The file is replaced only when it was written completely.
#include <QString>
#include <QStringList>

class Dataset;
class QWidget;

namespace ui {
class StripedGrid;
}

enum class ExportFormat { Xlsx, Csv, Unknown };

// By the suffix, in either case: ".xlsx" or ".csv".
ExportFormat exportFormatFor(const QString& path);

// Writes the visible rows of ds, the named columns in the given order, with the column names as
// the first row. Numbers go to a workbook as numbers in the format the grid shows ("0.00" for
// money, "0.000" for prices); text as text. In a CSV file a text that a spreadsheet would take
// for a formula (starting with =, +, -, @) is written with a leading apostrophe.
// Returns an empty text on success, else the message to show; nothing is written on failure.
QString exportRows(const Dataset& ds, const QStringList& columns, const QString& path,
                   const QString& sheetName = {});

// The window side: asks for the file (a save dialog through ui::execModal, starting with
// suggestedName), exports the grid's visible columns and rows and tells the operator how it
// went. Does nothing when the grid has no open dataset or the operator cancels.
void exportGridRows(QWidget* parent, const ui::StripedGrid& grid, const QString& suggestedName);
