/*
 * Runs a per-cell style hook after the striped delegate's own options are set, and builds the same
 * options on request outside painting.
 */
#include "ui/tinted_delegate.h"

void TintedStripedDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    ui::StripedDelegate::initStyleOption(option, index);
    if (style_) style_(*option, index);
}

QStyleOptionViewItem TintedStripedDelegate::cellOption(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    if (const auto* view = qobject_cast<const QWidget*>(parent())) option.font = view->font();
    initStyleOption(&option, index);
    return option;
}
