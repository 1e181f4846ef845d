/*
 * Shows a Dataset as a table through DatasetModel and keeps the current rows of both in step. A
 * change of the current cell goes to Dataset::moveTo, and currentRowChanged from the model comes
 * back through syncFromDataset; syncing_ stops one from setting off the other. The layout setters
 * store what the window asks for, and applyColumnLayout turns it into hidden columns and widths,
 * after each setter and each model reset. While it runs, applying_ keeps its own resizes from
 * being remembered as the operator's.
 */
#include "ui/striped_grid.h"

#include "storage/dataset.h"
#include "ui/column_widths.h"
#include "ui/dataset_model.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

// Row 0 gives (0 + 1) % 2 = 1 and takes the odd colour; row 1 gives 0 and takes the even one.
QColor stripeColor(int row) { return (row + 1) % 2 == 0 ? kEvenRowFill : kOddRowFill; }

void StripedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    // The call is virtual: a subclass can change font and text here, and both branches below draw
    // from opt, so its changes show on selected cells too.
    initStyleOption(&opt, index);
    const QRect r = opt.rect;
    painter->save();
    if (opt.state & QStyle::State_Selected) {
        painter->fillRect(r, kSelectedCellFill);
        // With the selected state removed the style does not paint its own highlight; the brush
        // and the palette base carry the selected colour instead.
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
            // A tick box keeps its own drawing on the selected colour.
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = kSelectedCellFill;
            opt.palette.setColor(QPalette::Base, kSelectedCellFill);
            const QWidget* w = opt.widget;
            QStyle* style = w ? w->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        } else {
            painter->setPen(kSelectedCellText);
            painter->setFont(opt.font);
            // The text is cut with an ellipsis at the width of this inset rectangle, not of the
            // whole cell.
            const QRect textRect = r.adjusted(2, 2, -2, 0);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width()));
        }
    } else {
        const QColor fill = striped_ ? stripeColor(index.row()) : kEvenRowFill;
        painter->fillRect(r, fill);
        opt.backgroundBrush = fill;
        const std::optional<QColor> text = textColour_ ? textColour_(index) : std::nullopt;
        // This replaces the text colour that initStyleOption put into the palette. Without a
        // colour function, or when it returns nullopt, the text is black.
        opt.palette.setColor(QPalette::Text, text.value_or(QColor(Qt::black)));
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        // The lines come after the style's drawing, which would otherwise paint its background
        // over them.
        painter->setPen(kCellLine);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
    }
    painter->restore();
}

StripedGrid::StripedGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
    // The model is set before the connections below because setModel creates the selection model
    // they use.
    setModel(model_);
    setItemDelegate(new StripedDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->setMinimumWidth(28);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(8);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The layout comes first: syncFromDataset looks for a visible column, so the hidden ones must
    // already be known.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        if (auto* ds = dataset(); ds && ds->currentIndex() >= 0) syncFromDataset(ds->currentIndex());
    });
    connect(model_, &DatasetModel::currentRowChanged, this, &StripedGrid::syncFromDataset);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // A move to another column of the same row leaves the dataset alone. With syncing_
                // raised, a currentRowChanged that arrives during moveTo is ignored by
                // syncFromDataset.
                if (syncing_ || !current.isValid()) return;
                Dataset* ds = dataset();
                if (!ds || ds->currentIndex() == current.row()) return;
                syncing_ = true;
                ds->moveTo(current.row());
                syncing_ = false;
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& idx) {
        if (idx.isValid()) emit rowDoubleClicked(idx.row());
    });
    // A column edge dragged by the operator: that width is remembered for this grid.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        Dataset* ds = dataset();
        // Hiding a column also reports a new size, of 0, which must not be stored as a chosen
        // width.
        if (applying_ || !ds || logical >= ds->fieldCount() || newSize <= 0) return;
        if (QApplication::mouseButtons() == Qt::NoButton) return;  // a resize by the program
        rememberColumnWidth(widthMemoryKey(), ds->column(logical).name, newSize);
    });
    // Rows are at least 22 pixels high; a font 20 pixels high gives 28.
    verticalHeader()->setDefaultSectionSize(std::max(22, QFontMetrics(font()).height() + 8));

    // A click on a column title orders the rows by it, a second click on the same title the
    // other way round; the arrow shows which column orders the rows and how.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StripedGrid::sortByTitle);
}

// The direction is taken from the dataset, not from the arrow: ascending on this column turns to
// descending, and any other state starts at ascending, so a third click is ascending again.
void StripedGrid::sortByTitle(int column) {
    Dataset* ds = dataset();
    if (!ds || !ds->isOpen() || column < 0 || column >= model_->columnCount()) return;
    const bool again = ds->sortField().compare(ds->column(column).name, Qt::CaseInsensitive) == 0;
    sortBy(column, again && ds->sortAscending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void StripedGrid::sortBy(int column, Qt::SortOrder order) {
    Dataset* ds = dataset();
    if (!ds || !ds->isOpen() || column < 0 || column >= model_->columnCount()) return;
    model_->sort(column, order);
    // The dataset is asked again after the sort, since the sort may not have been carried out. The
    // arrow is shown only if the dataset now reports this column as its sort field.
    const bool sorted = ds->sortField().compare(ds->column(column).name, Qt::CaseInsensitive) == 0;
    horizontalHeader()->setSortIndicatorShown(sorted);
    if (sorted) horizontalHeader()->setSortIndicator(column, order);
}

// A character 18 pixels wide gives 18 / 12 = 1.5; one of 10 pixels gives 1.0, so given widths are
// never scaled down.
double StripedGrid::fontScale() const {
    const int cjk = QFontMetrics(font()).horizontalAdvance(QChar(0x6C34));  // 水
    return std::max(1.0, cjk / 12.0);
}

int StripedGrid::minimumColumnWidth(int column) const {
    Dataset* ds = dataset();
    if (!ds || column < 0 || column >= model_->columnCount()) return 0;
    constexpr int kCellPadding = 12;  // the cell's margins and a little air before the next column
    const QFontMetrics cells(font());
    const QFontMetrics titles(horizontalHeader()->font());
    // The title gets 12 + 8 = 20 pixels of room: a title 48 pixels wide asks for 68.
    int width = titles.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + kCellPadding + 8;
    // fit only ever widens the result. The default cap of 1 << 20 pixels is in practice no limit.
    auto fit = [&](const QString& text, int cap = 1 << 20) {
        width = std::max(width, std::min(cells.horizontalAdvance(text), cap) + kCellPadding);
    };
    const FieldKind kind = ds->column(column).kind;
    switch (kind) {
    case FieldKind::Date: fit(QStringLiteral("2026-12-31")); break;
    case FieldKind::DateTime: fit(QStringLiteral("2026-12-31 23:59:59")); break;
    case FieldKind::Money: fit(QStringLiteral("9999999.99")); break;
    case FieldKind::Price: fit(QStringLiteral("9999.999")); break;
    case FieldKind::Bool: break;
    default: {
        // House, receipt and phone numbers, names: as wide as the longest of the first rows,
        // up to about twelve Chinese characters (longer texts are for the operator to widen).
        const int cap = cells.horizontalAdvance(QString(12, QChar(0x6C34)));
        // Only the first 100 rows are measured, which bounds the cost on a long list, as this runs
        // for each visible column whenever the layout is applied.
        const int rows = std::min(ds->recordCount(), 100);
        for (int r = 0; r < rows; ++r) fit(model_->data(model_->index(r, column)).toString(), cap);
        break;
    }
    }
    return width;
}

// An unnamed grid is known by its place among all grids of its window, named ones included: the
// second one in a window named Bills gets "Bills/grid1". Adding a grid before it, or renaming
// window or grid, changes the key, and widths remembered under the old key are no longer found.
QString StripedGrid::widthMemoryKey() const {
    const QWidget* top = window();
    QString gridName = objectName();
    if (gridName.isEmpty()) {
        const QList<StripedGrid*> grids = top->findChildren<StripedGrid*>();
        gridName = QStringLiteral("grid%1").arg(grids.indexOf(const_cast<StripedGrid*>(this)));
    }
    const QString windowName = top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className())
                                                           : top->objectName();
    return windowName + QLatin1Char('/') + gridName;
}

void StripedGrid::setDataset(Dataset* dataset) {
    model_->setDataset(dataset);
    applyColumnLayout();
}

Dataset* StripedGrid::dataset() const { return model_->dataset(); }

// Makes row current in the view and keeps the current column if it is visible, otherwise takes the
// first visible one. A row out of range, such as -1, clears the current cell; with every column
// hidden nothing is selected.
void StripedGrid::syncFromDataset(int row) {
    if (syncing_) return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        if (col < 0 || isColumnHidden(col)) {
            col = 0;
            while (col < model_->columnCount() && isColumnHidden(col)) ++col;
        }
        if (col < model_->columnCount())
            selectionModel()->setCurrentIndex(model_->index(row, col),
                                              QItemSelectionModel::ClearAndSelect);
    }
    syncing_ = false;
}

void StripedGrid::setHiddenColumns(const QStringList& fields) {
    hidden_ = fields;
    applyColumnLayout();
}

void StripedGrid::setColumnWidthByName(const QString& field, int width) {
    widthsByName_.insert(field.toCaseFolded(), width);
    applyColumnLayout();
}

void StripedGrid::setVisibleColumnWidths(const QList<int>& widths) {
    visibleWidths_ = widths;
    applyColumnLayout();
}

// Sets both lists with a single layout pass. Widths given by name stay and still win over
// visibleWidths.
void StripedGrid::setColumnLayout(const QStringList& hidden, const QList<int>& visibleWidths) {
    hidden_ = hidden;
    visibleWidths_ = visibleWidths;
    applyColumnLayout();
}

// Widths the operator has dragged are stored elsewhere and stay in force.
void StripedGrid::clearColumnLayout() {
    hidden_.clear();
    visibleWidths_.clear();
    widthsByName_.clear();
    applyColumnLayout();
}

// For each visible column the later source wins: default size, list of visible widths, width by
// name, remembered width. With a given width of 80, a scale of 1.5 and a minimum of 140, the
// column gets max(120, 140) = 140; a remembered 95 makes it 95. The loop uses ds unchecked, so it
// relies on the model having no columns when there is no dataset.
void StripedGrid::applyColumnLayout() {
    Dataset* ds = dataset();
    const int n = model_->columnCount();
    QSet<QString> hidden;
    for (const QString& h : hidden_) hidden.insert(h.toCaseFolded());
    applying_ = true;
    layoutWidths_.clear();
    const double scale = fontScale();
    const QString memoryKey = n > 0 ? widthMemoryKey() : QString();
    int visibleOrdinal = 0;
    for (int c = 0; c < n; ++c) {
        const QString name = ds->column(c).name.toCaseFolded();
        const bool hide = hidden.contains(name);
        setColumnHidden(c, hide);
        // A hidden column uses up no entry of the list: with A hidden, the widths 60 and 90 go to
        // B and C.
        if (hide) continue;
        int given = -1;
        if (visibleOrdinal < visibleWidths_.size()) given = visibleWidths_.at(visibleOrdinal);
        if (auto it = widthsByName_.constFind(name); it != widthsByName_.constEnd()) given = *it;
        ++visibleOrdinal;
        if (given >= 0) layoutWidths_.insert(name, given);
        int width = given >= 0 ? int(std::lround(given * scale)) : horizontalHeader()->defaultSectionSize();
        // A given width of 0 is exempt from the minimum.
        if (given != 0) width = std::max(width, minimumColumnWidth(c));
        // The remembered width is in real pixels of the screen, so it is neither scaled nor raised
        // to the minimum.
        if (const int chosen = rememberedColumnWidth(memoryKey, ds->column(c).name); chosen > 0) width = chosen;
        setColumnWidth(c, width);
    }
    applying_ = false;
}

// Hidden columns also give -1, because applyColumnLayout skips them before it records a width.
int StripedGrid::layoutWidthByName(const QString& field) const {
    return layoutWidths_.value(field.toCaseFolded(), -1);
}

// An unknown field gives false as well, so false does not prove that the column exists.
bool StripedGrid::isColumnHiddenByName(const QString& field) const {
    Dataset* ds = dataset();
    if (!ds) return false;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (ds->column(c).name.compare(field, Qt::CaseInsensitive) == 0) return isColumnHidden(c);
    return false;
}

// A hidden column gives 0, unlike a missing one.
int StripedGrid::columnWidthByName(const QString& field) const {
    Dataset* ds = dataset();
    if (!ds) return -1;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (ds->column(c).name.compare(field, Qt::CaseInsensitive) == 0) return columnWidth(c);
    return -1;
}

QStringList StripedGrid::visibleFieldNames() const {
    QStringList names;
    Dataset* ds = dataset();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!isColumnHidden(c)) names << ds->column(c).name;
    return names;
}

bool StripedGrid::hasRows() const {
    Dataset* ds = dataset();
    return ds && ds->isOpen() && ds->recordCount() > 0;
}

StripedGrid* makeReadOnlyGrid(QWidget* parent, const QString& objectName, Dataset* dataset) {
    auto* grid = new StripedGrid(parent);
    // The name must be set before the dataset: binding applies the layout, which looks up
    // remembered widths under a key containing this name.
    grid->setObjectName(objectName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);  // nothing to edit cell by cell: Tab goes on to the next control
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (dataset) grid->setDataset(dataset);
    return grid;
}

}  // namespace ui
