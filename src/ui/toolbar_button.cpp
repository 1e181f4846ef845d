#include "ui/toolbar_button.h"

#include <QPushButton>

namespace ui {

QPushButton* makeToolbarButton(const QString& caption, QWidget* parent, const QString& tooltip) {
    auto* b = new QPushButton(caption, parent);
    b->setProperty("toolbar", true);  // the application style draws these raised
    b->setAutoDefault(false);
    b->setToolTip(tooltip.isEmpty() ? caption : tooltip);
    return b;
}

}  // namespace ui
