#pragma once
// What a report prints from: rows in their order, named columns with the kind that decides
// their default format. A dataset is one source (the rows it shows, under its filter); a
// caller with rows of its own can hand over a plain table.
#include "storage/field_kind.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class Dataset;

namespace report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int col) const = 0;
    virtual FieldKind columnKind(int col) const = 0;
    virtual QVariant value(int row, int col) const = 0;
    // -1 when there is no such column; names match case-insensitively.
    virtual int columnIndex(const QString& name) const;
};

// The visible rows of a dataset, read when the report renders.
class DatasetRows final : public RowSource {
public:
    explicit DatasetRows(const Dataset& dataset) : ds_(dataset) {}
    int rowCount() const override;
    int columnCount() const override;
    QString columnName(int col) const override;
    FieldKind columnKind(int col) const override;
    QVariant value(int row, int col) const override;
    int columnIndex(const QString& name) const override;

private:
    const Dataset& ds_;
};

// A plain table of rows.
class TableRows final : public RowSource {
public:
    struct Column {
        QString name;
        FieldKind kind = FieldKind::Text;
    };
    explicit TableRows(std::vector<Column> columns) : columns_(std::move(columns)) {}
    void addRow(std::vector<QVariant> row);
    void clearRows() { rows_.clear(); }

    int rowCount() const override { return int(rows_.size()); }
    int columnCount() const override { return int(columns_.size()); }
    QString columnName(int col) const override { return columns_.at(col).name; }
    FieldKind columnKind(int col) const override { return columns_.at(col).kind; }
    QVariant value(int row, int col) const override;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<QVariant>> rows_;
};

}  // namespace report
