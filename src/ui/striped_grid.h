#pragma once
// The one way every list grid of the program is painted and laid out.
//
// Painting: the selected cell is filled with RGB(50, 255, 50) and its text drawn in
// RGB(255, 50, 50), 2 pixels in from the cell's left and top edges. Every other cell gets the
// default drawing on white for even rows (1-based) and RGB(211, 232, 207) for odd rows, then a
// line of RGB(255, 150, 50) along its bottom and right edges.
//
// Layout: hidden columns and widths are given by field name (or as a list of widths for the
// visible columns in order) and are applied again whenever the dataset is reopened, so a
// window sets its grid up once. Column titles are centred.
//
// Widths are given in pixels of a small screen font (a Chinese character 12 pixels wide) and
// are scaled to the grid's font; a column is never narrower than its title or its typical value
// (a full date, an amount up to 9999999.99, the longest of its first rows' texts). A width the
// operator sets by dragging a column edge is remembered for that grid (ui/column_widths.h) and
// wins over the layout.
//
// The grid's current row follows the dataset's current record and the other way round.
//
// A click on a column title orders the rows by that column (ui/sort_order.h), with Qt's arrow.
//
// Column entry (setColumnEntry), for grids where the operator types a column of numbers
// (readings, prices): Enter and Down commit the cell and open the same column of the next row
// with its text selected, Up the row above; Tab and Shift+Tab commit and open the next or the
// previous cell that can be edited, row after row; a key typed on a cell that is not open
// replaces its value. At the last row Enter commits and the cell stays current.
#include <QColor>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>

class Dataset;

namespace ui {

class DatasetModel;

inline const QColor kSelectedCellFill{50, 255, 50};
inline const QColor kSelectedCellText{255, 50, 50};
inline const QColor kOddRowFill{211, 232, 207};
inline const QColor kEvenRowFill{255, 255, 255};
inline const QColor kCellLine{255, 150, 50};

// The background of a row that is not selected; row is 0-based (row 0 is the first, odd, row).
QColor stripeColor(int row);

class StripedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Lists that are not striped keep the cell lines and the selected cell on white rows.
    void setStriped(bool striped) { striped_ = striped; }
    bool isStriped() const { return striped_; }
    // The text colour of a cell that is not selected (black where it gives none).
    using TextColour = std::function<std::optional<QColor>(const QModelIndex&)>;
    void setTextColour(TextColour colour) { textColour_ = std::move(colour); }

private:
    bool striped_ = true;
    TextColour textColour_;
};

class StripedGrid : public QTableView {
    Q_OBJECT
public:
    explicit StripedGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    DatasetModel* datasetModel() const { return model_; }
    // The grid's own delegate (nullptr once a window has set another kind).
    StripedDelegate* stripedDelegate() const { return qobject_cast<StripedDelegate*>(itemDelegate()); }

    // Layout by field name, kept for every later reopening.
    void setHiddenColumns(const QStringList& fields);
    void setColumnWidthByName(const QString& field, int width);
    // Widths for the columns that are not hidden, in their order; extra columns keep theirs.
    void setVisibleColumnWidths(const QList<int>& widths);
    void setColumnLayout(const QStringList& hidden, const QList<int>& visibleWidths);
    void clearColumnLayout();
    void applyColumnLayout();  // runs by itself after every reset of the dataset

    bool isColumnHiddenByName(const QString& field) const;
    int columnWidthByName(const QString& field) const;  // -1 when there is no such column
    // The width the window's layout gives the column, before scaling (-1: none given).
    int layoutWidthByName(const QString& field) const;
    // How much wider than the small screen font the grid's font is (at least 1).
    double fontScale() const;
    // The narrowest the layout makes a column: its title and its typical value.
    int minimumColumnWidth(int column) const;
    // The key under which the operator's widths of this grid are remembered.
    QString widthMemoryKey() const;
    // Names of the columns as shown (hidden ones left out), in order.
    QStringList visibleFieldNames() const;

    // The dataset is open and has at least one row.
    bool hasRows() const;

    // What a click on the column's title does: orders the rows by that column, ascending, or
    // the other way round when they are already ordered by it ascending.
    void sortByTitle(int column);
    // Orders the rows by the column as asked, with the arrow (nothing while a row is being edited).
    void sortBy(int column, Qt::SortOrder order);

    void setColumnEntry(bool on) { columnEntry_ = on; }
    bool columnEntry() const { return columnEntry_; }
    // A cell's editor is open.
    bool isEditing() const { return state() == EditingState; }
    // The editable cell after (step 1) or before (step -1) the given one, row after row; an
    // invalid index when there is none.
    QModelIndex nextEditableCell(const QModelIndex& from, int step) const;

signals:
    void rowDoubleClicked(int row);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void syncFromDataset(int row);
    // Column entry: the editor that edit() just opened (nullptr when none was opened), and
    // committing the open editor before opening the target cell (none: the editor just closes).
    QWidget* openedEditor(QObject* lastChildBefore) const;
    void commitAndOpen(QWidget* editor, int targetRow, int targetColumn);
    void openForEntry(const QModelIndex& index);
    void watchEditor(QWidget* editor);

    bool columnEntry_ = false;
    QPointer<QWidget> entryEditor_;

    DatasetModel* model_;
    QStringList hidden_;
    QHash<QString, int> widthsByName_;  // case-folded name -> width
    QList<int> visibleWidths_;
    QHash<QString, int> layoutWidths_;  // case-folded name -> width given, as last applied
    bool syncing_ = false;
    bool applying_ = false;
};

// A list grid that cannot be edited and selects whole rows, named for tests and focus, bound to
// the dataset when one is given.
StripedGrid* makeReadOnlyGrid(QWidget* parent, const QString& objectName, Dataset* dataset = nullptr);

}  // namespace ui
