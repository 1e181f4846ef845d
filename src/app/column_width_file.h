#pragma once
// The operator's column widths kept between runs in the INI file, section "列宽", one key per
// grid and field ("TsqwyfForm/grid1/门牌号=96"). Writes are gathered and made a moment after the
// last drag, each time reading the file afresh so the other sections stay as they are.
#include "ui/column_widths.h"

#include <QString>

ui::ColumnWidthStore columnWidthFileStore(const QString& iniPath);
