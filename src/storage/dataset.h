#pragma once
// A client-side result set: the statement's rows are fetched completely on open, then the
// dataset knows its record count and current record, moves over the rows, narrows them with an
// in-memory filter, and writes edits back row by row.
//
// A dataset over one table (a plain "select ... from [T] where/order by ...") carries that
// table's rowid, so append/edit/post/delete are written back to exactly that row. A dataset over
// a join, a grouping or an aggregate is read-only.
//
// Rows are addressed two ways: "visible" indices count the rows the filter lets through, in
// order (what grids and reports show); the current record is always a visible row.
#include "storage/connection.h"
#include "storage/field_kind.h"
#include "storage/row_store.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class BulkWrite;
class Statement;

struct ColumnInfo {
    QString name;         // as the result set names it (alias where one is given)
    QString originTable;  // empty for expressions
    QString originColumn;
    QString declType;
    FieldKind kind = FieldKind::Unknown;
    bool writable = false;  // can be written back (updatable dataset, column of its table)
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // One row as a filter sees it: a value is read from the dataset when it is asked for, as
    // value() gives it (an invalid QVariant outside the row).
    class Row {
    public:
        QVariant value(int col) const;
        QVariant at(int col) const { return value(col); }
        QVariant operator[](int col) const { return value(col); }
        int size() const { return rows_->columnCount(); }
        int count() const { return size(); }

    private:
        friend class Dataset;
        Row(const RowStore& rows, int raw) : rows_(&rows), raw_(raw) {}
        const RowStore* rows_;
        int raw_;
    };
    using RowPredicate = std::function<bool(const Dataset&, const Row&)>;

    Dataset(Connection& conn, QString name, QString sql = {}, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return name_; }
    const QString& sql() const { return sql_; }
    void setSql(QString sql);  // closes the dataset

    // Parameters: close, set every parameter, open.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();

    void open();
    void close();
    void reopen();  // close and open with the same parameters, keeping the filter
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Runs the statement with the parameters as an insert/update/delete; returns rows changed.
    int execute();

    // Navigation over the visible rows.
    int recordCount() const { return int(visible_.size()); }
    int recNo() const { return recordCount() == 0 ? 0 : current_ + 1; }  // 1-based; 0 when empty
    int currentIndex() const { return current_; }                        // 0-based; -1 when empty
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void moveTo(int visibleIndex);  // clamps

    // Columns.
    int fieldCount() const { return int(columns_.size()); }
    const ColumnInfo& column(int col) const { return columns_.at(col); }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;  // -1 when absent (names match case-insensitively)
    // The kind of a column computed by the statement (a sum has no declared type), so grids,
    // reports and exports show it as what it holds. Kept for every later opening.
    void setComputedFieldKind(const QString& name, FieldKind kind);

    // Values. field() reads the current row (the edit buffer while editing); throws AppError when
    // the field does not exist or there is no current row.
    QVariant field(const QString& name) const;
    QVariant value(int visibleRow, int col) const;
    QVariant value(int visibleRow, const QString& name) const;
    Row row(int visibleRow) const;

    // Editing. append()/edit() start a buffer, setField() changes it, post() writes it (after the
    // before-post hook), cancel() drops it, remove() deletes the current row.
    bool isUpdatable() const { return !table_.isEmpty(); }
    const QString& table() const { return table_; }
    void append();
    void edit();
    void setField(const QString& name, const QVariant& value);
    void post();
    void cancel();
    void remove();
    // edit + setField + post of one row, for grids.
    void setValue(int visibleRow, int col, const QVariant& value);
    // Writes one value of a row without making that row the current record, so a grid keeps
    // its current cell (a computed column kept up to date while the operator types in another
    // row). The before-post hook and the empty-text defaults are not run: the value is stored
    // as given. Refused while a row is being edited.
    void writeValue(int visibleRow, int col, const QVariant& value);

    // Batch mode: edits stay in the dataset until applyUpdates() sends them all in one
    // transaction. Only edits are held; append and delete are refused in batch mode.
    void setBatchMode(bool on) { batch_ = on; }
    bool batchMode() const { return batch_; }
    bool hasPendingUpdates() const { return !dirty_.empty(); }
    void applyUpdates();
    void cancelUpdates();
    // The held edits are in the table already (the caller wrote them with a statement of its
    // own, one for many rows): the dataset keeps them as its rows and writes nothing.
    void acceptUpdates() { dirty_.clear(); }

    // Filters. A text filter keeps the rows where any of the named columns contains the text as
    // a literal substring (no wildcard or quote has a meaning; letters match in either case).
    // An empty text clears the filter.
    void setFilter(const QString& text, const QStringList& columns);
    void setFilter(RowPredicate predicate);
    void clearFilter();
    bool isFiltered() const { return filtered_; }

    // Order of the visible rows: by one field, with the given comparison of two of its values
    // (negative, zero, positive); rows that compare equal keep the statement's order. The current
    // record stays on the same row. The order is applied again whenever the rows are filtered or
    // fetched again (while the field exists); an edited row stays where it is until then. An
    // empty field name restores the statement's order.
    using ValueCompare = std::function<int(const QVariant&, const QVariant&)>;
    void setSortOrder(const QString& field, bool ascending, ValueCompare compare);
    const QString& sortField() const { return sortField_; }
    bool sortAscending() const { return sortAscending_; }

    // Called with the dataset in Edit or Insert state just before a row is written.
    void setBeforePost(std::function<void(Dataset&)> hook) { beforePost_ = std::move(hook); }
    // Convenience before-post rule: a field holding an empty text gets the default text.
    void addEmptyTextDefault(const QString& field, const QString& defaultText);

signals:
    void aboutToReset();    // the row set or columns are about to change wholesale
    void reset();           // ... and have changed
    void rowChanged(int visibleRow);
    void currentChanged(int visibleRow);

private:
    void fetch();
    void rebuildVisible();
    void sortVisible();
    void setCurrent(int index);
    using Values = QVector<QVariant>;
    // Writes the changed columns of the row by its key: at once, or added to `bulk` with its
    // statement kept in `statements` until the bulk is written.
    void writeRow(int raw, const Values& values, const std::vector<bool>& changed, BulkWrite* bulk = nullptr,
                  std::map<QString, std::unique_ptr<Statement>>* statements = nullptr);
    void insertRow(const Values& values, const std::vector<bool>& set);
    void refreshRow(int raw);
    void requireColumn(int col) const;
    const QString& lowerText(int raw, int col) const;
    bool matchesText(int raw) const;  // the text filter in force lets the raw row through
    void prepareTextFilter();         // the joined texts for the text filter in force
    void updateJoined(int raw);       // after the raw row's lowered texts changed
    QString joinedText(int raw) const;

    Connection& conn_;
    QString name_;
    QString sql_;
    QString table_;  // the one table of an updatable dataset
    std::map<QString, QVariant> params_;
    std::unique_ptr<Statement> stmt_;

    State state_ = State::Inactive;
    std::vector<ColumnInfo> columns_;
    std::map<QString, FieldKind> computedKinds_;  // case-folded name -> kind
    RowStore rows_;                     // all fetched rows (raw)
    std::vector<qint64> rowids_;        // parallel to rows_ for updatable datasets
    std::vector<int> visible_;          // raw indices the filter lets through
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;

    Values buffer_;
    std::vector<bool> bufferSet_;

    bool batch_ = false;
    std::map<int, std::vector<bool>> dirty_;  // raw row -> changed columns

    bool filtered_ = false;
    RowPredicate predicate_;
    QString filterText_;
    std::vector<int> filterCols_;
    mutable std::vector<std::vector<QString>> lowerCache_;  // per column, per raw row, lazily
    // A text filter over several columns searches one text per row: the columns' lowered texts
    // joined by a character no typed text holds, so that a match cannot run across two columns.
    std::vector<QString> joined_;  // per raw row, for joinedCols_
    std::vector<int> joinedCols_;
    bool useJoined_ = false;  // the filter in force searches joined_

    QString sortField_;
    bool sortAscending_ = true;
    ValueCompare sortCompare_;

    std::function<void(Dataset&)> beforePost_;
    std::vector<std::pair<QString, QString>> emptyDefaults_;

    QString runSql_;      // the statement as run: with the table's rowid first when updatable
    QString refreshSql_;  // reads one row back by rowid
    std::map<QString, int> fieldIndex_;  // case-folded name -> column
    int rowidOffset_ = 0;                // 1 when the first result column is the rowid
};
