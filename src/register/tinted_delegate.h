#pragma once
// The striped grid's painting with a text colour chosen per cell (rows of building-wide fee
// items in red, reading columns in blue or red) and an optional per-cell style (font, text).
#include "ui/striped_grid.h"

#include <QColor>
#include <functional>
#include <optional>

class TintedStripedDelegate : public ui::StripedDelegate {
    Q_OBJECT
public:
    // The colour of a cell's text when it is not the selected cell; nullopt keeps black.
    using TextColour = std::function<std::optional<QColor>(const QModelIndex&)>;
    // Adjusts the drawing options of a cell (font, text) after the usual ones are set.
    using CellStyle = std::function<void(QStyleOptionViewItem&, const QModelIndex&)>;

    using ui::StripedDelegate::StripedDelegate;

    void setTextColour(TextColour colour) { colour_ = std::move(colour); }
    void setCellStyle(CellStyle style) { style_ = std::move(style); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TextColour colour_;
    CellStyle style_;
};
