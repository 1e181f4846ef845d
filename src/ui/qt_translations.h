#pragma once
// Qt's own texts in Chinese: the file, print and page set-up dialogs and the standard buttons
// ("确定", "取消", ...). The translations come from Debian's Qt translation package in Qt's
// translations folder.
class QCoreApplication;

namespace ui {

// Loads Qt's zh_CN translations into the application; false when they are not installed (Qt's
// dialogs then stay in English and nothing else changes).
bool loadQtChineseTranslations(QCoreApplication& app);

}  // namespace ui
