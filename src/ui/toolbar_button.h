#pragma once
// The buttons of a window's tool row (添加, 删除, 查询, 导出, 打印 ...): raised like buttons, with
// an icon (if any) beside the words, a tooltip, never the dialog's default.
#include <QString>

class QPushButton;
class QWidget;

namespace ui {

// tooltip: what the button does; its caption when none is given.
QPushButton* makeToolbarButton(const QString& caption, QWidget* parent, const QString& tooltip = {});

}  // namespace ui
