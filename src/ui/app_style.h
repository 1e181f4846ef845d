#pragma once
// The program's one look: the Chinese font, the palette and the style sheet every window
// shares. Set once at start-up, before any window exists.
#include <QString>

class QApplication;

namespace ui {

inline const QString kApplicationFont = QStringLiteral("WenQuanYi Micro Hei");

void applyApplicationStyle(QApplication& app);

}  // namespace ui
