/*
 * Adapts a dataset or a plain in-memory table to one row-and-column reading interface for reports.
 */
#include "reports/row_source.h"

#include "storage/dataset.h"

namespace report {

// The first match wins when two names differ only in case.
int RowSource::columnIndex(const QString& name) const {
    for (int c = 0; c < columnCount(); ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// A closed dataset counts as zero rows, so a loop over rowCount() never asks it for a value.
int DatasetRows::rowCount() const { return ds_.isOpen() ? ds_.recordCount() : 0; }
int DatasetRows::columnCount() const { return ds_.fieldCount(); }
QString DatasetRows::columnName(int col) const { return ds_.column(col).name; }
FieldKind DatasetRows::columnKind(int col) const { return ds_.column(col).kind; }
QVariant DatasetRows::value(int row, int col) const { return ds_.value(row, col); }
int DatasetRows::columnIndex(const QString& name) const { return ds_.fieldIndex(name); }

// Short rows are padded with invalid QVariants and long ones cut to the column count, so value()
// can use at() for any declared column.
void TableRows::addRow(std::vector<QVariant> row) {
    row.resize(columns_.size());
    rows_.push_back(std::move(row));
}

QVariant TableRows::value(int row, int col) const { return rows_.at(row).at(col); }

}  // namespace report
