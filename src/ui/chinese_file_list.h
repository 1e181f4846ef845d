#pragma once
// Qt's own file dialog lists file types ("Folder", "PDF document") and times in the machine's
// locale, English on an office machine set up without Chinese. This gives a file dialog a list
// that says them in Chinese ("文件夹", "PDF 文件"), dates as "yyyy-MM-dd HH:mm", whatever the
// machine's locale.
class QFileDialog;

namespace ui {

// Uses Qt's own dialog (not the desktop's) with the Chinese list.
void showFilesInChinese(QFileDialog& dialog);

}  // namespace ui
