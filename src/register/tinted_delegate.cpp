/*
 * Picks one of two ways to paint a cell: the base delegate for selected or uncoloured cells, its
 * own drawing for the rest.
 */
#include "register/tinted_delegate.h"

#include <QApplication>
#include <QPainter>

void TintedStripedDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    ui::StripedDelegate::initStyleOption(option, index);
    // Runs after the base has filled the option, so the callback's changes win here; in the tinted
    // path, paint() still sets the background brush and text colour afterwards.
    if (style_) style_(*option, index);
}

void TintedStripedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const std::optional<QColor> colour = colour_ ? colour_(index) : std::nullopt;
    if (!colour || (option.state & QStyle::State_Selected)) {
        ui::StripedDelegate::paint(painter, option, index);
        return;
    }
    // The unselected cell of the striped grid, with its text in the given colour.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QRect r = opt.rect;
    painter->save();
    painter->fillRect(r, ui::stripeColor(index.row()));
    // The item control paints this brush too, so a brush set by the model or the style callback
    // would otherwise cover the stripe.
    opt.backgroundBrush = ui::stripeColor(index.row());
    opt.palette.setColor(QPalette::Text, *colour);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    painter->setPen(ui::kCellLine);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}
