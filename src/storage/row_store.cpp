/*
 * Query rows become arrays of small tagged cells carved out of growing memory blocks, with their
 * text and blob bytes placed in the same blocks. appendFetched() takes an array from newRow() and
 * has store() fill it, and value() turns a cell back into a QVariant. Values of other kinds, and
 * edits made through set(), sit in a side list that the cell indexes. Cells hold raw pointers into
 * the blocks, so block memory is given back only by clear().
 */
#include "storage/row_store.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

// Where an empty text or blob points: the engine gives such a value a pointer of its own, and
// QString/QByteArray tell a null pointer (a null value) from an empty one.
const char kEmpty[1] = {0};

constexpr std::size_t kFirstBlock = 4096;  // a small dataset stays small
constexpr std::size_t kLargestBlock = std::size_t(1) << 20;

}  // namespace

void RowStore::reset(int columns) {
    columns_ = columns;
    clear();
}

// Swapping with a temporary gives the memory back, which std::vector::clear() would not.
// converted_ must be renewed together with the blocks: a later block may start at an old address,
// and value() would then take a stale text for the current one.
void RowStore::clear() {
    std::vector<Cell*>().swap(rows_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    std::vector<QVariant>().swap(kept_);
    std::vector<Converted>(std::size_t(columns_)).swap(converted_);  // their bytes go with the blocks
    free_ = nullptr;
    left_ = 0;
    nextBlock_ = 0;
}

char* RowStore::take(std::size_t size, std::size_t align) {
    // Bytes needed to reach the next multiple of align: an address 3 past a multiple of 8 gives (8
    // - 3) % 8 = 5, an aligned one gives 0.
    const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(free_) % align) % align;
    if (!free_ || size + pad > left_) {
        if (size > kLargestBlock / 4) {  // a large value gets a block of its own; the open one stays open
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            return blocks_.back().get();
        }
        // Sizes double from 4096, so the ninth block is the first of 1 MiB and later ones stay
        // there. The unused end of the previous block is given up.
        nextBlock_ = nextBlock_ == 0 ? kFirstBlock : std::min(nextBlock_ * 2, kLargestBlock);
        // A first request for 200000 bytes gets a block of just that size, while the doubling goes
        // on from 4096.
        const std::size_t block = std::max(nextBlock_, size);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
        free_ = blocks_.back().get();  // aligned for any cell
        left_ = block;
    } else {
        free_ += pad;
        left_ -= pad;
    }
    char* out = free_;
    free_ += size;
    left_ -= size;
    return out;
}

const char* RowStore::copy(const char* bytes, int size) {
    char* out = take(std::size_t(size), 1);
    std::memcpy(out, bytes, std::size_t(size));
    return out;
}

RowStore::Cell* RowStore::newRow() {
    Cell* row = reinterpret_cast<Cell*>(take(sizeof(Cell) * std::size_t(columns_), alignof(Cell)));
    for (int c = 0; c < columns_; ++c) {
        row[c].integer = 0;
        row[c].size = 0;
        row[c].kind = Kind::Null;
    }
    rows_.push_back(row);
    return row;
}

// `above` is the same column one row up, or null to turn sharing off. Shared bytes outlive an
// erase or edit of that row, since they stay in their block.
void RowStore::store(Cell& cell, const EngineCell& from, const Cell* above) {
    using K = EngineCell::Kind;
    cell.size = 0;
    switch (from.kind) {
    case K::Null: cell.kind = Kind::Null; return;
    case K::Integer:
        cell.kind = Kind::Integer;
        cell.integer = from.integer;
        return;
    case K::Real:
        cell.kind = Kind::Real;
        cell.real = from.real;
        return;
    case K::Text:
    case K::Blob: {
        cell.kind = from.kind == K::Text ? Kind::Text : Kind::Blob;
        cell.size = std::uint32_t(from.size);
        if (from.size == 0) {
            cell.bytes = from.bytes ? kEmpty : nullptr;
        } else if (above && above->kind == cell.kind && above->size == cell.size &&
                   std::memcmp(above->bytes, from.bytes, cell.size) == 0) {
            cell.bytes = above->bytes;  // the same text as the row above (an estate, an item): shared
        } else {
            cell.bytes = copy(from.bytes, from.size);
        }
        return;
    }
    case K::Other:
        cell.kind = Kind::Kept;
        cell.kept = kept_.size();
        kept_.push_back(from.other);
        return;
    }
}

void RowStore::appendFetched(const EngineCell* cells) {
    // Must be read before newRow(), which makes the new row the last one.
    const Cell* above = rows_.empty() ? nullptr : rows_.back();
    Cell* row = newRow();
    for (int c = 0; c < columns_; ++c) store(row[c], cells[c], above ? above + c : nullptr);
}

void RowStore::append(const QVector<QVariant>& values) {
    // The new cells start as Null, so a short list leaves the remaining columns null; surplus
    // values are ignored.
    newRow();
    const int row = size() - 1;
    for (int c = 0; c < columns_ && c < values.size(); ++c) set(row, c, values[c]);
}

void RowStore::erase(int row) { rows_.erase(rows_.begin() + row); }

QVariant RowStore::value(int row, int col) const {
    const Cell& cell = rows_[std::size_t(row)][col];
    switch (cell.kind) {
    case Kind::Null: return {};
    case Kind::Integer: return QVariant(qlonglong(cell.integer));
    case Kind::Real: return QVariant(cell.real);
    case Kind::Text: {
        Converted& last = converted_[std::size_t(col)];
        // Comparing pointers is enough: bytes in a block are not rewritten while it lives, and
        // cells share an address only for equal texts.
        if (last.bytes != cell.bytes) {
            last.value = QVariant(QString::fromUtf8(cell.bytes, qsizetype(cell.size)));
            last.bytes = cell.bytes;
        }
        return last.value;
    }
    case Kind::Blob: return QVariant(QByteArray(cell.bytes, qsizetype(cell.size)));
    case Kind::Kept: return kept_[cell.kept];
    }
    return {};
}

QVector<QVariant> RowStore::values(int row) const {
    QVector<QVariant> out;
    out.reserve(columns_);
    for (int c = 0; c < columns_; ++c) out.append(value(row, c));
    return out;
}

void RowStore::set(int row, int col, const QVariant& value) {
    Cell& cell = rows_[std::size_t(row)][col];
    // The slot is reused, so editing one cell repeatedly does not lengthen kept_.
    if (cell.kind == Kind::Kept) {
        kept_[cell.kept] = value;
        return;
    }
    cell.kind = Kind::Kept;
    cell.size = 0;
    cell.kept = kept_.size();
    kept_.push_back(value);
}

void RowStore::setFetched(int row, int col, const EngineCell& from) {
    Cell& cell = rows_[std::size_t(row)][col];
    if (from.kind == EngineCell::Kind::Other && cell.kind == Kind::Kept) {
        kept_[cell.kept] = from.other;
        return;
    }
    store(cell, from, nullptr);
}
