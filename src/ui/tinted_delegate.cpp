/*
 * Lets the cell style change the options that StripedDelegate::paint then draws.
 */
#include "ui/tinted_delegate.h"

void TintedStripedDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    ui::StripedDelegate::initStyleOption(option, index);
    if (style_) style_(*option, index);
}
