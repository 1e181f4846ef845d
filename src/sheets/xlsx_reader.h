#pragma once
// Reads a worksheet of an Office Open XML workbook (.xlsx) into the same cells the .xls
// reader gives: shared and inline strings as text, numbers, booleans as 1 and 0, date cells (by
// their number format, built-in or custom) as date texts; error values, numbers that are none
// and formulas saved without their result as invalid cells that say so. A merged
// range keeps its value in its first cell, as in an .xls file.
//
// The file comes from outside, so the reader trusts none of it: the archive's entry count, each
// part's unpacked size and packing ratio and the shared-string table are limited, a part whose
// name leaves the archive's root or a document with a DTD (entity declarations) refuses the file,
// and reading stops at a time limit.
#include "sheets/xls_reader.h"

struct XlsxLimits {
    int maxEntries = 10000;                       // entries in the archive
    qint64 maxPartBytes = 256LL * 1024 * 1024;    // unpacked size of one part that is read
    qint64 maxTotalBytes = 512LL * 1024 * 1024;   // unpacked size of all parts that are read
    qint64 maxRatio = 1000;                       // unpacked / packed, for parts over 1 MiB
    int maxSharedStrings = 2'000'000;
    qint64 maxStringChars = 64LL * 1024 * 1024;   // characters of all shared strings together
    qint64 maxCells = 20'000'000;                 // cells kept, the empty ones before a cell included
    int timeLimitMs = 60'000;
};

// Opens the workbook, reads one worksheet and releases the file again: the one named sheetName,
// or the one the workbook shows on opening (its active tab), or the first visible one when that
// is hidden; a hidden sheet is never read. With maxColumns > 0 only the first maxColumns columns
// of each row are kept.
XlsReadResult readXlsxSheet(const QString& path, int maxColumns = 0, const XlsxLimits& limits = {},
                            const QString& sheetName = {});
