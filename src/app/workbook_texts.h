#pragma once
// A workbook from outside read as the texts of its shown sheet's cells (the sheets/
// workbook reader, in its child process), for windows of the subsystems that take a sheet of
// texts (导入读数 of the metered batch).
#include "billing/reading_import.h"

bool readWorkbookTexts(const QString& path, reading_import::SheetRows* rows, QString* error);
