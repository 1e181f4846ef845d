#pragma once
// A table model over a Dataset: one row per visible record, one column per field. The model
// follows the dataset's own signals, so whatever opens, filters or edits the dataset is shown
// at once. Values are shown as the program prints them: money "0.00", unit prices "0.000",
// plain numbers in their shortest form, yes/no fields as tick marks.
#include "storage/dataset.h"
#include "storage/field_kind.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>


namespace ui {

// The text a grid shows for a stored value of the given kind.
QString displayText(const QVariant& value, FieldKind kind);

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return dataset_; }

    // Editable models write a changed cell straight back through the dataset (edit, set, post).
    // Only columns the dataset can write back are editable; read-only columns can be named.
    void setEditable(bool on) { editable_ = on; }
    void setReadOnlyColumn(const QString& field, bool readOnly = true);
    // The text shown for a field's values in place of the stored one (e.g. a masked identity
    // number); the stored value is what edits, sorting and the dataset keep.
    using DisplayText = std::function<QString(const QVariant&)>;
    void setDisplayText(const QString& field, DisplayText text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Orders the dataset's rows by the column (ui/sort_order.h); the current record stays on
    // the same row, so whatever acts on the current record acts on the row selected.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The dataset's current record moved (visible row, -1 when there is none).
    void currentRowChanged(int row);

private:
    void onAboutToReset();
    void onReset();
    void onRowChanged(int row);
    bool isEditableColumn(int col) const;
    bool isCell(const QModelIndex& idx) const;

    QPointer<Dataset> dataset_;
    bool resetting_ = false;
    bool editable_ = false;
    QSet<QString> readOnly_;
    QHash<QString, DisplayText> displayTexts_;  // case-folded name -> shown text
};

}  // namespace ui
