#pragma once
// The sizes the operator gave resizable windows, kept between runs in the INI file, section
// "窗口大小", one key per window ("TscwyfForm=1100x640").
#include "ui/window_sizes.h"

#include <QString>

ui::WindowSizeStore windowSizeFileStore(const QString& iniPath);
