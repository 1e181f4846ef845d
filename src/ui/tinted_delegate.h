#pragma once
// The striped grid's painting with a text colour chosen per cell (rows of building-wide fee
// items in red, reading columns in blue or red; ui::StripedDelegate::setTextColour) and an
// optional per-cell style (font, text).
#include "ui/striped_grid.h"

#include <functional>

class TintedStripedDelegate : public ui::StripedDelegate {
    Q_OBJECT
public:
    // Adjusts the drawing options of a cell (font, text) after the usual ones are set.
    using CellStyle = std::function<void(QStyleOptionViewItem&, const QModelIndex&)>;

    using ui::StripedDelegate::StripedDelegate;

    void setCellStyle(CellStyle style) { style_ = std::move(style); }
    // The drawing options of the cell as the view paints it (its font, text), in the view's font.
    QStyleOptionViewItem cellOption(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    CellStyle style_;
};
