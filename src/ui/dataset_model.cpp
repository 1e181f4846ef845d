/*
 * Presents a dataset to Qt views without copying its records: each cell is read from the dataset
 * when a view asks for it. The dataset's signals are turned into model resets and dataChanged, and
 * while a reset is under way the model reports no rows or columns, which keeps reads away from
 * data that is being replaced. Edits and sorting go the other way, into the dataset, and come back
 * to the view through those same signals. Field names are case-folded wherever they serve as keys.
 */
#include "ui/dataset_model.h"

#include "common/money.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "ui/message_box.h"
#include "ui/sort_order.h"

#include <QApplication>
#include <QDateTime>

namespace ui {

QString displayText(const QVariant& value, FieldKind kind) {
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
    case FieldKind::Money:
    case FieldKind::Price:
    case FieldKind::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that does not convert to a number is shown as it is stored rather than as zero.
        if (!ok) return value.toString();
        if (kind == FieldKind::Money) return formatMoney(v);
        if (kind == FieldKind::Price) return formatPrice(v);
        return formatNumber(v);
    }
    // A yes/no cell has no text; its tick comes from Qt::CheckStateRole in DatasetModel::data().
    case FieldKind::Bool: return {};
    default: break;
    }
    // A double in a column of another kind, such as a computed one, still gets the plain number
    // format.
    if (value.typeId() == QMetaType::Double) return formatNumber(value.toDouble());
    return value.toString();
}

namespace {
bool isNumeric(FieldKind kind) {
    return kind == FieldKind::Money || kind == FieldKind::Price || kind == FieldKind::Number ||
           kind == FieldKind::Integer;
}
}  // namespace

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

bool DatasetModel::isCell(const QModelIndex& idx) const {
    // Both counts are 0 without a dataset or during a reset, so passing this check also means
    // dataset_ may be used. Callers rely on that and do not test the pointer again.
    return idx.isValid() && idx.model() == this && idx.row() < rowCount() && idx.column() < columnCount();
}

void DatasetModel::setDataset(Dataset* dataset) {
    if (dataset == dataset_) return;
    beginResetModel();
    // The old dataset may live on; without this its signals would keep driving a model that now
    // shows another one.
    if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset_) {
        connect(dataset_, &Dataset::aboutToReset, this, &DatasetModel::onAboutToReset);
        connect(dataset_, &Dataset::reset, this, &DatasetModel::onReset);
        connect(dataset_, &Dataset::rowChanged, this, &DatasetModel::onRowChanged);
        connect(dataset_, &Dataset::currentChanged, this, &DatasetModel::currentRowChanged);
        // A dataset destroyed while still attached leaves an empty model. Clearing resetting_
        // matters when it dies between aboutToReset and reset: the flag would otherwise stay set
        // and hide the rows of the next dataset.
        connect(dataset_, &QObject::destroyed, this, [this] {
            beginResetModel();
            dataset_ = nullptr;
            resetting_ = false;
            endResetModel();
        });
    }
    endResetModel();
}

void DatasetModel::setReadOnlyColumn(const QString& field, bool readOnly) {
    if (readOnly)
        readOnly_.insert(field.toCaseFolded());
    else
        readOnly_.remove(field.toCaseFolded());
}

void DatasetModel::setDisplayText(const QString& field, DisplayText text) {
    if (text)
        displayTexts_.insert(field.toCaseFolded(), std::move(text));
    else
        displayTexts_.remove(field.toCaseFolded());
    // Every cell is announced, not just the field's column. With no rows there is no valid index
    // to announce.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DatasetModel::onAboutToReset() {
    // A dataset may announce a reset while one is already under way (open inside a reopen);
    // the model brackets the outermost one only.
    if (resetting_) return;
    resetting_ = true;
    beginResetModel();
}

void DatasetModel::onReset() {
    // Pairs with onAboutToReset(): the first reset signal closes the bracket and later ones from
    // nested resets find the flag down, so endResetModel() runs once per beginResetModel().
    if (!resetting_) return;
    // Lowered before endResetModel(), because views ask for the new row and column counts during
    // that call.
    resetting_ = false;
    endResetModel();
}

void DatasetModel::onRowChanged(int row) {
    // Inside a reset the views reread everything anyway, and a row outside the current count would
    // give invalid indexes.
    if (resetting_ || row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children. An attached but closed
    // dataset has no rows, though columnCount() still reports its fields.
    if (parent.isValid() || !dataset_ || resetting_ || !dataset_->isOpen()) return 0;
    return dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataset_ || resetting_) return 0;
    return dataset_->fieldCount();
}

QVariant DatasetModel::data(const QModelIndex& idx, int role) const {
    if (!isCell(idx)) return {};
    const FieldKind kind = dataset_->column(idx.column()).kind;
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = dataset_->value(idx.row(), idx.column());
        // A registered text function takes precedence over the format of the column's kind. The
        // emptiness test spares the name lookup for each painted cell in models that register
        // none.
        if (!displayTexts_.isEmpty()) {
            const auto shown = displayTexts_.constFind(dataset_->column(idx.column()).name.toCaseFolded());
            if (shown != displayTexts_.cend()) return (*shown)(value);
        }
        return displayText(value, kind);
    }
    case Qt::EditRole:
        // Editors get the stored value, untouched by displayText() or a registered text function,
        // so a masked text is never written back as data.
        return dataset_->value(idx.row(), idx.column());
    case Qt::CheckStateRole:
        if (kind == FieldKind::Bool) {
            const QVariant v = dataset_->value(idx.row(), idx.column());
            // Any non-zero number counts as ticked; a null or non-numeric value converts to 0 and
            // shows unticked.
            return v.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        }
        // An invalid value tells the view to draw no check box in columns of other kinds.
        return {};
    case Qt::TextAlignmentRole:
        if (isNumeric(kind)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (kind == FieldKind::Unknown) {  // a computed column without a declared kind: by its value
            const int type = dataset_->value(idx.row(), idx.column()).typeId();
            if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (kind == FieldKind::Bool) return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Row numbers start at 1 for the reader: section 0 is headed 1.
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount()) return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return dataset_->column(section).name;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

bool DatasetModel::isEditableColumn(int col) const {
    // The model's own switch, the dataset and the column must all allow writing. flags() and
    // setData() both ask here, so what a view offers and what is accepted agree.
    if (!editable_ || !dataset_ || !dataset_->isUpdatable()) return false;
    const ColumnInfo& info = dataset_->column(col);
    return info.writable && !readOnly_.contains(info.name.toCaseFolded());
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& idx) const {
    if (!isCell(idx)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (isEditableColumn(idx.column())) {
        // Yes/no cells are toggled through their check box and open no text editor; other editable
        // cells open one.
        if (dataset_->column(idx.column()).kind == FieldKind::Bool)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DatasetModel::setData(const QModelIndex& idx, const QVariant& value, int role) {
    if (!isCell(idx)) return false;
    if (!isEditableColumn(idx.column())) return false;
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        if (dataset_->column(idx.column()).kind != FieldKind::Bool) return false;
        // Qt::Checked is 2 but is stored as 1; every other state is stored as 0.
        stored = value.toInt() == int(Qt::Checked) ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    }
    try {
        // No dataChanged is emitted here: the dataset's rowChanged reaches onRowChanged(), which
        // repaints the whole row.
        dataset_->setValue(idx.row(), idx.column(), stored);  // emits rowChanged
    } catch (const AppError& e) {
        // The write was refused (a value the column cannot hold, the database busy or gone):
        // the row keeps what it held and the operator reads why, instead of the failure
        // escaping into the event loop.
        dataset_->cancel();
        ui::showError(QApplication::activeWindow(), e.message());
        return false;
    }
    return true;
}

void DatasetModel::sort(int column, Qt::SortOrder order) {
    if (!dataset_ || !dataset_->isOpen() || column < 0 || column >= columnCount()) return;
    const Dataset::State st = dataset_->state();
    if (st == Dataset::State::Edit || st == Dataset::State::Insert) return;  // a row being typed stays put
    const FieldKind kind = dataset_->column(column).kind;
    // The comparator captures kind by value, so it stays valid if it is called after this function
    // has returned.
    dataset_->setSortOrder(dataset_->column(column).name, order == Qt::AscendingOrder,
                           [kind](const QVariant& a, const QVariant& b) { return compareForSort(a, b, kind); });
}

}  // namespace ui
