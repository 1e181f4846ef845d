#pragma once
// Reads a worksheet of a workbook from outside, whatever its kind: an Excel 97-2003
// workbook (.xls) or an Office Open XML workbook (.xlsx), told apart by the file's first bytes,
// not by its name. The reading runs in a child process (isolated_read.h).
#include "sheets/isolated_read.h"
#include "sheets/xls_reader.h"

#include <functional>

enum class WorkbookKind { Xls, Xlsx, Unknown };

// By the signature at the start of the file: the compound-file header of .xls, the zip header of
// .xlsx. Unknown for anything else, and for a file that cannot be read.
WorkbookKind workbookKindOf(const QString& path);

// keepGoing as for readIsolated: asked while the file is read, false cancels. The sheet read is
// sheetName, or without one the sheet the workbook shows on opening (see readXlsSheet); the
// result names the visible sheets the operator could choose instead.
XlsReadResult readWorkbook(const QString& path, int maxColumns = 0, const std::function<bool()>& keepGoing = {},
                           const IsolationLimits& limits = {}, const QString& sheetName = {});
